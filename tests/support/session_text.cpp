#include "support/session_text.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace kal::test {

namespace {

bool lead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
bool trail(unsigned char c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }
bool digit(unsigned char c) { return c >= '0' && c <= '9'; }
bool letter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool half_width_kana(unsigned char c) { return c >= 0xA1 && c <= 0xDF; }
unsigned char at(std::string_view s, std::size_t i) { return static_cast<unsigned char>(s[i]); }

// The bytes of a character starting at i: 2 for a whole double-byte one, else 1.
std::size_t char_bytes(std::string_view s, std::size_t i) {
  return lead(at(s, i)) && i + 1 < s.size() && trail(at(s, i + 1)) ? 2 : 1;
}

// Whether the character at i is broken: a lead byte without its trail byte, or a byte that
// is no character alone.
bool broken_at(std::string_view s, std::size_t i) {
  const unsigned char c = at(s, i);
  if (c == 0x80 || c == 0xA0 || c >= 0xFD) return true;
  return lead(c) && char_bytes(s, i) == 1;
}

// What ends a word of a line: blanks and the marks that stand between a label and its
// value.
bool word_end(unsigned char c) {
  switch (c) {
    case ' ':
    case '\t':
    case '\r':
    case '\n':
    case ',':
    case '=':
    case ':':
    case '?':
    case '(':
    case ')':
    case '[':
    case ']':
    case '"':
    case '\'':
      return true;
    default:
      return false;
  }
}

// The word of a line around [from, to): out to the nearest word ends.
std::string_view word_around(std::string_view line, std::size_t from, std::size_t to) {
  while (from > 0 && !word_end(at(line, from - 1))) --from;
  while (to < line.size() && !word_end(at(line, to))) ++to;
  return line.substr(from, to - from);
}

// Whether the character boundaries of a line: true where a character starts.
std::vector<bool> starts_of(std::string_view line) {
  std::vector<bool> starts(line.size(), false);
  for (std::size_t i = 0; i < line.size(); i += char_bytes(line, i)) starts[i] = true;
  return starts;
}

// A figure in exponent form whose exponent letter stands at e: digits (with a point)
// before it, a sign or none and digits after, then no letter or digit. Without a sign
// ("1E5") the figure starts a word (no letter or digit before it), so that a name such as
// "K1E2" is no figure. Gives the figure's start and end, or false.
bool exponent_at(std::string_view line, const std::vector<bool>& starts, std::size_t e, std::size_t& from,
                 std::size_t& to) {
  const unsigned char c = at(line, e);
  if (!starts[e] || (c != 'D' && c != 'd' && c != 'E' && c != 'e') || e == 0) return false;
  const bool sign = e + 1 < line.size() && (line[e + 1] == '+' || line[e + 1] == '-');
  const std::size_t first = e + (sign ? 2 : 1);
  if (first >= line.size() || !digit(at(line, first))) return false;
  std::size_t b = e;
  bool digits = false, point = false;
  while (b > 0) {
    const unsigned char p = at(line, b - 1);
    if (digit(p)) {
      digits = true;
    } else if (p == '.' && !point) {
      point = true;
    } else {
      break;
    }
    --b;
  }
  if (!digits) return false;
  if (!sign && b > 0 && (letter(at(line, b - 1)) || digit(at(line, b - 1)))) return false;
  std::size_t end = first;
  while (end < line.size() && digit(at(line, end))) ++end;
  if (end < line.size() && letter(at(line, end))) return false;
  from = b;
  to = end;
  return true;
}

// "%" before a figure: the mark of a figure wider than its picture ("% 4D+016",
// "%-9999999.1234"), not a percent after a number.
bool overflow_at(std::string_view line, std::size_t i) {
  if (line[i] != '%' || (i > 0 && digit(at(line, i - 1)))) return false;
  std::size_t n = i + 1;
  if (n < line.size() && (line[n] == ' ' || line[n] == '-')) ++n;
  return n < line.size() &&
         (digit(at(line, n)) || (line[n] == '.' && n + 1 < line.size() && digit(at(line, n + 1))));
}

// A word's text before its last run of digits, and those digits ("1E-", "300").
std::pair<std::string_view, std::string_view> split_last_digits(std::string_view w) {
  std::size_t d = w.size();
  while (d > 0 && digit(at(w, d - 1))) --d;
  return {w.substr(0, d), w.substr(d)};
}

void split_words(std::string_view text, const std::function<void(std::string_view)>& each) {
  std::size_t from = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    const bool end = i == text.size() || text[i] == ' ' || text[i] == '\t' || text[i] == '\r' ||
                     text[i] == '\n' || text[i] == ',';
    if (!end) {
      if (lead(at(text, i)) && i + 1 < text.size()) ++i;
      continue;
    }
    if (i > from) each(text.substr(from, i - from));
    from = i + 1;
  }
}

}  // namespace

// (A word longer than a name or code of a job is no text a list or an edit cuts: its
// pieces are not kept.)
constexpr std::size_t kLongestWord = 64;

void QuotedTexts::add(std::string_view text) {
  all_.append(text);
  all_ += '\n';
  starts_.resize(all_.size(), false);
  const std::size_t base = all_.size() - text.size() - 1;
  for (std::size_t i = 0; i < text.size(); i += char_bytes(text, i)) {
    starts_[base + i] = true;
    if (broken_at(text, i)) broken_ = true;
  }
  starts_[all_.size() - 1] = true;
  add_words(text);
  split_words(text, [this](std::string_view w) {
    if (w.size() > kLongestWord) return;
    const auto [head, digits] = split_last_digits(w);
    if (!head.empty() && !digits.empty()) counted_.emplace(head, digits);
  });
}

void QuotedTexts::add_stored(std::string_view text) { add_words(text); }

// Whether a text is UTF-8 with characters beyond ASCII (an editor's or a spreadsheet's file
// in that encoding): its bytes read as Shift-JIS are no words of it.
static bool utf8_beyond_ascii(std::string_view text) {
  bool beyond = false;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = at(text, i);
    const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > text.size()) return false;
    for (std::size_t k = 1; k < n; ++k)
      if ((at(text, i + k) & 0xC0) != 0x80) return false;
    beyond = beyond || n > 1;
    i += n;
  }
  return beyond;
}

void QuotedTexts::add_words(std::string_view text) {
  if (utf8_beyond_ascii(text)) return;
  split_words(text, [this](std::string_view w) {
    if (w.size() > kLongestWord) return;
    for (std::size_t p = 0; p < w.size(); p += char_bytes(w, p)) {
      if (char_bytes(w, p) != 2) continue;
      if (p >= 2) heads_.emplace(w.substr(0, p));
      if (w.size() >= p + 4) tails_.emplace(w.substr(p + 2));
      if (w.size() >= p + 4) strays_.emplace(w.substr(p + 1, 4));
    }
  });
}

bool QuotedTexts::holds(std::string_view word) const {
  return !word.empty() && all_.find(word) != std::string::npos;
}

bool QuotedTexts::counted_up(std::string_view figure) const {
  const auto [head, digits] = split_last_digits(figure);
  if (head.empty() || digits.empty()) return false;
  const auto number = [](std::string_view d) {
    return d.substr(std::min(d.find_first_not_of('0'), d.size()));
  };
  const std::string_view n = number(digits);
  const auto [from, to] = counted_.equal_range(std::string(head));
  for (auto it = from; it != to; ++it) {
    const std::string_view g = number(it->second);
    if (n.size() > g.size() || (n.size() == g.size() && n > g)) return true;
  }
  return false;
}

bool QuotedTexts::holds_whole(std::string_view word) const {
  if (word.empty()) return false;
  for (std::size_t at = all_.find(word); at != std::string::npos; at = all_.find(word, at + 1))
    if (starts_[at]) return true;
  return false;
}

std::size_t QuotedTexts::stray_rest(std::string_view from) const {
  for (std::size_t n = 4; n >= 3; --n)
    if (from.size() >= n && strays_.count(std::string(from.substr(0, n)))) return n;
  return 0;
}

bool QuotedTexts::cut_before(std::string_view before) const {
  if (heads_.empty()) return false;
  for (std::size_t n = 2; n <= std::min<std::size_t>(before.size(), 40); ++n) {
    const std::size_t from = before.size() - n;
    if (from > 0 && !word_end(at(before, from - 1))) continue;
    if (heads_.count(std::string(before.substr(from)))) return true;
  }
  return false;
}

bool QuotedTexts::cut_after(std::string_view after) const {
  if (tails_.empty()) return false;
  for (std::size_t skip = 0; skip <= 1 && skip < after.size(); ++skip) {
    if (skip == 1 && word_end(at(after, 0))) break;
    const std::string_view rest = after.substr(skip);
    std::size_t end = 0;
    while (end < rest.size() && !word_end(at(rest, end))) ++end;
    if (tails_.count(std::string(rest.substr(0, end)))) return true;
  }
  return false;
}

const KnownOpenFault* known_open_fault(std::string_view kind, std::string_view line, std::string_view shown,
                                       const std::vector<KnownOpenFault>& known) {
  const std::string_view trimmed = line.substr(std::min(line.size(), line.find_first_not_of(' ')));
  for (const KnownOpenFault& f : known) {
    if (kind != f.kind) continue;
    if (shown.empty() ? line.find(f.shows) != std::string_view::npos
                      : trimmed.starts_with(f.shows) || shown.starts_with(f.shows) ||
                            line.find(std::string(f.shows) + std::string(shown)) != std::string_view::npos)
      return &f;
  }
  return nullptr;
}

std::vector<TextFault> text_faults(std::string_view text, const QuotedTexts& quoted,
                                   const std::vector<KnownOpenFault>& known) {
  std::vector<TextFault> found;
  for (std::size_t from = 0; from < text.size();) {
    std::size_t end = text.find('\n', from);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(from, end - from);
    from = end + 1;
    const std::vector<bool> starts = starts_of(line);
    // (A part passed, as given or as a known open fault, is passed whole: the figure of a
    // "%" mark is not looked at again.)
    const std::size_t before = found.size();
    for (std::size_t i = 0; i < line.size() && found.size() == before;) {
      const std::size_t next = i + char_bytes(line, i);
      std::size_t a = i, b = next;
      const char* kind = nullptr;
      bool given = false;
      if (exponent_at(line, starts, i, a, b)) {
        kind = "figure";
        // Given where its word, or the figure alone (quoted in brackets of the program's
        // words), stands in a text the session was given.
        // (A point name counted up from a given one, as a question proposes it or a list
        // shows it, is the given name's too.)
        given = quoted.holds(word_around(line, a, b)) || quoted.holds(line.substr(a, b - a)) ||
                quoted.counted_up(line.substr(a, b - a));
      } else if (overflow_at(line, i)) {
        b = i + 1;
        if (line[b] == ' ' || line[b] == '-') ++b;
        while (b < line.size() && !word_end(at(line, b))) ++b;
        kind = "figure";
        given = quoted.holds(word_around(line, i, b));
      } else if (broken_at(line, i)) {
        kind = "character";
      } else if (line[i] == ' ' && i + 2 < line.size() && half_width_kana(at(line, i + 1)) &&
                 char_bytes(line, i + 2) == 2) {
        a = i + 1;
        b = i + 4;
        kind = "character";
      } else if (starts[i] && (i == 0 || word_end(at(line, i - 1))) &&
                 quoted.stray_rest(line.substr(i)) > 0) {
        // A known word's rest from a trail byte on, read as other characters.
        while (b < line.size() && !word_end(at(line, b))) b += char_bytes(line, b);
        b = std::min(b, line.size());
        kind = "character";
        given = quoted.holds_whole(word_around(line, a, b));
      } else if (at(line, i) == 0x81 && next == i + 2 && at(line, i + 1) == 0xAC) {
        kind = "character";
        given = quoted.broken() || quoted.holds(word_around(line, i, i + 2));
      } else if ((line[i] == '?' || line[i] == '_') &&
                 (quoted.cut_before(line.substr(0, i)) || quoted.cut_after(line.substr(i + 1)))) {
        kind = "character";
        given = quoted.holds(word_around(line, i, i + 1));
      }
      if (kind && !given && !known_open_fault(kind, line, line.substr(a, b - a), known))
        found.push_back({kind, std::string(line), std::string(line.substr(a, b - a))});
      i = kind ? std::max(b, next) : next;
    }
  }
  return found;
}

// Faults the checks find today that mendings under way remove. An entry is as narrow as
// the fault: the words or figure that show it.
const std::vector<KnownOpenFault> known_open_faults = {
    // "1E-300" typed at a menu of the transfer (8.5.1.1) is echoed in part, run together
    // with the next answer's part.
    {"figure", "? 1E-", "the menu's echo of a typed answer whole", {"1E-300"}},
};

}  // namespace kal::test
