// The prompt routine: every question of the program is answered through it.
#pragma once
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

// `label` and `shown` printed, help topic `topic`, the text prompt: a non-empty answer
// replaces `value`.
void prompt_value_with_default(Kalvori& k, const char* label, double shown, double topic, double& value);
// A typed answer (input_text, input_value) that no coordinate may hold: the reason is
// shown and true returned, so that the caller asks again; an empty answer is never refused.
bool refuse_coordinate_answer(Kalvori& k);
// The same for an instrument height, a height as a coordinate's is: its own reason.
bool refuse_instrument_height_answer(Kalvori& k);
// prompt_value_with_default for a coordinate: an answer no coordinate may hold is asked
// again.
void prompt_coordinate_with_default(Kalvori& k, const char* label, double shown, double topic, double& value);

void answer_to_value(Kalvori& k);
// The value of a number text read as a typed answer is read: blanks trimmed and the
// decimals extended, so that a number of two or more significant digits is taken in
// full (double) precision rather than as a short single-precision text. Staff
// readings, heights and distances kept as record text are read back this way.
double answer_number(const Sjis& text);
// The value of a typed answer (answer_to_value): as answer_number, except that a number
// written with an exponent ("E" or "D") is read as written in double precision, so only
// a value beyond the double range is error 6.
double typed_answer_number(const Sjis& text);
// The value of a typed text as it stands (no zeros added), an exponent with either letter
// read in double precision.
double typed_text_value(const Sjis& text);
void test_word_answer(Kalvori& k);
void test_word_character(Kalvori& k);
void clear_prompt_mode_flags(Kalvori& k);

// A number chosen at a numbered menu: a negative one is error 5, reported at the caller's
// line. Each menu rounds its answer its own way, before this check or after it.
template <class N>
N menu_number(N n, std::source_location at = std::source_location::current()) {
  if (n < 0) throw_error(5, at);
  return n;
}

// The console layer's plain line input: "? ", a typed line up to Enter, line end.
Sjis line_input(Kalvori& k);

// The console layer's pause: "中断しました" and "任意のキーを押してください", then it
// waits for any key.
void stop_and_wait_key(Kalvori& k);

}  // namespace kal
