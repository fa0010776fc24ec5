#include "console/question.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <string_view>

#include "console/prompt.h"
#include "platform/number_text.h"
#include "points/point_file.h"
#include "points/point_input.h"

namespace kal {

std::vector<const Question*>& question_registry() {
  static std::vector<const Question*> registry;
  return registry;
}

namespace {

// Whether a trimmed, upper-cased answer is the full-width form of the command `half`, in
// either case ("Ｐ", "ｐ" for P).
bool full_width_form_of(const Sjis& t, const Sjis& half) {
  Sjis lower = half;
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return t == sjis_upper(string_to_fullwidth(half)) || t == string_to_fullwidth(lower);
}

// A command as typed: blanks trimmed, upper case, and a full-width form of one of the
// question's commands (or of the marks every prompt knows) as that command.
Sjis command_form(const Question& q, const Sjis& typed) {
  const Sjis t = sjis_upper(sjis_trim(typed));
  for (const Sjis& half : q.commands) {
    if (full_width_form_of(t, half)) return half;
  }
  for (const Sjis& half : {Sjis("Q"), Sjis("P"), Sjis("E"), Sjis("*"), Sjis("%"), Sjis("@"), Sjis("-")}) {
    if (full_width_form_of(t, half)) return half;
  }
  return t;
}

// A command as typed at a question whose answer may be a name or a text: blanks trimmed,
// and a listed word as listed or, when it is a letter not kept for capitals, typed in
// lower case. Any other form, a full-width letter included, is left as typed: a name.
Sjis name_question_command(const Question& q, const Sjis& typed) {
  const Sjis t = sjis_trim(typed);
  if (std::find(q.commands.begin(), q.commands.end(), t) != q.commands.end()) return t;
  const Sjis u = sjis_upper(t);
  const bool lower_letter = t.size() == 1 && t[0] >= 'a' && t[0] <= 'z';
  if (lower_letter && Sjis(q.capitals_only).find(u[0]) == Sjis::npos &&
      std::find(q.commands.begin(), q.commands.end(), u) != q.commands.end())
    return u;
  return typed;
}

// What the prompt's line holds once an answer is taken is the answer itself, so that no
// code can go on with the text as typed: blanks alone are Enter, "Ｐ" and " p" are P.
// (The line as typed stays in input_copy, where a menu finds the title after its number.)
void leave_answer_behind(Work& w, const Question& q, const Answer& a) {
  switch (a.kind) {
    case Answer::Kind::Value:
      if (q.takes != Question::Takes::Text && q.takes != Question::Takes::NameOrNumber)
        w.input_value = a.value;
      break;
    case Answer::Kind::Command:
      w.input_text = a.command;
      w.input_value = 0;
      break;
    default:
      w.input_text.clear();
      w.input_value = 0;
      break;
  }
}

Answer refused(Sjis why) {
  Answer a;
  a.why = std::move(why);
  return a;
}

// A set-out answer whose number is typed with the input method left on, read with the
// half-width digits, signs and point the prompts read; any other answer as it is typed,
// so that a full-width sign alone is no command.
Sjis setout_text(const Sjis& typed) {
  const Sjis half = number_chars_to_halfwidth(typed);
  return number_end(half, 0) != 0 ? half : typed;
}

// The half-width letter a full-width one shows ('B' for "Ｂ", 'b' for "ｂ"); 0 for any
// other character (a full-width sign after a number is read as the number's prompts read
// it, and alone is no command).
char halfwidth_letter(const Sjis& wide) {
  for (char c = 'A'; c <= 'z'; ++c)
    if (std::isalpha(static_cast<unsigned char>(c)) && string_to_fullwidth(std::string_view(&c, 1)) == wide)
      return c;
  return 0;
}

// What follows the number of a trimmed set-out answer, trimmed.
Sjis after_number(const Sjis& typed) {
  const Sjis t = sjis_trim(setout_text(typed));
  return sjis_trim(t.substr(number_end(t, 0)));
}

// The number at the start of a set-out answer, in full precision: "45.30A" turns by 45
// degrees 30 minutes, "10.2S" is 10.2 (the plain reading of a short number text is
// single precision) and "２．５" is 2.5. Error 6 for a number past what it can hold.
double full_digits_value(const Sjis& typed) {
  const Sjis text = setout_text(typed);
  std::size_t p = text.find_first_not_of(' ');
  if (p == Sjis::npos) return 0;
  const std::size_t start = p;
  if (text[p] == '+' || text[p] == '-') ++p;
  bool point = false;
  while (p < text.size() && ((text[p] >= '0' && text[p] <= '9') || (text[p] == '.' && !point))) {
    if (text[p] == '.') point = true;
    ++p;
  }
  if (p < text.size() && (text[p] == 'E' || text[p] == 'e' || text[p] == 'D' || text[p] == 'd'))
    return string_to_number(text);  // an exponent form keeps the plain reading
  return string_to_number(text.substr(start, p - start) + (point ? "0000000000" : ".0000000000"));
}

}  // namespace

SetoutAnswer read_setout_answer(const Sjis& typed) {
  SetoutAnswer s;
  const Sjis rest = after_number(typed);
  const bool one =
      rest.size() <= 1 ||
      (rest.size() == 2 && is_lead_byte(static_cast<unsigned char>(rest[0])) && halfwidth_letter(rest) != 0);
  if (!one) {
    s.refusal = " 数値ではありません";
    return s;
  }
  // A number too large to be read at all ("1E300"; a coordinate past the table's range is
  // told where its point would be registered).
  try {
    s.value = full_digits_value(typed);
  } catch (const ProgramError&) {
    s.refusal = " 数値が大きすぎます";
    return s;
  }
  s.not_one_number = text_holds_no_number(typed);
  if (rest.size() == 2) {
    s.mark = sjis_upper(Sjis(1, halfwidth_letter(rest)))[0];
  } else if (rest.size() == 1) {
    s.mark = sjis_upper(rest)[0];
  } else {
    const Sjis t = sjis_trim(setout_text(typed));
    s.mark = t.empty() ? '\0' : t.back();
  }
  return s;
}

bool answer_may_be_a_name(const Question& q) {
  const bool text = q.takes == Question::Takes::Text || q.takes == Question::Takes::NameOrNumber ||
                    q.takes == Question::Takes::NumberOrText;
  return text && !q.text_refusal && !q.commands_in_any_form;
}

Answer classify_answer(const Question& q, const Sjis& typed, std::span<const double> offered) {
  Answer a;
  const bool blanks_text = q.blanks_are_text && q.takes == Question::Takes::Text && !typed.empty();
  if (sjis_trim(typed).empty() && !blanks_text) {
    switch (q.enter) {
      case Question::Enter::Default:
        a.kind = Answer::Kind::Default;
        return a;
      case Question::Enter::Leaves:
        a.kind = Answer::Kind::Command;
        return a;
      case Question::Enter::Refused:
        return refused(q.enter_refusal ? q.enter_refusal : " 数値を入れて下さい");
    }
  }
  const Sjis word = answer_may_be_a_name(q) ? name_question_command(q, typed) : command_form(q, typed);
  if (std::find(q.commands.begin(), q.commands.end(), word) != q.commands.end()) {
    a.kind = Answer::Kind::Command;
    a.command = word;
    return a;
  }
  if (q.name_search && !word.empty() && word.back() == '=') {
    a.kind = Answer::Kind::Command;
    a.command = word;
    return a;
  }
  if (q.takes == Question::Takes::Text) {
    if (q.text_refusal) return refused(q.text_refusal);
    a.kind = Answer::Kind::Value;
    a.text = typed;
    return a;
  }
  if (q.takes == Question::Takes::NameOrNumber) {
    // A name, unless the text as typed spells a number.
    a.kind = Answer::Kind::Value;
    a.text = typed;
    if (!spells_number(typed)) return a;
    // A number too large to hold ("2E400") is no number: the text is the name.
    try {
      a.value = typed_answer_number(typed);
    } catch (const ProgramError&) {
      a.value = 0;
      return a;
    }
    a.exact = typed_text_value(number_chars_to_halfwidth(typed));
    a.number = true;
    return a;
  }
  // A word, or a number with more after it ("12abc", "1,234.5"), is no number: never
  // the number it starts with, nor 0. Where text is taken too, it is the text.
  if (text_holds_no_number(typed)) {
    if (q.takes != Question::Takes::NumberOrText) return refused(" 数値ではありません");
    a.kind = Answer::Kind::Value;
    a.text = typed;
    return a;
  }
  double v = 0;
  try {
    v = q.full_digits ? full_digits_value(typed) : typed_answer_number(typed);
  } catch (const ProgramError&) {
    return refused(" 数値が大きすぎます");
  }
  if (q.whole && v != std::floor(v)) return refused(" 整数を入れて下さい");
  if (q.nonzero && v == 0) return refused(q.zero_refusal ? q.zero_refusal : " 0 では計算できません");
  if (v != 0 && std::fabs(v) < q.smallest)
    return refused(q.tiny_refusal ? q.tiny_refusal : " 数値が小さすぎます");
  const double m = q.measured ? q.measured(v) : v;
  if (q.takes == Question::Takes::Choice) {
    const std::span<const double> choices = q.choices.empty() ? offered : std::span<const double>(q.choices);
    if (std::find(choices.begin(), choices.end(), v) == choices.end())
      return refused(q.above_high ? q.above_high : " 示された番号を入れて下さい");
  } else if (!(m >= q.low)) {
    return refused(q.below_low ? q.below_low : " 数値が小さすぎます");
  } else if (!(m <= q.high)) {
    return refused(q.above_high ? q.above_high : " 数値が大きすぎます");
  }
  a.kind = Answer::Kind::Value;
  a.value = v;
  a.exact = typed_text_value(number_chars_to_halfwidth(typed));
  a.text = sjis_trim(typed);
  return a;
}

std::optional<double> number_spelled(const Sjis& word, bool half_width) {
  const Sjis t = sjis_trim(word);
  if (half_width ? number_end(t, 0) != t.size() || t.empty() : !text_is_one_number(t)) return std::nullopt;
  try {
    return typed_text_value(number_chars_to_halfwidth(t));
  } catch (const ProgramError&) {
    return std::numeric_limits<double>::infinity();
  }
}

bool name_reads_as_number(const Sjis& name) {
  try {
    return string_to_number(name) != 0;
  } catch (const ProgramError&) {
    return true;
  }
}

Answer ask_labelled(Kalvori& k, const Question& q, const std::function<void()>& put_label,
                    std::span<const double> offered) {
  for (;;) {
    if (q.topic >= 0) k.work.help_topic = q.topic;
    put_label();
    q.prompt(k);
    Answer a = classify_answer(q, k.work.input_text, offered);
    if (a.kind != Answer::Kind::Refused) {
      a.line = k.work.input_copy;
      leave_answer_behind(k.work, q, a);
      return a;
    }
    k.pf.print(a.why, nl);
  }
}

const Sjis& Answer::word() const { return kind == Kind::Command ? command : text; }

const Sjis& Answer::name() const { return text; }

const Sjis& Answer::recorded_line() const { return line; }

Sjis Answer::menu_title(long count) const {
  // What follows the number and its separator: blanks (half- or full-width), a colon
  // (half- or full-width) or both ("1 ROUTE2", "1　ROUTE2", "1.0 ROUTE2", "3:簡易").
  std::string_view rest = sjis_ltrim_view(line);
  auto skip = [&](std::initializer_list<std::string_view> forms) {
    for (const std::string_view f : forms)
      if (rest.starts_with(f)) {
        rest.remove_prefix(f.size());
        return true;
      }
    return false;
  };
  static constexpr std::string_view kFullWidthNumberChars[] = {"０", "１", "２", "３", "４", "５", "６",
                                                               "７", "８", "９", "．", "＋", "－"};
  for (;;) {
    if (!rest.empty() && (std::isdigit(static_cast<unsigned char>(rest[0])) || rest[0] == '.' ||
                          rest[0] == '+' || rest[0] == '-')) {
      rest.remove_prefix(1);
      continue;
    }
    bool wide = false;
    for (const std::string_view f : kFullWidthNumberChars)
      if (rest.starts_with(f)) {
        rest.remove_prefix(f.size());
        wide = true;
        break;
      }
    if (!wide) break;
  }
  rest = sjis_ltrim_view(rest);
  if (skip({":", "："})) rest = sjis_ltrim_view(rest);
  return count < 0 ? Sjis(rest) : left_whole_chars(rest, static_cast<std::size_t>(count));
}

bool Answer::label_clicked() const { return text_holds_no_number(sjis_trim(line)); }

Answer ask(Kalvori& k, const Question& q, std::optional<double> shown) {
  return ask_labelled(k, q, [&] {
    k.pf.print(q.label);
    if (shown) k.pf.print(*shown);
  });
}

void prompt_plain_line(Kalvori& k) {
  Work& w = k.work;
  w.input_text = line_input(k);
  w.input_raw = w.input_text;
  w.input_copy = w.input_text;
}

}  // namespace kal
