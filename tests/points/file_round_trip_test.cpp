// What the job's files hold comes back as it went: a job of names and values a surveyor
// can type (a colon, a comma, a blank, record codes, a word a database would take for no
// value, double-byte names, leading zeros, names a number might be taken for, zero and
// the widest values that fit) written in each kind of file of the point-name rule's list
// and read back in place, as after any read.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "area/area.h"
#include "area/lot_file.h"
#include "dxf/dxf_fixture.h"
#include "fieldbook/fieldbook.h"
#include "frame/frame.h"
#include "point_table_raw.h"
#include "points/duplicates.h"
#include "points/job_fixture.h"
#include "points/point_file_menu.h"
#include "points/point_list.h"
#include "points/point_lookup.h"
#include "points/point_name.h"
#include "points/point_ref.h"
#include "points/spreadsheet.h"
#include "results/finish.h"
#include "results/result_menu_items.h"
#include "results/results.h"
#include "transfer/sima_file.h"
#include "traverse/traverse.h"

namespace kal {
namespace {

using test::JobProgram;

struct TypedPoint {
  std::string name;
  double x, y, z;
  // The name after the round trip in each file kind: the typed name, or the one the
  // save told the user it writes instead; a name led by a digit 1 to 9 is held behind
  // one blank, as the default names are. Leading zeros stay.
  std::string in_point_file, in_sima, in_sheet;
};

const TypedPoint kTyped[] = {
    {"P:1", 100.25, 200.5, 1.5, "P:1", "P:1", "P:1"},
    {"P,1", 101.25, 10, 0, "P_1", "P_1", "P,1"},
    {"A B", -3.5, 4.75, -0.25, "A_B", "A B", "A B"},
    {"A99", -50, 5, 1.5, "A99", "A99", "A99"},
    {"NULL", 0, 0, 0, "NULL", "NULL", "NULL"},
    {"境界杭境界杭境界杭境界", 99999999.9999, -9999999.9999, -999999.9999, "境界杭境界杭境界杭境界",
     "境界杭境界杭境界杭境界", "境界杭境界杭境界杭境界"},
    {"0-1", 1, 2, 3, "0-1", "0-1", "0-1"},
    {"01-2", 4, 5, 6, "01-2", "01-2", "01-2"},
    {"1-2", 7, 8, 9, " 1-2", " 1-2", " 1-2"},
    {"007", 10, 11, 12, "007", "007", "007"},
    {"0A1", 0.0001, -0.0001, 0.0001, "0A1", "0A1", "0A1"},
    {"001", 20, 21, 22, "001", "001", "001"},
    {"0", 30, 31, 32, "0", "0", "0"},
    {"0.5", 40, 41, 42, "0.5", "0.5", "0.5"},
    {"12", 50, 51, 52, " 12", " 12", " 12"},
    {"012A", 60, 61, 62, "012A", "012A", "012A"},
    {"境界杭境界杭境界", 70, 71, 72, "境界杭境界杭境界", "境界杭境界杭境界", "境界杭境界杭境界"},
    {"ABCDEFGHIJKLM", 80, 81, 82, "ABCDEFGHIJKLM", "ABCDEFGHIJKLM", "ABCDEFGHIJKLM"},
};
constexpr long kCount = sizeof kTyped / sizeof kTyped[0];

// The text of each typed name in a DXF drawing (in the order above): the name as held, in
// full-width characters, a blank as the full-width blank.
const char* const kInDxf[] = {
    "Ｐ：１", "Ｐ，１",   "Ａ　Ｂ",   "Ａ９９",   "ＮＵＬＬ",         "境界杭境界杭境界杭境界",
    "０－１", "０１－２", "　１－２", "００７",   "０Ａ１",           "００１",
    "０",     "０．５",   "　１２",   "０１２Ａ", "境界杭境界杭境界", "ＡＢＣＤＥＦＧＨＩＪＫＬＭ"};
static_assert(std::size(kInDxf) == kCount);

// The job typed: every point joined to the next on layer 3; the point NULL has the code
// text "NULL" too, which marks no point for deletion.
void type_job(JobProgram& p) {
  for (long i = 1; i <= kCount; ++i) {
    const TypedPoint& t = kTyped[i - 1];
    p.set_point(i, t.name, t.x, t.y, t.z, t.name == "NULL" ? "NULL" : "");
    p.add_vertex(i, t.name, i == 1 ? 9 : 1, 3);
  }
  TableWrites::count(p.k.points.point_count, kCount);
}

// A parcel recorded on the typed points as the parcel prompt records it, with two of its
// triangles as the coordinate triangles record them (names as typed, commas included).
std::string parcel_of_typed_points() {
  std::string kd = "D00, 1 ,区画:1,宅地,\r\n";
  for (long i : {1, 2, 4, 5, 6, 8, 11, 12, 13, 14, 15, 16, 10})
    kd += "B01, " + std::to_string(i) + " ," + kTyped[i - 1].name + ",\r\n";
  kd += "E00,\r\n";
  for (const auto& t : {std::array<long, 3>{1, 2, 4}, std::array<long, 3>{4, 5, 2}}) {
    kd += "E01,";
    for (long i : t) kd += " " + std::to_string(i) + " ," + kTyped[i - 1].name + ",";
    kd += "\r\n";
  }
  return kd + "E99,\r\nD99,\r\n";
}

// A saved point list (.DD) written as the result menu writes it from the typed job, and
// read back into the job with its points in the reverse order: each line's number now
// numbers another point, and the list picks the point of its name.
void point_list_round_trip() {
  test::TempDir dir;
  const std::string file = dir.str() + "list.DD";
  // The point list prompt's F reads a saved list; Enter ends the list.
  JobProgram p({"answer F", "dialog " + file, "answer"});
  auto set_typed = [&](long at, const TypedPoint& t) {
    p.set_point(at, held_name(t.name), t.x, t.y, t.z, "");
  };
  for (long i = 1; i <= kCount; ++i) set_typed(i, kTyped[i - 1]);
  TableWrites::count(p.k.points.point_count, kCount);
  std::string list;
  for (long i = 1; i <= kCount; ++i) list += result_point_list_line(p.k, static_cast<double>(i)) + "\r\n";
  test::write_file(file, list);
  for (long i = 1; i <= kCount; ++i) set_typed(kCount + 1 - i, kTyped[i - 1]);
  prompt_point_list(p.k);
  EXPECT_EQ(test::utf8(p.backend.transcript()).find("飛ばしました"), std::string::npos)
      << test::utf8(p.backend.transcript());
  ASSERT_EQ(p.k.work.selection_last, kCount - 1);
  for (long e = 0; e < kCount; ++e) EXPECT_EQ(p.k.points.point_selection[e], kCount - e) << kTyped[e].name;
}

// The land-survey table K.csv with every typed name in the parcel number's column and in
// the owner's, written by its menu and read back by it: each cell comes back as it was.
void survey_table_round_trip() {
  JobProgram p({"answer 3", "answer 2", "answer"});
  LotTables& a = survey_table_of(p);
  a.survey_table[0][0] = "ｸﾞﾗﾌｨｯｸ";
  for (long c = 1; c < 17; ++c) a.survey_table[c][3] = "項目" + std::to_string(c);
  for (long i = 1; i <= kCount; ++i) {
    a.survey_table[0][i + 3] = "*";
    a.survey_table[4][i + 3] = kTyped[i - 1].name;
    a.survey_table[11][i + 3] = kTyped[i - 1].name;
    a.survey_table[16][i + 3] = "aa" + std::to_string(i);
  }
  a.land_survey_row_count = kCount + 4;
  land_survey_menu(p.k);
  // Read by another session of the job.
  const auto q = test::survey_table_read_back(p);
  if (!q) return;
  const LotTables& b = q->k.lots;
  ASSERT_EQ(b.land_survey_row_count, kCount + 4) << test::utf8(q->backend.transcript());
  for (long i = 1; i <= kCount; ++i) {
    SCOPED_TRACE(kTyped[i - 1].name);
    EXPECT_EQ(b.survey_table[4][i + 3], a.survey_table[4][i + 3]);
    EXPECT_EQ(b.survey_table[11][i + 3], a.survey_table[11][i + 3]);
  }
}

// The names the field book's files are walked with: each the name of a station set up
// at the field book's prompt and of a sight taken from it, laid out in the records as
// the station set-up and the sight lay them out.
const char* const kBookNames[] = {
    "001", "007", "0", "0.5", "12", "012A", "01-2", "A B", "P,1", "P:1", "境界杭境界杭境界", "ABCDEFGHIJKLM"};

// The whole characters of `s` that fit in n bytes, padded with blanks to n (the field
// book's entry shortens a name so).
Sjis padded_to(const Sjis& s, std::size_t n) {
  const Sjis fit = left_whole_chars(s, static_cast<long>(n));
  return fit + Sjis(n - fit.size(), ' ');
}

// The field book of every name: a station of that name and a sight to it.
void type_book(Kalvori& k) {
  for (const char* name : kBookNames) {
    set_field_book_count(k.work, k.work.field_book_count + 1);
    set_field_book_record(k.fieldbook, k.work.field_book_count,
                          "*" + padded_to(name, 17) + padded_to("BS", 17) + padded_to("1.450", 7));
    set_field_book_count(k.work, k.work.field_book_count + 1);
    set_field_book_record(k.fieldbook, k.work.field_book_count,
                          "' 123.456  90.0000  45.3000  1.500 " + padded_to(name, 9));
    set_field_book_note(k.fieldbook, k.work.field_book_count, "N");
  }
}

// The names of the field book read back (`back`: the name a record read back holds, its
// index, whether a station), each checked against the name its record was written with
// (a sight's record holds the whole characters of 9 bytes of it): the same name, or the
// name the save told it writes instead, never a piece of a character.
void expect_book_names(const Kalvori& k, const std::string& told,
                       const std::function<Sjis(const Kalvori&, double, bool)>& back_at) {
  double at = 0;
  for (const char* name : kBookNames) {
    SCOPED_TRACE(name);
    for (const bool station : {true, false}) {
      at += 1;
      const Sjis held = sjis_trim(station ? Sjis(name) : left_whole_chars(name, 9));
      const Sjis back = back_at(k, at, station);
      if (back == held) continue;
      EXPECT_EQ(left_whole_chars(back, back.size()), back) << "a piece of a character";
      // The screen shows a piece of a character and the blank after it as "?".
      const Sjis shown = left_whole_chars(held + " ", held.size());
      const std::string line = " " + shown + (shown == held ? " → " : "?→ ") + back;
      const std::size_t at_line = told.find(line);
      // The told name ends its line.
      EXPECT_TRUE(at_line != std::string::npos && told.size() > at_line + line.size() &&
                  static_cast<unsigned char>(told[at_line + line.size()]) < 0x21)
          << "not told: " << test::utf8(held) << " → " << test::utf8(back) << "\n"
          << test::utf8(told);
    }
  }
}

// A name read back into the field book: the station's field of the layout a read gives
// (the short record's 9 characters, the long record's 17 for a longer name: one past 27
// characters), a sight's target.
Sjis book_name_at(const Kalvori& k, double at, bool station) {
  const Sjis& record = k.fieldbook.field_book_records.at(at);
  const bool long_station = station && sjis_trim(record).size() > 27;
  return sjis_trim(mid(record, station ? 2 : 36, long_station ? 17 : 9));
}

// The SD file written from the field book of every name and read back in its place.
void sd_file_round_trip() {
  test::TempDir dir;
  const std::string file = dir.str() + "book.SD";
  JobProgram p({"dialog " + file, "answer", "answer", "answer"});
  type_book(p.k);
  write_sd_file(p.k);
  const std::string told = test::sjis(p.backend.transcript());
  JobProgram q({"dialog " + file, "answer 1", "answer", "answer", "answer"});
  q.run([&] { read_sd_file(q.k); });
  ASSERT_EQ(q.k.work.field_book_count, 2.0 * std::size(kBookNames)) << test::utf8(q.backend.transcript());
  expect_book_names(q.k, told, book_name_at);
}

// The field-book file .Y written from the field book of every name and read back in its
// place: the records come back in their own layout.
void field_book_file_round_trip() {
  test::TempDir dir;
  JobProgram p({"answer", "answer", "answer"});
  type_book(p.k);
  p.k.work.file_path = dir.str() + "book.Y";
  write_field_book_file(p.k);
  const std::string told = test::sjis(p.backend.transcript());
  JobProgram q({"answer", "answer", "answer"});
  q.k.work.file_path = p.k.work.file_path;
  read_field_book_file(q.k);
  ASSERT_EQ(q.k.work.field_book_count, 2.0 * std::size(kBookNames)) << test::utf8(q.backend.transcript());
  expect_book_names(q.k, told, [](const Kalvori& k, double at, bool station) {
    return sjis_trim(mid(k.fieldbook.field_book_records.at(at), station ? 2 : 36, station ? 17 : 9));
  });
}

// The SDR3P file written from the field book of every name and loaded back as its lines:
// each station's name in its K01 line, each sight's target in its D27 line (the one
// after a station's K09 line is the station's backsight).
void sdr3p_file_round_trip() {
  test::TempDir dir;
  const std::string file = dir.str() + "book.S3P";
  JobProgram p({"dialog " + file, "answer", "answer", "answer"});
  type_book(p.k);
  write_sdr3p_file(p.k);
  const std::string told = test::sjis(p.backend.transcript());
  JobProgram q({"dialog " + file, "answer", "answer", "answer"});
  load_sdr3p_file(q.k);
  std::vector<Sjis> stations, targets;
  for (double i = 1; i <= q.k.work.field_book_count; ++i) {
    const Sjis& line = q.k.fieldbook.field_book_records.at(i);
    if (left(line, 3) == "K01") stations.push_back(sjis_trim(mid(line, 12, 9)));
    if (left(line, 3) == "D27" && left(q.k.fieldbook.field_book_records.at(i - 1), 3) != "K09")
      targets.push_back(sjis_trim(mid(line, 12, 8)));
  }
  ASSERT_EQ(stations.size(), std::size(kBookNames)) << test::utf8(q.backend.transcript());
  ASSERT_EQ(targets.size(), std::size(kBookNames));
  expect_book_names(q.k, told, [&](const Kalvori&, double at, bool station) {
    const auto n = static_cast<std::size_t>(at - 1) / 2;
    return station ? stations[n] : targets[n];
  });
}

// A DXF drawing of the typed job, its names plotted: the names are written and never read
// back (a DXF read names the points it makes itself). Each name's text is the name as
// held; plotted from the second byte on, a double-byte name loses its first character
// whole, never a piece of it.
void dxf_texts_written() {
  test::DxfProgram p;
  Work& w = p.k.work;
  for (long i = 1; i <= kCount; ++i) {
    const TypedPoint& t = kTyped[i - 1];
    p.set_point(i, held_name(t.name), t.x / 1000, t.y / 1000, t.z / 1000, "");
    p.k.points.point_selection[i - 1] = static_cast<std::int16_t>(i);
  }
  TableWrites::count(p.k.points.point_count, kCount);
  w.selection_last = kCount - 1;
  w.view_axis_ratio = 1;
  w.char_size = 2;
  w.plot_names_flag = 1;
  w.menu_k = 0;         // no elevations
  w.target_height = 0;  // no codes
  w.work_text_c = "0";
  w.work_text_h = "";
  w.dxf_mark_size = 1;
  w.plot_lines_mode = 0;
  w.plot_result_text = 1;
  w.additional_plot = 1;
  auto names = [&] {
    std::vector<std::string> texts;
    for (const test::DxfEntity& e : p.written([&] {
           write_dxf_plot(p.k);
           p.k.pf.files.close({6});
         }))
      if (e.text(8) == "点名") texts.push_back(e.text(1));
    return texts;
  };
  EXPECT_EQ(names(), std::vector<std::string>(std::begin(kInDxf), std::end(kInDxf)));
  w.plot_names_flag = 2;
  const std::vector<std::string> from_second = names();
  ASSERT_EQ(from_second.size(), std::size(kInDxf));
  EXPECT_EQ(from_second[5], "界杭境界杭境界杭境界");
  EXPECT_EQ(from_second[16], "界杭境界杭境界");
  EXPECT_EQ(from_second[14], "１２");
  EXPECT_EQ(from_second[9], "０７");
}

// A sight entered with each name, the field book's observation record written as the
// registration writes it: the record holds the name whole, or the name it was told it
// holds instead before the record was written (the record has 9 columns for it), never
// a piece of a character.
void observation_record_written() {
  JobProgram p;
  Kalvori& k = p.k;
  double at = 0;
  for (const char* name : kBookNames) {
    k.work.next_point_no = ++at;
    k.work.cur_name = name;
    k.work.obs_record_state = 1;
    k.work.station_reference = "  1=";
    write_observation_record(k);
  }
  const std::string told = test::sjis(p.backend.transcript());
  at = 0;
  for (const char* name : kBookNames) {
    SCOPED_TRACE(name);
    const Sjis& record = k.fieldbook.field_book_records.at(++at);
    EXPECT_EQ(record.substr(record.size() - 4), "  1=");
    const Sjis back = sjis_trim(mid(record, 36, 9));
    if (back == name) continue;
    EXPECT_EQ(left_whole_chars(back, back.size()), back) << "a piece of a character";
    const std::string line = std::string(" ") + name + " → " + back;
    const std::size_t at_line = told.find(line);
    // The told name ends its line.
    EXPECT_TRUE(at_line != std::string::npos && told.size() > at_line + line.size() &&
                static_cast<unsigned char>(told[at_line + line.size()]) < 0x21)
        << test::utf8(told);
  }
}

struct FileKind {
  const char* what;
  std::vector<std::string> save;  // the file menu's answers that save the job
  std::string file;
  std::function<void(Kalvori&)> menu;
  std::string TypedPoint::*comes_back;
  // Written and read back in one pass (the spreadsheet's sheet, left as it was written).
  bool one_pass = false;
};

TEST(FileRoundTrip, EveryTypedValueComesBackFromEachFileKind) {
  // The kinds of the name rule's list written and read here; the line file is written
  // and read with each of them, the parcel file within SIMA.
  const std::map<NameFile, FileKind> driven = {
      {NameFile::PointFile,
       {"point file",
        {"answer 1"},
        "job.PRN",
        [](Kalvori& k) { prn_file_menu(k); },
        &TypedPoint::in_point_file}},
      {NameFile::Sima,
       {"SIMA file with parcels",
        {"answer 1"},
        "job.SIM",
        [](Kalvori& k) { sima_file_menu(k); },
        &TypedPoint::in_sima}},
      {NameFile::Spreadsheet,
       {"spreadsheet pass",
        {},
        "",
        [](Kalvori& k) { input_points_by_spreadsheet(k); },
        &TypedPoint::in_sheet,
        true}},
  };
  const std::set<NameFile> with_another = {NameFile::LineFile, NameFile::ParcelFile};
  // The serial streams are sent and received by the instrument simulator
  // (SerialTransfer.Own*SendReceivedGivesEveryTypedPointBack), the SD coordinate records
  // too. Not yet in this table: the route files.
  const std::set<NameFile> not_here = {NameFile::SerialD, NameFile::SerialSima, NameFile::SdSend};
  // The kinds the program writes names to and never reads them back from: each name is
  // written as it is held (or as told before writing).
  const std::map<NameFile, std::function<void()>> written_only = {{NameFile::Dxf, dxf_texts_written}};
  // The kinds that give points back by name rather than as a job.
  const std::map<NameFile, std::function<void()>> by_name = {
      {NameFile::PointList, point_list_round_trip}, {NameFile::SurveyTable, survey_table_round_trip},
      {NameFile::SdFile, sd_file_round_trip},       {NameFile::FieldBook, field_book_file_round_trip},
      {NameFile::Sdr3p, sdr3p_file_round_trip},     {NameFile::Observation, observation_record_written}};
  for (const NameFileKind& listed : name_file_kinds()) {
    if (const auto written = written_only.find(listed.file);
        written != written_only.end() || !listed.read_back) {
      SCOPED_TRACE(listed.what);
      ASSERT_NE(written, written_only.end());
      EXPECT_FALSE(listed.read_back);
      written->second();
      continue;
    }
    if (const auto trip = by_name.find(listed.file); trip != by_name.end()) {
      SCOPED_TRACE(listed.what);
      trip->second();
      continue;
    }
    const auto found = driven.find(listed.file);
    if (found == driven.end()) {
      // A kind added to the rule's list is placed here.
      EXPECT_TRUE(with_another.contains(listed.file) || not_here.contains(listed.file)) << listed.what;
      continue;
    }
    const FileKind& kind = found->second;
    SCOPED_TRACE(kind.what);
    test::TempDir dir;
    const std::string file = dir.str() + kind.file;
    std::vector<std::string> script = kind.save;
    if (!kind.one_pass) script.insert(script.end(), {"dialog " + file, "answer"});
    auto p = std::make_unique<JobProgram>(script);
    type_job(*p);
    // A job with its lines, as read with its line file: the codes the sheet gives back
    // draw no lines of their own.
    if (kind.one_pass) p->k.lines.line_file_loaded = 1;
    test::write_file(p->k.work.work_folder + "K.D", parcel_of_typed_points());
    const Entry left = p->run([&] { kind.menu(p->k); });
    // Each renamed point is named on the screen with the name it is saved under.
    const std::string screen = test::sjis(p->backend.transcript());
    for (const TypedPoint& t : kTyped) {
      const std::string& back = t.*kind.comes_back;
      if (back != t.name && back.front() != ' ') {
        EXPECT_NE(screen.find(" " + t.name + " → " + back), std::string::npos) << t.name;
      }
    }
    if (kind.one_pass) {
      EXPECT_EQ(left, Entry::FinishComputation) << test::utf8(p->backend.transcript());
    } else {
      p = std::make_unique<JobProgram>(std::vector<std::string>{"answer 3", "dialog " + file});
      ASSERT_EQ(p->run([&] { kind.menu(p->k); }), Entry::AfterPointFileRead)
          << test::utf8(p->backend.transcript());
      p->run([&] { after_point_file_read(p->k); });
    }
    JobProgram& q = *p;
    const PointTable& t = q.k.points;
    ASSERT_EQ(t.point_count, kCount);
    EXPECT_EQ(test::utf8(q.backend.transcript()).find("読めない所"), std::string::npos);
    for (long i = 1; i <= kCount; ++i) {
      const TypedPoint& typed = kTyped[i - 1];
      SCOPED_TRACE(typed.name);
      EXPECT_EQ(t.point_names[i], typed.*kind.comes_back);
      // A value of up to seven digits is read in single precision, as any number text of
      // its length: it comes back within a millionth of its last decimal, and is written
      // again as the same text.
      for (const auto& [got, want] : {std::pair{t.point_x[i], typed.x}, std::pair{t.point_y[i], typed.y},
                                      std::pair{t.point_z[i], typed.z}})
        EXPECT_NEAR(got, want, 1e-10) << want;
      EXPECT_EQ(t.point_codes[i], typed.name == "NULL" ? "NULL" : "");
      // The line file's records come back on the same points.
      EXPECT_EQ(q.k.lines.line_vertex_point[i], i);
      // Each vertex's name is its point's name as the point comes back ("P,1" saved as
      // "P_1" in the point file is "P_1" in the line file too).
      EXPECT_EQ(sjis_trim(q.k.lines.line_vertex_name[i]), sjis_trim(typed.*kind.comes_back));
      EXPECT_EQ(q.k.lines.line_vertex_layer[i], 3);
    }
    EXPECT_EQ(q.k.lines.line_vertex_count, kCount);
    if (kind.comes_back != &TypedPoint::in_sima) continue;
    // The parcel comes back with every boundary point, under the names its points come
    // back with.
    const std::vector<LotBlock> lots = parse_lot_blocks(test::read_file(q.k.work.work_folder + "K.D"));
    ASSERT_EQ(lots.size(), 1u);
    EXPECT_EQ(lots[0].name, "区画:1");
    std::vector<std::string> boundary;
    for (const auto& b : lots[0].boundary) boundary.push_back(b.name + "@" + std::to_string(long(b.number)));
    EXPECT_EQ(boundary, (std::vector<std::string>{"P:1@1", "P_1@2", "A99@4", "NULL@5",
                                                  "境界杭境界杭境界杭境界@6", "01-2@8", "0A1@11", "001@12",
                                                  "0@13", "0.5@14", "12@15", "012A@16", "007@10"}));
    // The triangles too: "P,1" is written as its point record names it, so the fields of
    // the record stay where they are.
    const std::string sima = test::read_file(file);
    EXPECT_NE(sima.find("E01, 1 ,P:1, 2 ,P_1, 4 ,A99,\r\nE01, 4 ,A99, 5 ,NULL, 2 ,P_1,\r\n"),
              std::string::npos)
        << test::utf8(sima);
    std::vector<std::string> corners;
    for (const auto& t : lots[0].triangles)
      for (const auto& c : t) corners.push_back(c.name + "@" + std::to_string(long(c.number)));
    EXPECT_EQ(corners, (std::vector<std::string>{"P:1@1", "P_1@2", "A99@4", "A99@4", "NULL@5", "P_1@2"}));
  }
}

// ---- the lookups ----

// The typed job in the reverse order, each name held as the point input holds it: point
// kCount + 1 - i bears kTyped[i - 1]'s name, at X = its number and Z = 1000 + it.
long reversed_number(long i) { return kCount + 1 - i; }
void reversed_job(JobProgram& p) {
  for (long i = 1; i <= kCount; ++i) {
    const long n = reversed_number(i);
    p.set_point(n, held_name(kTyped[i - 1].name), static_cast<double>(n), 2.0 * static_cast<double>(n),
                1000.0 + static_cast<double>(n), "");
  }
  TableWrites::count(p.k.points.point_count, kCount);
}

// A name as it is typed at a point prompt: a whole number up to the last point is that
// point's number, so the point named by one is reached with the caret ("^12").
std::string typed_at_prompt(const std::string& name) {
  const bool number = held_behind_blank(name) && name.find_first_not_of("0123456789") == std::string::npos &&
                      std::stol(name) <= kCount;
  return number ? "^" + name : name;
}

// Each lookup road of the name rule, walked with every typed name: the road finds the
// point that bears the name, whatever its number.
void typed_answer_walk(const TypedPoint& t, long want) {
  JobProgram p;
  reversed_job(p);
  p.k.work.lookup_retry = 0;
  find_point_by_name(p.k, typed_at_prompt(t.name));
  EXPECT_EQ(p.k.work.cur_y, want) << p.backend.transcript();
}

// The registration of a computed point under the name: the search names the point of
// that name and proposes its number, which Enter takes.
void registration_walk(const TypedPoint& t, long want) {
  JobProgram p({"answer " + test::utf8(t.name), "answer"});
  reversed_job(p);
  Kalvori& k = p.k;
  k.settings.ZD = 2;
  k.work.name_prefix = "T.";
  k.work.next_point_no = kCount + 1;
  k.work.local_mode = 1;
  k.work.current_line_type = 9;
  k.work.current_layer = 1;
  reset_results_file(k);
  k.work.cur_x = 5;
  k.work.cur_y = 6;
  k.work.cur_z = 7;
  register_point(k);
  EXPECT_EQ(k.work.point_index, want) << p.backend.transcript();
  // The notice shows the name in 16 columns.
  EXPECT_NE(test::sjis(p.backend.transcript()).find(" ﾆ " + held_name(t.name).substr(0, 16)),
            std::string::npos)
      << p.backend.transcript();
}

// A name the field book records (a sight's target, a station) finds its point.
void field_book_walk(const TypedPoint& t, long want) {
  JobProgram p;
  reversed_job(p);
  p.k.work.work_text_d = t.name;
  find_point_for_record(p.k);
  EXPECT_EQ(p.k.work.last_point, want);
}

// The levelling run of the manual (BM1 at H 10.000 to the named point, P2 and BM2 at
// 11.004) with the heights imported onto the stored points: the named point takes its
// height. By hand: 10.000 + 1.532 - 0.874 = 10.658, then 10.270 and 11.007 observed at
// BM2, the 0.003 shared over three set-ups: 10.657. The run's records hold a name in 8
// bytes: a longer name is cut there and finds no point; and the job is given as a point
// file, which holds a name with a blank or a comma otherwise: the walk passes those over.
void levelling_walk(const TypedPoint& t, long want) {
  if (t.name.size() > 8 || point_file_name(held_name(t.name)) != written_name(held_name(t.name))) return;
  test::TempDir home;
  const std::string job = (home.path() / "job.PRN").string(), out = (home.path() / "out.PRN").string();
  JobProgram p;
  reversed_job(p);
  p.set_point(kCount + 1, "BM1", 0, 0, 10, "");
  p.set_point(kCount + 2, "P2", 0, 200, 0, "");
  p.set_point(kCount + 3, "BM2", 0, 300, 11.004, "");
  TableWrites::count(p.k.points.point_count, kCount + 3);
  std::string prn;
  for (long n = 1; n <= kCount + 3; ++n) {
    char line[128];
    std::snprintf(line, sizeof line, "%-16s %13.4f %13.4f %13.4f \r\n",
                  point_file_name(p.k.points.point_names[n]).c_str(), p.k.points.point_x[n],
                  p.k.points.point_y[n], p.k.points.point_z[n]);
    prn += line;
  }
  test::write_file(job, prn + "\x1a\r\n");
  auto r = test::run_session(
      {"answer 10",     "answer 1",     "answer",       "answer 3",     "answer 1",
       "answer BM1",    "answer",       "answer 1.532", "answer 0.874", "answer " + test::utf8(t.name),
       "answer P",      "answer 1.215", "answer 1.603", "answer P2",    "answer P",
       "answer 1.408",  "answer 0.671", "answer BM2",   "answer Q",     "answer 2",
       "answer 1",      "answer",       "answer 2",     "answer",       "answer",
       "answer",        "answer Q",     "answer 5",     "answer 4",     "answer 1",
       "dialog " + out, "answer"},
      home, home.path(), {job});
  ASSERT_EQ(r.status, 0) << test::utf8(r.transcript);
  const std::string saved = test::read_file(out);
  // The saved line of the named point (by its number: the save keeps the order).
  std::size_t at = 0;
  for (long n = 1; n < want; ++n) at = saved.find('\n', at) + 1;
  const std::string line = saved.substr(at, saved.find('\n', at) - at);
  EXPECT_NE(line.find("10.6570"), std::string::npos) << test::utf8(line) << test::utf8(r.transcript);
}

// A saved point list read where its numbers have moved: the round trip of the file kinds.
void point_list_walk(const TypedPoint&, long) {}

// A record's copy of its point's name (a vertex, a route slot, a parcel record) whose
// number is past the table or numbers another point finds the point of the name.
void record_walk(const TypedPoint& t, long want) {
  JobProgram p;
  reversed_job(p);
  for (const double number : {static_cast<double>(kCount + 5), static_cast<double>(kCount + 1 - want)}) {
    if (number == want) continue;
    EXPECT_EQ(held_point(p.k, {number, t.name}, Namesake::First), want) << number;
  }
}

// The duplicate edit's renaming of namesakes: a second point of the name, typed as it is
// written (no held blank), is renamed as a namesake of the first.
void namesakes_walk(const TypedPoint& t, long want) {
  JobProgram p({"answer 2"});
  reversed_job(p);
  p.set_point(kCount + 1, t.name, 1, 1, 1, "");
  TableWrites::count(p.k.points.point_count, kCount + 1);
  p.run([&] { edit_duplicate_points(p.k); });
  EXPECT_EQ(p.k.points.point_names[want], held_name(t.name));
  EXPECT_EQ(p.k.points.point_names[kCount + 1], "*" + held_name(t.name));
}

TEST(NameLookupWalk, EveryTypedNameIsFoundByEachLookupRoad) {
  const std::map<NameLookup, std::function<void(const TypedPoint&, long)>> walks = {
      {NameLookup::TypedAnswer, typed_answer_walk}, {NameLookup::Registration, registration_walk},
      {NameLookup::FieldBook, field_book_walk},     {NameLookup::LevellingRun, levelling_walk},
      {NameLookup::PointList, point_list_walk},     {NameLookup::Record, record_walk},
      {NameLookup::Namesakes, namesakes_walk}};
  for (const NameLookupRoad& road : name_lookup_roads()) {
    SCOPED_TRACE(road.what);
    const auto walk = walks.find(road.road);
    // A road added to the rule's list is walked here.
    ASSERT_NE(walk, walks.end());
    if (road.road == NameLookup::PointList) {
      point_list_round_trip();
      continue;
    }
    for (long i = 1; i <= kCount; ++i) {
      SCOPED_TRACE(kTyped[i - 1].name);
      walk->second(kTyped[i - 1], reversed_number(i));
    }
  }
}

}  // namespace
}  // namespace kal
