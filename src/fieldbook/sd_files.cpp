// The data-collector files of the field book: the comma-separated SD file (written from
// the memory and read back into it) and the fixed-column SDR3P file (written from the
// memory, loaded back as raw lines), with the conversion menu of field-book item 7.
#include <algorithm>
#include <cmath>
#include <ctime>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "console/prompt.h"
#include "console/question.h"
#include "fieldbook/fieldbook.h"
#include "fieldbook/fieldbook_internal.h"
#include "frame/frame.h"
#include "frame/help.h"
#include "platform/csv_fields.h"
#include "platform/number_text.h"
#include "platform/record_tables.h"
#include "points/file_dialogs.h"
#include "points/point_file.h"
#include "points/point_name.h"
#include "transfer/import_report.h"

namespace kal {

using namespace fieldbook_detail;

namespace {

constexpr int kChannel = 2;
// The end line of both files: the byte 3 and "00000".
const Sjis kEndLine = Sjis("\x03") + "00000";

Sjis two_digits(int n) {
  return Sjis(1, static_cast<char>('0' + n / 10 % 10)) + static_cast<char>('0' + n % 10);
}

// "YY/MM/DD" and "HH:MM:SS" of the clock as the line is written.
Sjis date_text(Kalvori& k) {
  std::tm t = k.pf.be.local_time();
  return two_digits(t.tm_year % 100) + "/" + two_digits(t.tm_mon + 1) + "/" + two_digits(t.tm_mday);
}

Sjis time_text(Kalvori& k) {
  std::tm t = k.pf.be.local_time();
  return two_digits(t.tm_hour) + ":" + two_digits(t.tm_min) + ":" + two_digits(t.tm_sec);
}

void write_line(Kalvori& k, const Sjis& line) {
  k.pf.files.print(kChannel, line);
  k.pf.files.newline(kChannel);
}

// A line of fixed values by its table (the program's own values always fit).
Sjis table_line(const RecordLayout& layout, const std::vector<Sjis>& values) {
  return record_line(layout, values, layout.format);
}

// The time line G00TS of the clock as it is written.
Sjis time_line(Kalvori& k) {
  const Sjis date = date_text(k);
  return table_line(records::kSdTime, {records::kSdTime.code, date, time_text(k)});
}

// The fields of a station record: the long layout of the field-book and traverse input
// (its height stands past the 27 characters of the short layout, "1.450" of a station
// set up at the field book too) or a short one (registered points, the SD reader).
struct StationFields {
  Sjis backsight, height;
};

bool long_station_layout(const Sjis& record) { return sjis_trim(record).size() > 27; }

const RecordLayout& station_layout(const Sjis& record) {
  return long_station_layout(record) ? records::kBookStationLong
         : field_text(records::kBookStationShort, records::kBookStationShort["後視点"], record).empty()
             ? records::kBookStationNoBacksight
             : records::kBookStationShort;
}

StationFields station_fields(const Sjis& record) {
  const RecordLayout& layout = station_layout(record);
  // The height as written, whole, with the blank of its sign column before it where the
  // record has one: the long record's first column of the field, the short record's
  // column before its field (where the record without a backsight starts its own).
  const LayoutField& height = layout["器械高"];
  const long sign = &layout == &records::kBookStationShort ? height.place - 1 : height.place;
  const Sjis value = value_as_written(record, sign, height.place + height.width - sign);
  const Sjis written = (!value.empty() && mid(record, sign, 1) == " " ? " " : "") + value;
  // (The long record's backsight is taken whole: the computation reads all of it.)
  if (&layout == &records::kBookStationLong) return {field_text(layout, layout["後視点"], record), written};
  if (&layout == &records::kBookStationShort) return {field_columns(layout["後視点"], record), written};
  return {Sjis(), written};
}

// The station's name as the record holds it: the whole field of the long layout (17
// characters), the 9 of the short one.
Sjis station_name(const Sjis& record) {
  const RecordLayout& layout =
      long_station_layout(record) ? records::kBookStationLong : records::kBookStationShort;
  return field_text(layout, layout["器械点"], record);
}

// A sight's target as the record holds it.
Sjis target_name(const Sjis& record) {
  return field_text(records::kBookObservation, records::kBookObservation["点名"], record);
}

// The bytes a name has in each place of a file's records: a station's, its backsight's
// and a sight's (0: any).
struct BookNameWidths {
  std::size_t station, backsight, sight;
};

// The places of a record's names: its station, its backsight, its sight.
enum class NamePlace { Station, Backsight, Sight };

long name_entry(double i, NamePlace place) { return static_cast<long>(i) * 3 + static_cast<long>(place); }

// The names of stations, backsights and sights the file of `file` is written with
// (records `written` says are), each that the file's reader would not give back as it
// stands (the name rule, or longer than its place in `widths`), with the name written
// instead: one no point of the job and no other name of the file bears (WrittenNames);
// entry: name_entry. A leg ("T") is written as its sight and the station it leads to,
// whose backsight is the station before it: each of its names is one.
std::vector<RenamedPoint> book_names_to_rename(const Kalvori& k, NameFile file, const BookNameWidths& widths,
                                               const std::function<bool(double)>& written) {
  const NameFileKind& kind = name_file_kind(file);
  struct Name {
    double record;
    NamePlace place;
    Sjis name;
    std::size_t width;
  };
  std::vector<Name> names;
  Sjis station_before;
  for (double i = 1; i <= k.work.field_book_count; ++i) {
    const Sjis& r = k.fieldbook.field_book_records.at(i);
    if (!written(i)) continue;
    if (left(r, 1) == "*") {
      station_before = station_name(r);
      names.push_back({i, NamePlace::Station, station_before, widths.station});
      names.push_back({i, NamePlace::Backsight, sjis_trim(station_fields(r).backsight), widths.backsight});
    } else if (left(r, 1) == "'") {
      names.push_back({i, NamePlace::Sight, target_name(r), widths.sight});
    } else if (left(r, 1) == "T") {
      names.push_back({i, NamePlace::Sight, target_name(r), widths.sight});
      names.push_back({i, NamePlace::Station, target_name(r), widths.station});
      names.push_back({i, NamePlace::Backsight, station_before, widths.backsight});
      station_before = target_name(r);
    }
  }
  WrittenNames given(k.points);
  for (const Name& n : names) given.hold(n.name);
  std::vector<RenamedPoint> renamed;
  for (const Name& n : names) {
    if (n.name.empty()) continue;
    const Sjis instead = name_to_write_instead(kind.cuts, n.name, 0, n.width);
    if (!instead.empty())
      renamed.push_back({name_entry(n.record, n.place), n.name, given.written_for(n.name, instead, n.width)});
  }
  return renamed;
}

// The name a record's station, backsight or sight is written under: the one told, or its
// own.
Sjis book_name(const std::vector<RenamedPoint>& renamed, double i, NamePlace place, const Sjis& own) {
  const long entry = name_entry(i, place);
  for (const RenamedPoint& r : renamed)
    if (r.entry == entry) return r.written;
  return own;
}

// An observation record's field as its columns hold it, without the blanks at its ends.
Sjis sight_field(const Sjis& record, const char* label) {
  return field_text(records::kBookObservation, records::kBookObservation[label], record);
}

bool is_left_face(const Sjis& record) { return string_to_number(sight_field(record, "鉛直角")) > 180; }

// The records of levelling runs: from a run's start ("*_") up to the next station of
// another kind. An SD file has no field for a staff reading: written there, the readings
// would stand in the angle fields and the names in the distance field, and the file
// would read back as no sight at all.
std::vector<bool> levelling_records(const Kalvori& k) {
  const double n = k.work.field_book_count;
  std::vector<bool> level(static_cast<std::size_t>(std::max(n, 0.0)) + 1, false);
  bool in_run = false;
  for (double i = 1; i <= n; ++i) {
    const Sjis& r = k.fieldbook.field_book_records.at(i);
    if (left(r, 1) == "*") in_run = left(r, 2) == "*_";
    level[static_cast<std::size_t>(i)] = in_run;
  }
  return level;
}

// A memory without records writes no file (and asks for none).
bool memory_has_records(Kalvori& k) {
  if (k.work.field_book_count > 0) return true;
  report_and_wait(k, "野帳メモリーにデータがありません。ファイルは書きません");
  return false;
}

// The save or open dialog for the file kind, with its help topic; a cancelled dialog
// goes to the re-run point.
void choose_file(Kalvori& k, const char* extension, double topic, bool save) {
  Work& w = k.work;
  w.file_extension = extension;
  w.help_topic = topic;
  show_help(k);
  if (save) {
    choose_save_file(
        k, sjis_upper(w.file_extension) == ".SD" ? WriteRoad::DataCollector : WriteRoad::DataCollectorFixed);
  } else {
    choose_book_to_read(k);
  }
  if (w.file_path.empty()) go_to(Entry::RepeatLastProgram);
}

// A read that stopped early: why, shown until Enter. The file read is noted as not read
// whole from `line` on (`rest` more records after it left unread).
void report_stop(Kalvori& k, long line, const Sjis& what, long rest = 0) {
  ReadReport report;
  report.file = file_name_of(k.work.file_path);
  report.files = &k.pf.files;
  report.path = k.work.file_path;
  report.bad(line, what);
  report.passed_over(line, rest);
  show_read_report(k, report);
}

// The records of an SD file a reading passes over as they stand: the head and settings
// records and the station's names, which a write of the file makes anew.
bool sd_record_made_anew(std::string_view code) {
  for (const char* made :
       {"B00NM", records::kSdScale.code, records::kSdTime.code, records::kSdInstrument.code,
        records::kSdStationSettings.code, records::kSdStationMarks.code, "E10NM"})
    if (code == made) return true;
  return false;
}

Sjis room_message(const Kalvori& k) {
  return "野帳メモリーが一杯(" +
         sjis_trim(number_to_string(static_cast<double>(k.fieldbook.field_book_records.bound()))) +
         ")なので、ここから後は読みませんでした";
}

// A number field of an SD record as the field-book record takes it: a number written with
// an exponent is the plain decimal it spells where `field` holds that (else it stays as
// written, and is told where it is checked), in every field alike.
Sjis plain_number(const LayoutField& field, const Sjis& text) {
  if (field_number(text)) return text;
  const auto plain = exponent_as_plain_decimal(text);
  if (!plain || (field.bytes() > 0 && static_cast<long>(plain->size()) > field.bytes())) return text;
  return *plain;
}

// The vertical angle the field book gives a sight typed without one.
const Sjis kLevelSight = "90.0000";

}  // namespace

void write_sd_file(Kalvori& k) {
  Work& w = k.work;
  const FieldBookState& fb = k.fieldbook;
  if (!memory_has_records(k)) return;
  const std::vector<bool> level = levelling_records(k);
  long level_records = 0;
  bool anything = false;
  for (double i = 1; i <= w.field_book_count; ++i) {
    const Sjis first = left(fb.field_book_records.at(i), 1);
    if (level[static_cast<std::size_t>(i)]) {
      ++level_records;
    } else if (first == "*" || first == "'" || first == "T") {
      anything = true;
    }
  }
  if (level_records > 0 && !anything) {
    report_and_wait(
        k, "野帳メモリーはレベルのデータなのでSDファイルには書けません。ﾌｧｲﾙ 1:ｶｷｺﾐ で保存してください");
    return;
  }
  choose_file(k, ".SD", 274, true);
  // A name longer than the record's field it is read back into, or cut by the reader, is
  // written under the name told here first.
  // (A station's and a backsight's name is read back into the long station record.)
  const std::vector<RenamedPoint> renamed =
      book_names_to_rename(k, NameFile::SdFile,
                           {static_cast<std::size_t>(records::kBookStationLong["器械点"].bytes()),
                            static_cast<std::size_t>(records::kBookStationLong["後視点"].bytes()),
                            static_cast<std::size_t>(records::kBookObservation["点名"].bytes())},
                           [&](double i) { return !level[static_cast<std::size_t>(i)]; });
  tell_renamed_points(k, renamed);
  // The records' lines, each field placed by its record's table; `write` false only
  // checks them, so that a value the file cannot hold refuses the save before the file
  // is touched. The file has no leg record: a leg ("T") is its sight from the station,
  // then the station it leads to (its height the leg's), whose backsight is the station
  // before.
  auto record_lines = [&](bool write) -> std::optional<FieldMisfit> {
    Sjis station, line;
    auto put = [&](const RecordLayout& layout,
                   const std::vector<Sjis>& values) -> std::optional<FieldMisfit> {
      if (auto bad = write_record(layout, values, line)) return bad;
      if (write) write_line(k, line);
      return std::nullopt;
    };
    // A station's lines: its record, settings and times, then its names and backsight.
    auto station_lines = [&](const Sjis& name, const Sjis& height,
                             const Sjis& backsight) -> std::optional<FieldMisfit> {
      station = name;
      if (auto bad = put(records::kSdStation, {"C00TP", station, "0.000", "0.000", "0.000", height}))
        return bad;
      if (write) {
        const RecordLayout &c10 = records::kSdStationSettings, &c20 = records::kSdStationMarks;
        write_line(k, table_line(c10, {c10.code, "", "", "", "0"}));
        write_line(k, table_line(c20, {c20.code, "1", "1"}));
        for (int twice = 0; twice < 2; ++twice) write_line(k, time_line(k));
      }
      if (auto bad = put(records::kSdStationNames, {"E10NM", station, backsight, "", ""})) return bad;
      return put(records::kSdBacksight, {"D00TP", station, backsight, "0.0000", "0.0000"});
    };
    auto sight_line = [&](const Sjis& r, double i) {
      return put(records::kSdObservation,
                 {"E00TP", station, book_name(renamed, i, NamePlace::Sight, target_name(r)),
                  is_left_face(r) ? "L" : "R", sight_field(r, "水平角"), sight_field(r, "鉛直角"),
                  sight_field(r, "斜距離"), sight_field(r, "目標高"), sjis_trim(fb.field_book_notes.at(i))});
    };
    Sjis station_before;
    for (double i = 1; i <= w.field_book_count; ++i) {
      const Sjis& r = fb.field_book_records.at(i);
      if (level[static_cast<std::size_t>(i)]) continue;
      std::optional<FieldMisfit> bad;
      if (left(r, 1) == "*") {
        StationFields s = station_fields(r);
        station_before = station_name(r);
        bad = station_lines(book_name(renamed, i, NamePlace::Station, station_before), s.height,
                            book_name(renamed, i, NamePlace::Backsight, sjis_trim(s.backsight)));
      } else if (left(r, 1) == "'") {
        bad = sight_line(r, i);
      } else if (left(r, 1) == "T") {
        const LayoutField& height = records::kBookLeg["器械高"];
        bad = sight_line(r, i);
        if (!bad)
          bad = station_lines(book_name(renamed, i, NamePlace::Station, target_name(r)),
                              value_as_written(r, height.place, height.width),
                              book_name(renamed, i, NamePlace::Backsight, station_before));
        station_before = target_name(r);
      }
      if (bad) return bad;
    }
    return std::nullopt;
  };
  if (auto bad = record_lines(false)) {
    report_and_wait(k, bad->message() + "。SDファイルは書きません");
    return;
  }
  const Sjis date = date_text(k), time = time_text(k);
  k.pf.files.recreate(w.file_path, kChannel, WritePurpose::UserOutput);
  write_line(
      k, table_line(records::kSdJobHead, {records::kSdJobHead.code, "1", "SET3000 Ver 01-10", date, time,
                                          "11311", sjis_trim(number_to_string(w.field_book_count + 100))}));
  write_line(k, file_head_record(k, records::kSdFileHead, {"B00NM", file_stem_of(w.file_path), "3", "2111"}));
  write_line(k, table_line(records::kSdScale, {records::kSdScale.code, "1.00000000", "0"}));
  write_line(k, time_line(k));
  write_line(k, table_line(records::kSdInstrument,
                           {records::kSdInstrument.code, ":", "SET3000", "022222", "1", "0"}));
  record_lines(true);
  write_line(k, kEndLine);
  k.pf.files.close({kChannel});
  play_sound(k, "ding.wav");
  if (level_records > 0)
    k.pf.print(nl, " レベルの記録 ", sjis_trim(number_to_string(static_cast<double>(level_records))),
               " 件はSDファイルに書けないので書きませんでした", nl);
}

// Whether the SD file's line data are read: Enter is none.
const Question kSdLineData{.label = " 0:結線データ無し  1:結線データ有り  0",
                           .topic = 295,
                           .prompt = prompt_number,
                           .takes = Question::Takes::Choice,
                           .enter = Question::Enter::Default,
                           .choices = {0, 1}};

[[noreturn]] void read_sd_file(Kalvori& k) {
  Work& w = k.work;
  FieldBookState& fb = k.fieldbook;
  Platform& pf = k.pf;
  choose_file(k, ".SD", 275, false);
  if (!may_replace_field_book(k)) go_to(Entry::RepeatLastProgram);
  clear_field_book(k);
  const Answer line_data = ask(k, kSdLineData);
  const double mode = line_data.is_value() ? line_data.value : 0;
  TextCursor in(read_file_bytes(k, w.file_path));
  const double last = static_cast<double>(fb.field_book_records.bound());
  ReadReport unread;
  unread.file = file_name_of(w.file_path);
  unread.of_file(pf.files, w.file_path);
  Sjis station, height;
  // A station record is kept at its C00TP and written at its D00TP with the backsight.
  bool station_open = false;
  bool had_station = false;
  // A station whose record cannot be built is told, and its sights are not read.
  bool skipping = false;
  long station_line = 0;
  // The record of the station with this backsight: the short record where the names fit
  // it, else the long one; a name too long for either (or a height that is no number)
  // is the misfit.
  auto station_record = [&](const Sjis& backsight, Sjis& record) -> std::optional<FieldMisfit> {
    if (auto bad = check_field(records::kSdStation, records::kSdStation["器械高"], height)) return bad;
    const std::vector<Sjis> no_backsight{"*", station, height};
    const std::vector<Sjis> short_values{"*", station, backsight, height};
    if (!(backsight.empty() ? write_record(records::kBookStationNoBacksight, no_backsight, record)
                            : write_record(records::kBookStationShort, short_values, record)))
      return std::nullopt;
    const std::vector<Sjis> long_values{"*", station, backsight,
                                        format_3_decimals(field_number(height).value_or(0))};
    return write_record(records::kBookStationLong, long_values, record);
  };
  auto put_station = [&](const Sjis& backsight) {
    station_open = false;
    Sjis record;
    if (auto bad = station_record(backsight, record)) {
      unread.bad(station_line, bad->message() + "。この器械点の観測は読みません");
      set_field_book_count(w, w.field_book_count - 1);
      skipping = true;
      return;
    }
    set_field_book_record(fb, w.field_book_count, record);
    set_field_book_note(fb, w.field_book_count, Sjis());
  };
  // Each line is one record, known by its code (its first field, whole) and read by its
  // table, its fields its line's alone: a line short of the fields a record needs is told
  // (a missing station field is empty, a short observation passed over); at the file's end
  // it is a file that ended inside the record.
  auto cut_short = [&] {
    report_stop(k, in.line_number(), "ファイルが記録の途中で終わっています。その前までを読みました");
  };
  auto short_line = [&](const RecordLayout& layout, std::size_t slots) {
    if (slots < layout.fields.size())
      unread.bad(in.line_number(), Sjis("欄が足りない ") + layout.code + " を空の欄で読みました");
  };
  for (;;) {
    if (in.eof()) {
      cut_short();
      break;
    }
    const std::string_view line = in.line_view();
    const std::size_t slots = slots_in(records::kSdStation, line);
    const Sjis code = record_code(records::kSdStation, line);
    pf.print(code, nl);
    // (The end line, or a last line of its code alone.)
    if (in.eof() && slots == 1) break;
    if (code == records::kSdJobHead.code) {
      set_field_book_record(fb, 0, w.file_path);
    } else if (code == records::kSdStation.code) {
      if (station_open) put_station("");
      const RecordLayout& c00 = records::kSdStation;
      if (slots < c00.fields.size() && in.eof()) {
        cut_short();
        break;
      }
      short_line(c00, slots);
      const std::vector<Sjis> f = read_record(c00, line);
      station_line = in.line_number();
      station = f[1];
      height = plain_number(records::kBookStationLong["器械高"], f[5]);
      if (w.field_book_count >= last) {
        report_stop(k, in.line_number(), room_message(k), lines_left(in) - 1);
        break;
      }
      set_field_book_count(w, w.field_book_count + 1);
      station_open = true;
      had_station = true;
      skipping = false;
    } else if (code == records::kSdBacksight.code) {
      const RecordLayout& d00 = records::kSdBacksight;
      // (Its angles are not read: a station's backsight stands at 0.)
      const std::size_t needed = static_cast<std::size_t>(d00["後視点"].place);
      if (slots < needed && in.eof()) {
        cut_short();
        break;
      }
      if (slots < needed) short_line(d00, slots);
      const Sjis backsight = read_record(d00, line)[2];
      if (station_open) {
        station_line = in.line_number();
        put_station(backsight);
      } else if (had_station && !skipping) {
        // A new backsight on the same station: the observations after it are measured
        // from it, so they get a station record of their own.
        Sjis record;
        if (!station_record(backsight, record) && fb.field_book_records.at(w.field_book_count) == record)
          continue;
        if (w.field_book_count >= last) {
          report_stop(k, in.line_number(), room_message(k), lines_left(in) - 1);
          break;
        }
        set_field_book_count(w, w.field_book_count + 1);
        station_line = in.line_number();
        put_station(backsight);
      }
    } else if (code == records::kSdObservation.code) {
      if (station_open) put_station("");
      const RecordLayout& e00 = records::kSdObservation;
      const std::vector<Sjis> f = read_record(e00, line);
      // An observation's fields up to its target height stand on its own line: one ended
      // early (a stray line end in it) is passed over, its name told.
      if (slots < static_cast<std::size_t>(e00["目標高"].place)) {
        if (in.eof()) {
          cut_short();
          break;
        }
        unread.bad(in.line_number(), "行の途中で切れた観測を飛ばしました: " + f[2]);
        continue;
      }
      const Sjis name = f[2];
      Sjis h = f[4], v = f[5], s = f[6], target = f[7];
      const RecordLayout& book = records::kBookObservation;
      for (const auto& [label, number] :
           {std::pair<const char*, Sjis*>{"水平角", &h}, {"鉛直角", &v}, {"斜距離", &s}, {"目標高", &target}})
        *number = plain_number(book[label], *number);
      // A sight without its vertical angle is a level sight, as the field book takes an
      // empty one: never one straight up.
      if (sjis_trim(v).empty()) v = kLevelSight;
      // A line without its note has none.
      const Sjis& note = f[8];
      if (skipping) continue;
      // Each value goes into its field of the record, which must hold it whole: a name
      // the computation would read cut, a number it would read as another.
      std::optional<FieldMisfit> bad;
      const std::pair<const char*, const Sjis*> checked[] = {
          {"点名", &name}, {"斜距離", &s}, {"鉛直角", &v}, {"水平角", &h}, {"目標高", &target}};
      for (const auto& [label, value] : checked)
        if (!bad) bad = check_field(book, book[label], *value);
      if (bad) {
        unread.bad(in.line_number(),
                   bad->why == Misfit::NotANumber
                       ? "読めない数値のある観測を飛ばしました: " + name + " (" + bad->message() + ")"
                       : bad->message() + "。観測を飛ばしました");
        continue;
      }
      if (w.field_book_count >= last) {
        report_stop(k, in.line_number(), room_message(k), lines_left(in) - 1);
        break;
      }
      set_field_book_count(w, w.field_book_count + 1);
      Sjis record;
      const std::vector<Sjis> values{"'", s, v, h, target, name};
      write_record(book, values, record);
      set_field_book_record(fb, w.field_book_count, record);
      set_field_book_note(fb, w.field_book_count, mode == 0 ? "9" + note : note);
    } else if (!sjis_trim(code).empty() && !sd_record_made_anew(code)) {
      // A record this reading does not take: a write over the file would lose it.
      unread.passed_over(in.line_number());
    }
  }
  // A station whose D00TP never came keeps its name and height.
  if (station_open) put_station("");
  mark_field_book_saved(k);
  show_read_report(k, unread);
  go_to(Entry::RepeatLastProgram);
}

void write_sdr3p_file(Kalvori& k) {
  Work& w = k.work;
  const FieldBookState& fb = k.fieldbook;
  if (!memory_has_records(k)) return;
  choose_file(k, ".S3P", 259, true);
  // A name longer than its column is written under the name told here first.
  const std::vector<bool> level = levelling_records(k);
  const std::vector<RenamedPoint> renamed =
      book_names_to_rename(k, NameFile::Sdr3p,
                           {static_cast<std::size_t>(records::kSdr3pStation["器械点"].bytes()),
                            static_cast<std::size_t>(records::kSdr3pBacksight["後視点"].bytes()),
                            static_cast<std::size_t>(records::kSdr3pSight["点名"].bytes())},
                           [&](double i) { return !level[static_cast<std::size_t>(i)]; });
  tell_renamed_points(k, renamed);
  // Every line with values placed by its table; `write` false only checks them, so that
  // a value the file cannot hold refuses the save before the file is touched. The records
  // of levelling runs have no place in the file (their names would stand in its number
  // fields), as in the SD file. A leg ("T") is its sight from the station, then the
  // station it leads to (its height the leg's), whose backsight is the station before.
  auto record_lines = [&](bool write) -> std::optional<FieldMisfit> {
    Sjis line;
    auto put = [&](const RecordLayout& layout,
                   const std::vector<Sjis>& values) -> std::optional<FieldMisfit> {
      if (auto bad = write_record(layout, values, line)) return bad;
      if (write) write_line(k, line);
      return std::nullopt;
    };
    auto put_text = [&](const Sjis& text) {
      if (write) write_line(k, text);
    };
    const Sjis closing = table_line(records::kSdr3pClosing, {records::kSdr3pClosing.code, "000"});
    const RecordLayout& sight = records::kSdr3pSight;
    const RecordLayout& book = records::kBookObservation;
    // A station's lines: K01 to K09, then its backsight's D27R numbered `digits`.
    auto station_lines = [&](const Sjis& station, const Sjis& height, const Sjis& backsight,
                             const Sjis& digits) -> std::optional<FieldMisfit> {
      if (auto bad = put(records::kSdr3pStation, {records::kSdr3pStation.code, station, height, "B=P=C"}))
        return bad;
      const Sjis midnight = "00:00:00";
      for (const auto& [layout, values] :
           std::initializer_list<std::pair<const RecordLayout*, std::vector<Sjis>>>{
               {&records::kSdr3pInstrument, {"SET3000", "014406"}},
               {&records::kSdr3pSettings, {"0", "0 . 0", "0 . 0 . 0", "1"}},
               {&records::kSdr3pDate, {date_text(k)}},
               {&records::kSdr3pWeather, {"ﾊﾚ", "ﾑﾌｳ", "15.0", "1013", "0"}},
               {&records::kSdr3pTimes, {midnight, midnight, midnight, time_text(k)}},
               {&records::kSdr3pTimesAgain, {midnight, midnight, midnight, time_text(k)}},
               {&records::kSdr3pMark, {}},
               {&records::kSdr3pNumbers, {"0", "0", "0", "0", "0"}}}) {
        // (Each line's code is its table's.)
        std::vector<Sjis> coded{layout->code};
        coded.insert(coded.end(), values.begin(), values.end());
        if (auto bad = put(*layout, coded)) return bad;
      }
      return put(records::kSdr3pBacksight,
                 {records::kSdr3pBacksight.code, digits, backsight, "0.000", "0.0000", "90.0000", "0.000"});
    };
    auto sight_line = [&](const Sjis& r, double i, const Sjis& digits) {
      const std::vector<Sjis> f = read_record(book, r);
      return put(sight, {Sjis(sight.code) + (is_left_face(r) ? "L" : "R"), digits,
                         book_name(renamed, i, NamePlace::Sight, target_name(r)), f[4], f[3], f[2], f[1]});
    };
    Sjis station_before;
    for (double i = 1; i <= w.field_book_count; ++i) {
      const Sjis& r = fb.field_book_records.at(i);
      const bool skipped = level[static_cast<std::size_t>(i)];
      const Sjis number = print_using("####", {i});
      Sjis digits = number;
      for (char& c : digits)
        if (c == ' ') c = '0';
      std::optional<FieldMisfit> bad;
      if (skipped) {
      } else if (left(r, 1) == "*") {
        StationFields s = station_fields(r);
        station_before = station_name(r);
        // The short layout's backsight as its columns hold it, the long one's whole.
        const Sjis backsight = book_name(renamed, i, NamePlace::Backsight,
                                         long_station_layout(r) ? s.backsight : sjis_rtrim(s.backsight));
        bad = station_lines(book_name(renamed, i, NamePlace::Station, station_before), sjis_trim(s.height),
                            backsight, digits);
      } else if (left(r, 1) == "'") {
        bad = sight_line(r, i, digits);
      } else if (left(r, 1) == "T") {
        const LayoutField& height = records::kBookLeg["器械高"];
        bad = sight_line(r, i, digits);
        if (!bad) {
          put_text(closing);
          bad = station_lines(book_name(renamed, i, NamePlace::Station, target_name(r)),
                              value_as_written(r, height.place, height.width),
                              book_name(renamed, i, NamePlace::Backsight, station_before), digits);
        }
        station_before = target_name(r);
      }
      if (bad) return bad;
      if (i < w.field_book_count && left(fb.field_book_records.at(i + 1), 1) == "*" &&
          !level[static_cast<std::size_t>(i) + 1])
        put_text(closing);
    }
    put_text(closing);
    return std::nullopt;
  };
  if (auto bad = record_lines(false)) {
    report_and_wait(k, bad->message() + "。SDR3Pファイルは書きません");
    return;
  }
  // The job's name, shortened to its columns at a character boundary and said.
  const Sjis job = file_stem_of(w.file_path);
  const LayoutField& job_field = records::kSdr3pJob["ジョブ名"];
  if (shortens(job_field, job))
    k.pf.print(" ", job_field.label, " ", job, " は ", sjis_trim(number_to_string(job_field.bytes())),
               " バイトまでなので ", fitted_value(job_field, job), " と記録します", nl);
  Sjis job_line;
  if (auto bad =
          write_record(records::kSdr3pJob, std::vector<Sjis>{records::kSdr3pJob.code, job}, job_line)) {
    report_and_wait(k, bad->message() + "。SDR3Pファイルは書きません");
    return;
  }
  Sjis head_line;
  if (auto bad = write_record(
          records::kSdr3pHead,
          std::vector<Sjis>{records::kSdr3pHead.code, "SET3000", "Ver 01-10", date_text(k), time_text(k)},
          head_line)) {
    report_and_wait(k, bad->message() + "。SDR3Pファイルは書きません");
    return;
  }
  long level_records = 0;
  for (bool l : level) level_records += l ? 1 : 0;
  k.pf.files.recreate(w.file_path, kChannel, WritePurpose::UserOutput);
  write_line(k, head_line);
  write_line(k, job_line);
  write_line(k, table_line(records::kSdr3pJobSettings, {records::kSdr3pJobSettings.code, "00"}));
  write_line(k, code_record(records::kSdr3pJobEnd));
  record_lines(true);
  write_line(k, kEndLine);
  k.pf.files.close({kChannel});
  play_sound(k, "ding.wav");
  if (level_records > 0)
    k.pf.print(nl, " レベルの記録 ", sjis_trim(number_to_string(static_cast<double>(level_records))),
               " 件はSDR3Pファイルに書けないので書きませんでした", nl);
}

void load_sdr3p_file(Kalvori& k) {
  Work& w = k.work;
  FieldBookState& fb = k.fieldbook;
  choose_file(k, ".S3P", 256, false);
  if (!may_replace_field_book(k)) go_to(Entry::RepeatLastProgram);
  clear_field_book(k);
  TextCursor in(read_file_bytes(k, w.file_path));
  // This reading is the file's record of what was not taken (report_stop notes it).
  k.pf.files.forget_partly_read(w.file_path);
  const double last = static_cast<double>(fb.field_book_records.bound());
  if (in.eof()) {
    report_stop(k, 1, "ファイルが空です");
  } else {
    for (;;) {
      const Sjis line = in.line();
      set_field_book_record(fb, w.field_book_count, line);
      k.pf.print(line, nl);
      if (in.eof()) break;
      if (w.field_book_count >= last) {
        report_stop(k, in.line_number() + 1, room_message(k));
        break;
      }
      set_field_book_count(w, w.field_book_count + 1);
    }
  }
  mark_field_book_saved(k);
  show_running_elevation(k);
}

// The data-collector conversions: a number that rounds to 0 or past the last item goes
// back, as Enter and Q do; a negative number or a word is asked again.
const Question kSdConversionMenu{.label = " 4:Yﾃﾞｰﾀ-->SDR3Pﾌｧｲﾙ  5:SDR3Pﾌｧｲﾙ計算 ",
                                 .topic = 258,
                                 .prompt = prompt_number,
                                 .low = 0,
                                 .enter = Question::Enter::Leaves,
                                 .commands = {"Q"}};

void sd_conversion_menu(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  for (;;) {
    pf.print(nl);
    const Answer item = ask_labelled(k, kSdConversionMenu, [&] {
      pf.print(" 1:Yﾃﾞｰﾀ-->SDﾌｧｲﾙ     2:SDﾌｧｲﾙ-->Yﾃﾞｰﾀ  3:SDﾌｧｲﾙ", nl);
      pf.print(kSdConversionMenu.label);
    });
    if (item.leaves()) go_to(Entry::RepeatLastProgram);
    w.menu_k = item.value;
    switch (static_cast<int>(std::min(6.0, menu_number(std::round(w.menu_k))))) {
      case 1:
        write_sd_file(k);
        return;
      case 2:
        read_sd_file(k);
      case 3:
        w.file_extension = ".SD";
        file_menu(k);
        continue;
      case 4:
        write_sdr3p_file(k);
        return;
      case 5:
        load_sdr3p_file(k);
        return;
      default:
        go_to(Entry::RepeatLastProgram);
    }
  }
}

}  // namespace kal
