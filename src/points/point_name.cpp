#include "points/point_name.h"

#include <algorithm>
#include <string>

#include "points/point_table.h"

namespace kal {

const std::vector<NameFileKind>& name_file_kinds() {
  static const std::vector<NameFileKind> kinds = {
      {NameFile::PointFile, "point file .PRN", NameCuts::BlankCommaControl},
      {NameFile::Sima, "SIMA .SIM", NameCuts::CommaControlQuote},
      {NameFile::LineFile, "line file .SEN", NameCuts::CommaControl},
      {NameFile::ParcelFile, "parcel file K.D", NameCuts::Control},
      {NameFile::SurveyTable, "land-survey table K.csv", NameCuts::Control},
      {NameFile::FieldBook, "field-book file .Y", NameCuts::CommaControl},
      {NameFile::SdFile, "SD file .SD", NameCuts::Control, 8},
      {NameFile::SdSend, "SD coordinate records", NameCuts::CommaControlQuote},
      {NameFile::Sdr3p, "SDR3P file .S3P", NameCuts::Control, 8},
      {NameFile::PointList, "point list .DD", NameCuts::CommaControl},
      {NameFile::SerialD, "D stream", NameCuts::ControlQuote, 8},
      {NameFile::SerialSima, "SIMA stream", NameCuts::BlankCommaControlQuote, 8},
      {NameFile::Spreadsheet, "spreadsheet pass", NameCuts::Control},
      {NameFile::Dxf, "DXF texts", NameCuts::Control, 0, false},
      {NameFile::Observation, "observation record", NameCuts::Control, 9},
  };
  return kinds;
}

const NameFileKind& name_file_kind(NameFile file) {
  return name_file_kinds().at(static_cast<std::size_t>(file));
}

Sjis held_name(std::string_view text) {
  std::size_t from = 0;
  while (from < text.size() && text[from] == ' ') ++from;
  const std::string_view name = sjis_rtrim_view(text.substr(from));
  if (held_behind_blank(name)) return " " + Sjis(name);
  return Sjis(name);
}

bool is_held_form(std::string_view name) {
  if (name.empty()) return true;
  const bool plain = name.front() != ' ' && !held_behind_blank(name) && name.back() != ' ' &&
                     static_cast<unsigned char>(name.back()) != 0x40;
  return plain || held_name(name) == name;
}

bool held_behind_blank(std::string_view text) { return !text.empty() && text[0] >= '1' && text[0] <= '9'; }

std::string_view written_name(std::string_view held) {
  if (held.empty() || (held[0] != ' ' && static_cast<unsigned char>(held[0]) != 0x81)) return held;
  return sjis_ltrim_view(held);
}

std::string_view written_name_keeping_wide_blank(std::string_view held) {
  return held.substr(std::min(held.find_first_not_of(' '), held.size()));
}

std::string_view name_field_keeping_wide_blank(std::string_view field) {
  return sjis_rtrim_view(written_name_keeping_wide_blank(field));
}

bool cuts_name(NameCuts cuts, unsigned char c, std::size_t at) {
  if (c < 32) return true;
  switch (cuts) {
    case NameCuts::BlankCommaControl:
      return c == ' ' || c == ',';
    case NameCuts::CommaControl:
      return c == ',';
    case NameCuts::CommaControlQuote:
      return c == ',' || (at == 0 && c == '"');
    case NameCuts::BlankCommaControlQuote:
      return c == ' ' || c == ',' || (at == 0 && c == '"');
    case NameCuts::Control:
      return false;
    case NameCuts::ControlQuote:
      return at == 0 && c == '"';
  }
  return false;
}

namespace {

// The first byte of `name` at which the reader of `cuts` ends it, or that no file may
// hold; npos when none. A lead byte takes the byte after it along only when that byte
// can complete it; a lead byte without it is a cut of its own (half a character), and the
// blank, comma or control byte after it is looked at alone.
std::size_t first_cut(NameCuts cuts, std::string_view name, std::size_t from) {
  for (std::size_t b = from; b < name.size(); ++b) {
    const auto c = static_cast<unsigned char>(name[b]);
    if (c >= 0x40 && c < 0x80 && c != '"') continue;
    if (is_lead_byte(c)) {
      // Half a character (a lead byte without its trail byte) is written as "_": no file
      // of the program holds a piece of a character.
      if (!is_whole_sjis(name.substr(b, 2))) return b;
      ++b;
      continue;
    }
    if (cuts_name(cuts, c, b)) return b;
  }
  return std::string_view::npos;
}

// Whether `held` is written as it stands but for the blanks that may begin it, seen at one
// look: after them, a name of whole printable characters only, none a blank of either
// width (so none ends it or stands at its head), of which the reader of `cuts` ends it at
// none, within `width` bytes (0: any). Most names are such; a name that is not is looked
// at whole.
bool plainly_written_as_held(NameCuts cuts, std::string_view held, std::size_t width) {
  const std::string_view kept = held.substr(std::min(held.find_first_not_of(' '), held.size()));
  if (kept.empty() || (width > 0 && kept.size() > width)) return false;
  for (std::size_t b = 0; b < kept.size(); ++b) {
    const auto c = static_cast<unsigned char>(kept[b]);
    if (c > ' ' && c < 0x7F) {
      if (cuts_name(cuts, c, b)) return false;
    } else if (c >= 0xA1 && c <= 0xDF) {
      continue;  // a half-width kana
    } else if (is_lead_byte(c) && is_whole_sjis(kept.substr(b, 2)) && kept.substr(b, 2) != "\x81\x40") {
      ++b;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

Sjis name_to_write_instead(NameCuts cuts, std::string_view held, long number, std::size_t width) {
  if (plainly_written_as_held(cuts, held, width)) return {};
  const std::string_view kept = sjis_trim_view(held);
  if (kept.empty()) return std::to_string(number);
  std::size_t b = first_cut(cuts, kept, 0);
  // In a field of a given width, a lead byte that ends the name would take the byte
  // written after it for its partner.
  if (b == std::string_view::npos && width > 0 && is_lead_byte(static_cast<unsigned char>(kept.back())) &&
      left_whole_chars(Sjis(kept) + " ", kept.size()).size() < kept.size())
    b = kept.size() - 1;
  const bool too_long = width > 0 && kept.size() > width;
  // A full-width blank at the head of a held name is written as no reader of these files
  // gives it back (each takes the blanks off a name's ends; the parcel file's keeps it):
  // the name is written without it, and said.
  std::size_t from = 0;
  while (from < held.size() && held[from] == ' ') ++from;
  const bool wide_blank_first = held.substr(from, 2) == "\x81\x40";
  // So is one at its end (no reader keeps a blank of either width there).
  const bool wide_blank_last = sjis_rtrim_view(held).size() != held.size();
  if (b == std::string_view::npos && !too_long && !wide_blank_first && !wide_blank_last) return {};
  Sjis written(kept);
  for (; b != std::string_view::npos; b = first_cut(cuts, written, b + 1)) written[b] = '_';
  // The reader takes the cut name without the blanks it may end in.
  if (too_long) written = sjis_rtrim(left_whole_chars(written, width));
  return written;
}

Sjis name_to_write_instead(const NameFileKind& kind, std::string_view held, long number) {
  return name_to_write_instead(kind.cuts, held, number, kind.width);
}

void WrittenNames::hold(std::string_view name) {
  if (!sjis_trim_view(name).empty()) held_.push_back(held_name(name));
}

bool WrittenNames::taken(std::string_view own, std::string_view candidate, std::size_t width) const {
  const bool named = !sjis_trim_view(own).empty();
  auto other = [&](std::string_view name) { return !named || !same_name(name, own); };
  for (const auto& [name, written] : given_)
    if (same_name(written, candidate) && other(name)) return true;
  for (const Sjis& name : held_)
    if (same_name(name, candidate) && other(name)) return true;
  for (long i : points_named(points_, candidate, NameLookup::Record))
    if (other(points_.point_names[i])) return true;
  // A file of names cut to a width is read against the job's own points (the field book's
  // calculation, a receiving job): where no point bears the name as it stands, one whose
  // name is cut to it is taken.
  if (width > 0)
    for (long i : points_written_as(points_, candidate, width))
      if (other(points_.point_names[i])) return true;
  return false;
}

Sjis WrittenNames::written_for(std::string_view own, const Sjis& instead, std::size_t width) {
  const bool named = !sjis_trim_view(own).empty();
  if (named)
    for (const auto& [name, written] : given_)
      if (same_name(name, own) && (width == 0 || written.size() <= width)) return written;
  Sjis written = instead;
  for (long n = 1; taken(own, written, width); ++n) {
    const Sjis suffix = "_" + std::to_string(n);
    const std::size_t room = width > suffix.size() ? width - suffix.size() : 0;
    written = sjis_rtrim(width > 0 ? left_whole_chars(instead, room) : instead) + suffix;
  }
  given_.emplace_back(held_name(own), written);
  return written;
}

Sjis point_file_name(std::string_view held) {
  Sjis instead = name_to_write_instead(name_file_kind(NameFile::PointFile).cuts, held, 0);
  if (instead.empty() || sjis_trim_view(held).empty()) return Sjis(written_name(held));
  return instead;
}

bool written_alike(std::string_view a, std::string_view b) {
  return sjis_trim_view(point_file_name(a)) == sjis_trim_view(point_file_name(b));
}

Sjis typed_name(std::string_view typed) {
  // The caret is the blank itself: "^=" lists the names that begin with a blank.
  if (!typed.empty() && typed[0] == '^') return " " + left_whole_chars(typed.substr(1), 12);
  return held_name(typed);
}

const std::vector<NameLookupRoad>& name_lookup_roads() {
  static const std::vector<NameLookupRoad> roads = {
      {NameLookup::TypedAnswer, "answer at a point prompt", true},
      {NameLookup::Registration, "registration's duplicate search", true},
      {NameLookup::FieldBook, "recorded name in the field book", false},
      {NameLookup::LevellingRun, "levelling run", false},
      {NameLookup::PointList, "saved point list .DD", false},
      {NameLookup::Record, "record's copy of its point's name", false},
      {NameLookup::Namesakes, "namesakes of a point", false},
  };
  return roads;
}

namespace {

long highest_point(const PointTable& p) {
  return std::min(static_cast<long>(p.point_count), p.point_capacity);
}

}  // namespace

std::vector<long> points_named(const PointTable& p, std::string_view name, NameLookup road) {
  const bool typed = name_lookup_roads().at(static_cast<std::size_t>(road)).typed;
  return p.point_names.held_named(typed ? typed_name(name) : held_name(name), highest_point(p));
}

long first_point_named(const PointTable& p, std::string_view name, NameLookup road) {
  const std::vector<long> found = points_named(p, name, road);
  return found.empty() ? 0 : found.front();
}

std::vector<long> points_named_from(const PointTable& p, std::string_view prefix) {
  // A prefix keeps a blank it ends in ("A " lists "A 1", not "A1").
  std::size_t end = prefix.size();
  while (end > 0 && prefix[end - 1] == ' ') --end;
  const Sjis held = held_name(prefix) + Sjis(prefix.substr(end));
  return p.point_names.with_prefix(held, highest_point(p));
}

bool same_name(std::string_view a, std::string_view b) { return held_name(a) == held_name(b); }

bool bears_written_name(std::string_view held, std::string_view written, std::size_t width) {
  const std::string_view name = sjis_trim_view(held);
  const std::string_view file = sjis_trim_view(written);
  return name == file ||
         (width > 0 && name.size() > width && file == sjis_rtrim_view(left_whole_chars(name, width))) ||
         written_alike(name, file);
}

std::vector<long> points_written_as(const PointTable& p, std::string_view written, std::size_t width) {
  return p.point_names.written_as(written, width, highest_point(p));
}

bool names_longer_than(const PointTable& p, std::size_t width) {
  // (A held name's blanks count: the test errs on the side of a cut.)
  const long last = std::min(highest_point(p), p.point_names.bound());
  for (long i = 1; i <= last; ++i)
    if (p.point_names[i].size() > width) return true;
  return false;
}

Sjis drawn_name(std::string_view held, std::string_view omitted) {
  if (omitted.empty()) return Sjis(held);
  const std::size_t at = sjis_find(held, omitted);
  if (at == Sjis::npos) return Sjis(held);
  return Sjis(held.substr(at + omitted.size()));
}

Sjis dxf_name_text(std::string_view held, std::string_view omitted, long from) {
  const Sjis drawn = drawn_name(held, omitted);
  const std::size_t start = static_cast<std::size_t>(std::max<long>(from, 1) - 1);
  std::size_t b = 0;
  while (b < start && b < drawn.size()) {
    const bool pair = is_lead_byte(static_cast<unsigned char>(drawn[b])) && b + 1 < drawn.size() &&
                      static_cast<unsigned char>(drawn[b + 1]) >= 0x40;
    b += pair ? 2 : 1;
  }
  return string_to_fullwidth(std::string_view(drawn).substr(std::min(b, drawn.size())));
}

bool replace_in_name(Sjis& name, std::string_view find, std::string_view replacement) {
  if (find.empty()) {
    name.insert(0, replacement);
    return true;
  }
  const std::size_t at = sjis_find(name, find);
  if (at == Sjis::npos) return false;
  name.replace(at, find.size(), replacement);
  return true;
}

}  // namespace kal
