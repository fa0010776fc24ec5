#include "points/auto_names.h"

#include <cmath>
#include <limits>

#include "console/prompt.h"
#include "console/question.h"
#include "platform/number_text.h"
#include "points/point_browser.h"
#include "points/point_lookup.h"

namespace kal {

void next_point_name(Kalvori& k) {
  Work& w = k.work;
  // The number's digits, eight at most, as the automatic name has always been counted up.
  Sjis digits = mid(number_to_string(w.name_number + 1), 2);
  w.cur_name = w.name_prefix + left(digits, 8);
}

bool is_table_number(const Kalvori& k, double n) {
  return n >= 1 && n <= k.points.point_capacity && n == std::floor(n);
}

Sjis table_number_refusal(const Kalvori& k) {
  return " 点番号は 1 から " + sjis_trim(number_to_string(k.points.point_capacity)) + " までの整数です";
}

// The number the points are stored from: Enter or 0 is the first free one, "L" the
// browser's choice; a word is asked again, and so is a number no point of the table has
// (with the table's range as the reason).
const Question kStartNumber{.label = "登録開始[L] No. ",
                            .topic = 255,
                            .prompt = prompt_text,
                            .low = -std::numeric_limits<double>::infinity(),
                            .high = std::numeric_limits<double>::infinity(),
                            .enter = Question::Enter::Default,
                            .commands = {"L"}};

void ask_start_number(Kalvori& k) {
  Work& w = k.work;
  recount_points(k);
  double first_free = k.points.point_count + 1;
  // Points are stored from the number on, one by one: it is a number of the table.
  const Sjis range = table_number_refusal(k);
  for (;;) {
    const Answer a = ask(k, kStartNumber, first_free);
    if (sjis_upper(a.word()) == "L") {
      // The browser starts at the first free number; the point taken there is the start.
      w.direction_angle = first_free;
      browse_points_from(k);
      w.point_index = w.direction_angle;
    } else if (!a.is_value() || a.value == 0) {
      w.point_index = first_free;
      return;
    } else if (!is_table_number(k, a.value)) {
      k.pf.print(range, nl);
      continue;
    } else {
      w.point_index = a.value;
    }
    // None past the next free number: the numbers between would be points at 0, 0. One
    // over the job's points only with the user's word.
    if (!refuse_number_past_table(k, w.point_index) && may_replace_points(k, w.point_index)) return;
  }
}

}  // namespace kal
