#include "console/question.h"

#include <algorithm>
#include <cmath>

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

// What the prompt's line holds once an answer is taken is the answer itself, so that no
// code can go on with the text as typed: blanks alone are Enter, "Ｐ" and " p" are P.
// (The line as typed stays in input_copy, where a menu finds the title after its number.)
void leave_answer_behind(Work& w, const Question& q, const Answer& a) {
  switch (a.kind) {
    case Answer::Kind::Value:
      if (q.takes != Question::Takes::Text) w.input_value = a.value;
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

}  // namespace

Answer classify_answer(const Question& q, const Sjis& typed, std::span<const double> offered) {
  Answer a;
  if (sjis_trim(typed).empty()) {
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
  const Sjis word = command_form(q, typed);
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
  // A word, or a number with more after it ("12abc", "1,234.5"), is no number: never
  // the number it starts with, nor 0.
  if (text_holds_no_number(typed)) return refused(" 数値ではありません");
  double v = 0;
  try {
    v = typed_answer_number(typed);
  } catch (const ProgramError&) {
    return refused(" 数値が大きすぎます");
  }
  if (q.whole && v != std::floor(v)) return refused(" 整数を入れて下さい");
  if (q.nonzero && v == 0) return refused(q.zero_refusal ? q.zero_refusal : " 0 では計算できません");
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
