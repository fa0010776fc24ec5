// What the profile-drawing settings may hold: one table of the fields of the line file's
// profile records ("~1" .. "~5"), each with its place, its kind and bound and the value a
// refused one gives way to. The settings' prompts ask again past a field's bound, the
// line file's reader holds a file's value to the same bound and its writer writes the
// fields in the table's order, so that a value typed is read back as it was saved and no
// file brings a value the view, the DXF or the next save cannot take. The values now held
// that no drawing can take are named for the report of a view that cannot be drawn.
#pragma once
#include <optional>
#include <vector>

#include "frame/kalvori.h"

namespace kal {

// The most decimals an item's values are rounded to and written with: every digit a
// number text shows, for any height a drawing may hold.
inline constexpr double kMostProfileDecimals = 15;
// The axis ratio is V / H kept to three decimals, so 0.001 is the finest exaggeration;
// the view and its meshes step X by the ratio, so a ratio beyond the reverse of that is
// not taken.
inline constexpr double kSmallestAxisRatio = 0.001, kLargestAxisRatio = 1000;
// The last row of the table: -1 (no row) up to the row before the tables' last entry,
// 32, since the drawings step from each row to the height of the one below it.
inline constexpr double kLowestLastRow = -1, kHighestLastRow = 31;
// The item codes that have names, and so can stand in a row.
inline constexpr double kHighestProfileItem = 27;
// A row of the table, and a value text, is no higher than the A1 sheet the profile is
// laid out on (594 mm high).
inline constexpr double kTallestProfileRow = 594;
// The value texts: a size in millimetres and a width factor (asked in percent, 10 % to
// 10000 %). The DXF gives a value as many characters as its row's height over the text's
// size and width; with these the tallest row holds 594 / (0.5 x 0.1) = 11880, well
// within the widest number text (32767 characters).
inline constexpr double kSmallestProfileTextSize = 0.5;
inline constexpr double kSmallestProfileTextWidth = 0.1, kLargestProfileTextWidth = 100;

// A field of a profile record: `record` is the digit after "~" ('1' .. '5'), `field`
// counts from 1 after the record's mark (the entries 0 to 16 of the row records are the
// fields 1 to 17).
struct ProfileField {
  char record;
  int field;
};

// The scalar a field of "~1" or "~2" is read into (null for the type name, field 9).
double* profile_scalar(Kalvori& k, ProfileField f);
const double* profile_scalar(const Kalvori& k, ProfileField f);
// Whether the field holds a value that each drawing works out for itself (the sheet
// positions of the datum line and the curve row, the scale's step, the table's lower
// edge, the last change point and the interval of the curve's ordinates).
bool drawing_work_value(ProfileField f);
// Why `v` cannot stand in the field, naming the field and what it holds, as its prompt
// and the line file's reader both refuse it; nothing when it can. A value that is no
// finite number never can.
std::optional<Sjis> unusable_profile_value(ProfileField f, double v);
// The value a refused one gives way to.
double profile_value_default(ProfileField f);
// Whether `v` only tells that the field was never set (the text size and width are 0
// until the settings' first use): the reader takes it as it is, no prompt gives it.
bool unset_profile_value(ProfileField f, double v);
// The field's name, as its prompt or its row calls it.
Sjis profile_value_name(ProfileField f);
// The type name as "~1" field 9 holds it: at most the 10 bytes the type menu gives, cut
// between characters.
Sjis held_profile_type_name(const Sjis& name);

// Every value of the five records as the program starts with them (no set-up made: the
// drawing off, its first use still to come), for a job whose files bring none.
void start_profile_values(Kalvori& k);

// The profile settings now held, one text for each value no drawing can take: its name
// and its value ("最終行 40").
std::vector<Sjis> unusable_profile_settings(const Kalvori& k);

}  // namespace kal
