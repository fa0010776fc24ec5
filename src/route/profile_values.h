// What the profile-drawing settings may hold. Each value the line file's profile records
// ("~1" .. "~5") carry is held to what its prompt takes (or, for a value the drawings
// compute for themselves, to what a length or height may be), so that a file brings no
// value the view, the DXF or the next save cannot take; and the values now held that no
// drawing can take are named for the report of a view that cannot be drawn.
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
// The row index the row editor may end the table at: -1 (no row) to its last row, 20.
inline constexpr double kLowestLastRow = -1, kHighestLastRow = 20;
// The item codes that have names, and so can stand in a row.
inline constexpr double kHighestProfileItem = 27;

// A field of a profile record: `record` is the digit after "~" ('1' .. '5'), `field`
// counts from 1 after the record's mark (the entries 0 to 16 of the row records are the
// fields 1 to 17).
struct ProfileField {
  char record;
  int field;
};

// The scalar a field of "~1" or "~2" is read into (null for the type name, field 9).
double* profile_scalar(Kalvori& k, ProfileField f);
// Why `v` cannot stand in the field, as its prompt would refuse it; nothing when it can.
// A value that is no finite number never can.
std::optional<Sjis> unusable_profile_value(ProfileField f, double v);
// Why a type name cannot stand in "~1" field 9 (longer than the type menu gives one).
std::optional<Sjis> unusable_profile_type_name(const Sjis& name);
// The value the field starts with, which a refused value gives way to.
double profile_value_default(ProfileField f);
// The field's name, as its prompt or its row calls it.
Sjis profile_value_name(ProfileField f);

// The profile settings now held, one text for each value no drawing can take: its name
// and its value ("最終行 40").
std::vector<Sjis> unusable_profile_settings(const Kalvori& k);

}  // namespace kal
