// The point-list input: builds the current selection (point_selection, positions 0 to
// selection_last) answer by answer at "no.", and its sort.
#pragma once
#include <cstdint>
#include <vector>

#include "frame/kalvori.h"

namespace kal {

// The current selection (point_selection 0..selection_last) kept while a routine asks a
// list of its own, and put back when that routine leaves, however it leaves.
class KeptSelection {
 public:
  explicit KeptSelection(Kalvori& k);
  ~KeptSelection();
  KeptSelection(const KeptSelection&) = delete;
  KeptSelection& operator=(const KeptSelection&) = delete;

 private:
  Kalvori& k_;
  std::vector<std::int16_t> entries_;
  double last_;
};

// Empties the list and asks until an empty answer; returns with the list, selection_pos
// = 0 and the listed points marked in the view.
void prompt_point_list(Kalvori& k);
// A leading "^" of an answer becomes a blank (at most 12 characters follow it).
void blank_leading_caret(Sjis& answer);
// Looks the answer up by name and appends the point found.
void add_looked_up_point(Kalvori& k, const Sjis& answer);
// Appends, marks and echoes every point 1..point_count but cur_y inside the window
// (bounds included), in ascending number order; ends the echo row.
void select_points_in_window(Kalvori& k, double x_min, double x_max, double y_min, double y_max);
// The "=" command on the text before its "=": by mark number or name prefix.
void select_points_by_match(Kalvori& k, const Sjis& text);
// The "S" command: sort by name or coordinate, or remove repeats.
void sort_point_selection(Kalvori& k);
// The name sort key of a point name.
Sjis build_name_sort_key(const Sjis& name);

// Drops the last character (the command letter) of an answer; the rest is also kept in
// replace_from_text.
void strip_command_character(Kalvori& k, Sjis& answer);

}  // namespace kal
