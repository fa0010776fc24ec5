// The prompt routine: every question of the program is answered through it.
#pragma once
#include <array>
#include <source_location>
#include <string_view>
#include <vector>

#include "console/question.h"
#include "frame/kalvori.h"

namespace kal {

// Entries: each sets its mode flag and runs the common body.
void prompt_angle(Kalvori& k);
void prompt_direction(Kalvori& k);
void prompt_distance(Kalvori& k);
void prompt_text(Kalvori& k);
void prompt_number(Kalvori& k);
void prompt_coordinate_value(Kalvori& k);
void prompt_coordinate_pick(Kalvori& k);
void prompt_point(Kalvori& k);
// A menu's number: a title may follow the item number after a blank, which the menu
// writes to the results as typed (the answer's line); the number alone is the answer.
void prompt_item_with_title(Kalvori& k);

// The answers of a yes-or-no question: Y and N, half- or full-width, either case (the
// reader takes a half-width letter in either case).
inline constexpr std::array<const char*, 6> kYesOrNoAnswers{"Y",        "N",        "\x82\x78",
                                                            "\x82\x99", "\x82\x6d", "\x82\x8e"};
// The reason any other answer is asked again.
inline constexpr const char* kYesOrNoRefusal = " Y か N を入れて下さい";
// A question whose yes drops what the user made, Enter taking its proposed "Y", declared
// by its caller as `const Question kName = yes_or_no_question("...[Y,N]Y ");`: any answer
// but Y and N is asked again, so that a stray key never drops anything. `topic` is its
// help topic; `enter` what Enter is (the "Y" proposed, or the way out where "N" is).
Question yes_or_no_question(const char* label, double topic = 17,
                            Question::Enter enter = Question::Enter::Default,
                            std::source_location at = std::source_location::current());
// Such a question asked: true for Y (and Enter where it takes the proposed Y), false for N.
bool ask_yes_or_no(Kalvori& k, const Question& question);
// The letters as the commands of a question, each typed half-width in either case or
// full-width in either case ("YWN": Y, W, N, Ｙ, ｙ, Ｗ, ｗ, Ｎ, ｎ).
std::vector<Sjis> letter_commands(std::string_view letters);
// The half-width capital of the letter a command answer is ('Y' for "ｙ"); 0 for any other
// answer.
char command_letter(const Answer& a);

// The mark a point pick leaves for its caller: "%" when it ended on an empty answer
// (a typed "%" is the same), the answer it handed on, "" after a point taken. Every
// prompt's answer replaces it.
void note_pick_answer(Kalvori& k, const Sjis& mark);
// Whether the last pick (or answer) ended so.
bool pick_ended(const Kalvori& k);

void answer_to_value(Kalvori& k);
// The value of a figure kept as record text (staff readings, heights and distances of the
// field book): blanks trimmed and the decimals extended so that the figure is taken in full
// (double) precision, one of a single significant digit ("0.0005") too.
double answer_number(const Sjis& text);
// The value of a typed answer (answer_to_value): blanks trimmed and the decimals extended
// by six zeros, so a number of two or more significant digits is a double and one of a
// single significant digit ("0.1") the single-precision value; a number written with an
// exponent ("E" or "D") is read as written in double precision, so only a value beyond the
// double range is error 6.
double typed_answer_number(const Sjis& text);
// The value of a typed text as it stands (no zeros added), an exponent with either letter
// read in double precision.
double typed_text_value(const Sjis& text);
void test_word_answer(Kalvori& k);
void test_word_character(Kalvori& k);
void clear_prompt_mode_flags(Kalvori& k);

// The largest answer a numbered menu takes: its whole-number conversion holds no more.
// A number past the menu's items leaves it, as 0 does.
inline constexpr double kMenuAnswerCeiling = 32767;

// A number chosen at a numbered menu: a negative one is error 5, reported at the caller's
// line. Each menu rounds its answer its own way, before this check or after it.
template <class N>
N menu_number(N n, std::source_location at = std::source_location::current()) {
  if (n < 0) throw_error(5, at);
  return n;
}

// Empties the prompt's line, as Enter leaves it: a screen left by its own menu leaves no
// answer behind for its caller.
void forget_answer(Kalvori& k);

// Puts the question a function key was pressed at (a screen of its own opened over it,
// as F4's settings) back as it stood: its answer state and flags as in `before`, the
// screen `screen`, and what was typed before the key blanked, so that it is answered anew.
void resume_prompt_after_key(Kalvori& k, const Work& before, const TextScreen::Snapshot& screen);

// The console layer's plain line input: "? ", a typed line up to Enter, line end.
Sjis line_input(Kalvori& k);

// The console layer's pause: "中断しました" and "任意のキーを押してください", then it
// waits for any key.
void stop_and_wait_key(Kalvori& k);

}  // namespace kal
