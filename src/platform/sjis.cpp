// Shift-JIS (CP932) text helpers and the conversion to and from UTF-8.
#include "platform/sjis.h"

#include <iconv.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "platform/errors.h"

namespace kal {

namespace {

constexpr unsigned char kBlank = 0x20;
constexpr unsigned char kWideBlankLead = 0x81;
constexpr unsigned char kWideBlankTrail = 0x40;

// Length of the character that starts at byte i: 2 for a lead byte with a byte after it,
// else 1 (a lead byte at the very end stands alone).
std::size_t char_len(std::string_view s, std::size_t i) {
  return (is_lead_byte(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) ? 2 : 1;
}

bool wide_blank_at(std::string_view s, std::size_t i) {
  return i + 1 < s.size() && static_cast<unsigned char>(s[i]) == kWideBlankLead &&
         static_cast<unsigned char>(s[i + 1]) == kWideBlankTrail;
}

// One iconv descriptor per direction, opened once.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open failed");
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts s; an input sequence that has no form in the target set (or is malformed)
  // is replaced by `substitute` of it, one input unit at a time (`unit` gives its length).
  template <class Unit, class Substitute>
  std::string run(std::string_view s, Substitute substitute, Unit unit, bool* ok) {
    bool all = true;
    std::string out;
    out.reserve(s.size() * 3 / 2 + 8);
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(s.data());
    std::size_t in_left = s.size();
    char buf[1024];
    while (in_left > 0) {
      char* o = buf;
      std::size_t o_left = sizeof buf;
      std::size_t r = iconv(cd_, &in, &in_left, &o, &o_left);
      out.append(buf, static_cast<std::size_t>(o - buf));
      if (r != static_cast<std::size_t>(-1)) continue;
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL (an incomplete sequence at the end): skip one unit.
      all = false;
      std::size_t n = unit(std::string_view(in, in_left));
      out += substitute(std::string_view(in, n));
      in += n;
      in_left -= n;
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    }
    // Flush any shift state (none for these sets, but harmless).
    char* o = buf;
    std::size_t o_left = sizeof buf;
    iconv(cd_, nullptr, nullptr, &o, &o_left);
    out.append(buf, static_cast<std::size_t>(o - buf));
    if (ok) *ok = all;
    return out;
  }

 private:
  iconv_t cd_;
};

bool is_trail_byte(unsigned char c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }

// A lead byte and the trail byte after it are one unit; a lead byte before anything else
// is a unit alone, so that the character after it is kept.
std::size_t sjis_unit(std::string_view rest) {
  return char_len(rest, 0) == 2 && is_trail_byte(static_cast<unsigned char>(rest[1])) ? 2 : 1;
}

std::size_t utf8_unit(std::string_view rest) {
  auto c = static_cast<unsigned char>(rest[0]);
  std::size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
  // A malformed sequence is skipped only as far as its continuation bytes go.
  std::size_t i = 1;
  while (i < n && i < rest.size() && (static_cast<unsigned char>(rest[i]) & 0xC0) == 0x80) ++i;
  return i;
}

Converter& to_utf8() {
  thread_local Converter c("UTF-8", "CP932");
  return c;
}
Converter& to_sjis() {
  thread_local Converter c("CP932", "UTF-8");
  return c;
}

}  // namespace

bool is_trail_position(std::string_view s, std::size_t i) {
  if (i >= s.size()) return false;
  std::size_t p = 0;
  while (p < i) p += char_len(s, p);
  return p != i;
}

Sjis left_whole_chars(std::string_view s, std::size_t n) {
  if (n >= s.size()) return Sjis(s);
  return Sjis(s.substr(0, is_trail_position(s, n) ? n - 1 : n));
}

Sjis pad_to_width(std::string_view s, std::size_t width) {
  Sjis out(s);
  if (out.size() < width) out.append(width - out.size(), ' ');
  return out;
}

Sjis right_aligned(std::string_view s, std::size_t width) {
  Sjis out;
  if (s.size() < width) out.assign(width - s.size(), ' ');
  out += s;
  return out;
}

std::size_t bytes_of_chars(std::string_view s, std::size_t count) {
  std::size_t p = 0;
  for (; count > 0 && p < s.size(); --count) p += char_len(s, p);
  return std::min(p, s.size());
}

Sjis sjis_shown(std::string_view s) {
  Sjis shown;
  shown.reserve(s.size());
  for (std::size_t p = 0; p < s.size();) {
    const std::size_t n = sjis_unit(s.substr(p));
    const bool lone_lead = n == 1 && is_lead_byte(static_cast<unsigned char>(s[p]));
    shown.append(lone_lead ? std::string_view("?") : s.substr(p, n));
    p += n;
  }
  return shown;
}

bool is_whole_sjis(std::string_view s) {
  for (std::size_t p = 0; p < s.size();) {
    const std::size_t n = sjis_unit(s.substr(p));
    if (n == 1 && is_lead_byte(static_cast<unsigned char>(s[p]))) return false;
    p += n;
  }
  return true;
}

std::size_t sjis_find(std::string_view s, std::string_view what, std::size_t from) {
  for (std::size_t p = 0; p < s.size(); p += char_len(s, p)) {
    if (p < from) continue;
    if (s.size() - p < what.size()) return std::string_view::npos;
    if (s.compare(p, what.size(), what) == 0) return p;
  }
  if (what.empty() && from <= s.size()) return s.size();
  return std::string_view::npos;
}

std::size_t sjis_rfind_char(std::string_view s, char c) {
  std::size_t found = std::string_view::npos;
  for (std::size_t p = 0; p < s.size(); p += char_len(s, p)) {
    if (char_len(s, p) == 1 && s[p] == c) found = p;
  }
  return found;
}

Sjis sjis_upper(std::string_view s) {
  Sjis out(s);
  for (std::size_t p = 0; p < out.size(); p += char_len(out, p)) {
    if (char_len(out, p) == 1 && out[p] >= 'a' && out[p] <= 'z')
      out[p] = static_cast<char>(out[p] - 'a' + 'A');
  }
  return out;
}

namespace {

// The first position from p on that holds no blank byte (the size when none): eight bytes
// at a time, a blank giving a zero byte once xor'ed with blanks.
std::size_t skip_blank_bytes(std::string_view s, std::size_t p) {
  const std::size_t n = s.size();
  for (; p + 8 <= n; p += 8) {
    std::uint64_t w;
    std::memcpy(&w, s.data() + p, 8);
    w ^= 0x2020202020202020ull;
    if (w != 0) {
      if constexpr (std::endian::native == std::endian::little) return p + std::countr_zero(w) / 8;
      else return p + std::countl_zero(w) / 8;
    }
  }
  while (p < n && static_cast<unsigned char>(s[p]) == kBlank) ++p;
  return p;
}

}  // namespace

std::string_view sjis_ltrim_view(std::string_view s) {
  std::size_t p = skip_blank_bytes(s, 0);
  while (wide_blank_at(s, p)) p = skip_blank_bytes(s, p + 2);
  return s.substr(p);
}

bool all_single_byte(std::string_view s) {
  // Eight bytes at a time: a byte from 0x80 up has its top bit set.
  std::size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    std::uint64_t w;
    std::memcpy(&w, s.data() + i, 8);
    if (w & 0x8080808080808080ull) return false;
  }
  for (; i < s.size(); ++i)
    if (static_cast<unsigned char>(s[i]) >= 0x80) return false;
  return true;
}

namespace {

// Blanks off the end of a text without double-byte characters: eight bytes at a time from
// the end where eight remain, the blanks that end a word giving zero bytes at its top once
// xor'ed with blanks.
std::string_view strip_trailing_blanks(std::string_view s) {
  std::size_t b = s.size();
  if constexpr (std::endian::native == std::endian::little) {
    for (; b >= 8; b -= 8) {
      std::uint64_t w;
      std::memcpy(&w, s.data() + b - 8, 8);
      w ^= 0x2020202020202020ull;
      if (w != 0) return s.substr(0, b - static_cast<std::size_t>(std::countl_zero(w) / 8));
    }
  }
  while (b > 0 && s[b - 1] == ' ') --b;
  return s.substr(0, b);
}

}  // namespace

std::string_view sjis_rtrim_view(std::string_view s) {
  // A last byte that is neither a blank nor the second byte of a full-width blank ends a
  // character that stays.
  if (s.empty() || (s.back() != ' ' && static_cast<unsigned char>(s.back()) != kWideBlankTrail)) return s;
  // A blank is never a trail byte after a byte below 0x80 (which ends a character of its
  // own or a double-byte one): trailing blanks after such a byte, other than the 0x40 of a
  // possible full-width blank, all go, and that byte stays.
  const std::string_view stripped = strip_trailing_blanks(s);
  if (!stripped.empty() && static_cast<unsigned char>(stripped.back()) < 0x80 &&
      static_cast<unsigned char>(stripped.back()) != kWideBlankTrail)
    return stripped;
  if (all_single_byte(s)) return stripped;
  // Walk the characters from the left, so that a trail byte followed by 0x40 is never
  // taken for a full-width blank; `keep` is the end of the last character that stays.
  std::size_t keep = 0;
  for (std::size_t p = 0; p < s.size();) {
    std::size_t n = char_len(s, p);
    bool blank = (n == 1 && static_cast<unsigned char>(s[p]) == kBlank) || (n == 2 && wide_blank_at(s, p));
    p += n;
    if (!blank) keep = p;
  }
  return s.substr(0, keep);
}

std::string_view sjis_trim_view(std::string_view s) { return sjis_rtrim_view(sjis_ltrim_view(s)); }

Sjis sjis_ltrim(std::string_view s) { return Sjis(sjis_ltrim_view(s)); }
Sjis sjis_rtrim(std::string_view s) { return Sjis(sjis_rtrim_view(s)); }
Sjis sjis_trim(std::string_view s) { return Sjis(sjis_trim_view(s)); }

Sjis left(std::string_view s, long n) {
  if (n < 0) throw_error(5);
  return Sjis(s.substr(0, static_cast<std::size_t>(n)));
}

Sjis right(std::string_view s, long n) {
  if (n < 0) throw_error(5);
  std::size_t k = static_cast<std::size_t>(n);
  return k >= s.size() ? Sjis(s) : Sjis(s.substr(s.size() - k));
}

std::string_view mid_view(std::string_view s, long start, long n) {
  // n == -1 (the default) takes the rest of the text; any other negative count is error 5.
  if (start < 1 || n < -1) throw_error(5);
  std::size_t from = static_cast<std::size_t>(start - 1);
  if (from >= s.size()) return {};
  if (n == -1) return s.substr(from);
  return s.substr(from, static_cast<std::size_t>(n));
}

Sjis mid(std::string_view s, long start, long n) { return Sjis(mid_view(s, start, n)); }

long instr(std::string_view s, std::string_view what, long start) {
  if (start < 1) throw_error(5);
  std::size_t from = static_cast<std::size_t>(start - 1);
  if (s.empty() || from >= s.size()) return 0;
  if (what.empty()) return start;
  std::size_t p = s.find(what, from);
  return p == std::string_view::npos ? 0 : static_cast<long>(p) + 1;
}

std::string sjis_to_utf8(std::string_view s, bool* ok) {
  // A whole double-byte code with no character is the geta mark (U+3013); a broken
  // sequence (a lead byte without its trail byte, a byte that is no character alone) is
  // the replacement character U+FFFD, which nothing whole converts to.
  const auto substitute = [](std::string_view unit) -> std::string_view {
    return unit.size() == 2 ? "\xE3\x80\x93" : "\xEF\xBF\xBD";
  };
  return to_utf8().run(s, substitute, sjis_unit, ok);
}

Sjis utf8_to_sjis(std::string_view s, bool* ok) {
  return to_sjis().run(
      s, [](std::string_view) { return std::string_view("?"); }, utf8_unit, ok);
}

bool is_utf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t n;
    unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
    if (c < 0x80) {
      n = 1;
    } else if (c >= 0xC2 && c <= 0xDF) {
      n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      n = 3;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      n = 4;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      return false;
    }
    if (i + n > s.size()) return false;
    for (std::size_t j = 1; j < n; ++j) {
      const auto t = static_cast<unsigned char>(s[i + j]);
      if (j == 1 ? (t < lo || t > hi) : (t & 0xC0) != 0x80) return false;
    }
    i += n;
  }
  return true;
}

std::size_t first_broken_sjis(std::string_view s) {
  bool whole = true;
  sjis_to_utf8(s, &whole);
  if (whole) return std::string_view::npos;
  for (std::size_t p = 0; p < s.size();) {
    const std::size_t n = sjis_unit(s.substr(p));
    sjis_to_utf8(s.substr(p, n), &whole);
    if (!whole) return p;
    p += n;
  }
  return std::string_view::npos;
}

Sjis sjis_with_broken_bytes_shown(std::string_view s) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  Sjis shown;
  shown.reserve(s.size());
  for (std::size_t p = 0; p < s.size();) {
    const std::size_t n = sjis_unit(s.substr(p));
    const std::string_view unit = s.substr(p, n);
    p += n;
    bool whole = static_cast<unsigned char>(unit[0]) < 0x80;
    if (!whole) sjis_to_utf8(unit, &whole);
    if (whole) {
      shown.append(unit);
      continue;
    }
    for (char b : unit) {
      const auto c = static_cast<unsigned char>(b);
      shown += '<';
      shown += kHex[c >> 4];
      shown += kHex[c & 15];
      shown += '>';
    }
  }
  return shown;
}

namespace {

// What a text without a byte-order mark is taken for (see text_from_outside): Shift-JIS
// or UTF-8 alone, or read whole as both and taken for UTF-8 (Both) or for Shift-JIS
// (BothSjis).
enum class Reading { Sjis, Utf8, Both, BothSjis };

Reading reading_of(std::string_view s) {
  if (all_single_byte(s) || s.find('\0') != std::string_view::npos || !is_utf8(s)) return Reading::Sjis;
  if (first_broken_sjis(s) != std::string_view::npos) return Reading::Utf8;
  // It reads as both. A character of three bytes or more starts with a byte from 0xE0 up.
  bool long_character = false;
  for (char c : s) long_character = long_character || static_cast<unsigned char>(c) >= 0xE0;
  if (!long_character) return Reading::BothSjis;
  bool after_double = false;
  for (std::size_t p = 0; p < s.size();) {
    const std::size_t n = sjis_unit(s.substr(p));
    const auto c = static_cast<unsigned char>(s[p]);
    if (n == 1 && after_double && c >= 0xA1 && c <= 0xDF) return Reading::Both;
    after_double = n == 2;
    p += n;
  }
  return Reading::BothSjis;
}

// The first line (from 1) of a UTF-8 text that holds a character Shift-JIS has no form
// for, and that character.
std::pair<long, char32_t> first_without_form(std::string_view s) {
  long line = 1;
  for (std::size_t p = 0; p < s.size();) {
    const std::size_t n = utf8_unit(s.substr(p));
    const std::string_view unit = s.substr(p, n);
    if (unit[0] == '\n' || (unit[0] == '\r' && (p + 1 >= s.size() || s[p + 1] != '\n'))) ++line;
    if (static_cast<unsigned char>(unit[0]) >= 0x80) {
      bool has_form = true;
      utf8_to_sjis(unit, &has_form);
      if (!has_form) {
        // (Well-formed: the bits after each byte's marker.)
        char32_t c = static_cast<unsigned char>(unit[0]) & (0x7F >> n);
        for (std::size_t i = 1; i < n; ++i) c = (c << 6) | (static_cast<unsigned char>(unit[i]) & 0x3F);
        return {line, c};
      }
    }
    p += n;
  }
  return {0, 0};
}

}  // namespace

OutsideText text_from_outside(std::string& text) {
  constexpr std::string_view kMark = "\xEF\xBB\xBF";
  std::size_t marks = 0;
  while (std::string_view(text).substr(marks, kMark.size()) == kMark) marks += kMark.size();
  if (marks > 0) text.erase(0, marks);
  // Shift-JIS after a mark is read as it stands.
  const Reading reading = marks == 0                                ? reading_of(text)
                          : all_single_byte(text) || !is_utf8(text) ? Reading::Sjis
                                                                    : Reading::Utf8;
  if (reading == Reading::Sjis) return {};
  bool all = true;
  Sjis converted = utf8_to_sjis(text, &all);
  if (!all) {
    auto [line, character] = first_without_form(text);
    // Whole as Shift-JIS too: read so, and the character that decided it said.
    if (reading != Reading::Utf8) return {false, 0, character, true, line};
    return {false, line, character};
  }
  // Read as Shift-JIS as it always was; the UTF-8 reading it also has is said.
  if (reading == Reading::BothSjis) return {false, 0, 0, true, 0};
  text = std::move(converted);
  return {true, 0, 0, reading == Reading::Both};
}

}  // namespace kal

namespace kal {

namespace {

// The full-width forms of 0x20..0x7E and of the half-width katakana 0xA1..0xDF, two
// bytes each.
constexpr std::string_view kWideAscii =
    "　！”＃＄％＆’（）＊＋，－．／０１２３４５６７８９：；＜＝＞？＠ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯ"
    "ＰＱＲＳＴＵＶＷＸＹＺ［￥］＾＿‘ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚ｛｜｝￣";
constexpr std::string_view kWideKana =
    "。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホ"
    "マミムメモヤユヨラリルレロワン゛゜";
// Letters that take the voiced mark (ｶ..ﾄ, ﾊ..ﾎ) and their voiced forms; ﾊ..ﾎ with the
// semi-voiced mark; ｳ with the voiced mark.
constexpr std::string_view kVoicedKa = "ガギグゲゴザジズゼゾダヂヅデド";
constexpr std::string_view kVoicedHa = "バビブベボ";
constexpr std::string_view kSemiVoicedHa = "パピプペポ";
constexpr std::string_view kVoicedU = "ヴ";

}  // namespace

Sjis number_chars_to_halfwidth(std::string_view s) {
  Sjis out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); i += char_len(s, i)) {
    const std::size_t n = char_len(s, i);
    char half = 0;
    if (n == 2) {
      for (char c : std::string_view("+-.0123456789"))
        if (s.substr(i, 2) == kWideAscii.substr((c - 0x20) * 2, 2)) half = c;
    }
    if (half) out.push_back(half);
    else out.append(s.substr(i, n));
  }
  return out;
}

Sjis string_to_fullwidth(std::string_view s) {
  static_assert(kWideAscii.size() == 95 * 2 && kWideKana.size() == 63 * 2);
  Sjis out;
  out.reserve(s.size() * 2);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (is_lead_byte(c) && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) >= 0x40) {
      out.append(s.substr(i, 2));
      ++i;
      continue;
    }
    if (c >= 0x20 && c <= 0x7E) {
      out.append(kWideAscii.substr((c - 0x20) * 2, 2));
      continue;
    }
    if (c < 0xA1 || c > 0xDF) {
      // Control bytes and the single bytes that stand for no character.
      out.append("■");
      continue;
    }
    const unsigned char next = i + 1 < s.size() ? static_cast<unsigned char>(s[i + 1]) : 0;
    std::string_view merged;
    if (next == 0xDE) {
      if (c >= 0xB6 && c <= 0xC4) merged = kVoicedKa.substr((c - 0xB6) * 2, 2);
      if (c >= 0xCA && c <= 0xCE) merged = kVoicedHa.substr((c - 0xCA) * 2, 2);
      if (c == 0xB3) merged = kVoicedU;
    } else if (next == 0xDF && c >= 0xCA && c <= 0xCE) {
      merged = kSemiVoicedHa.substr((c - 0xCA) * 2, 2);
    }
    if (!merged.empty()) {
      out.append(merged);
      ++i;
    } else {
      out.append(kWideKana.substr((c - 0xA1) * 2, 2));
    }
  }
  return out;
}

}  // namespace kal
