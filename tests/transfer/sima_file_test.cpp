// The SIMA coordinate file: golden points, the parcel section walked from K.D, the
// reader with records of other programs, damaged files, the menu round trip and the
// command-line loads.
#include "transfer/sima_file.h"

#include <gtest/gtest.h>

#include "frame/frame.h"
#include "point_table_raw.h"
#include "points/job_fixture.h"
#include "points/point_file.h"

namespace kal {
namespace {

namespace fs = std::filesystem;
using test::JobProgram;

using test::kGolden;
using test::select_all;

TEST(Sima, WritesTheGoldenPoints) {
  JobProgram p;
  test::fixture_points(p);
  select_all(p.k, 3);
  std::string out = p.home.str() + "o.SIM";
  p.pf.files.open(out, FileMode::Output, 1);
  write_sima_points(p.k);
  p.pf.files.close({1});
  EXPECT_EQ(test::read_file(out), test::read_file(kGolden + "job.SIM"));
}

const std::string kLots =
    "D00, 7 ,PARCEL-A,宅地,\r\n"
    "B01, 1 ,A1,\r\n"
    "B01, 3 ,基準点1,\r\n"
    "B01, 40 ,12,\r\n"
    "B01, 1 ,A1,\r\n"
    "E00,\r\n"
    "E01, 1 ,A1, 3 ,基準点1, 40 ,12,\r\n"
    "E99,\r\n"
    "D99,\r\n"
    "\r\n"
    "\r\n"
    "OUTSIDE LINE\r\n"
    "D00, 9 ,PARCEL-B,畑,\r\n"
    "B01, 5 ,NOPE,\r\n"
    "B01, 3 ,基準点1,\r\n"
    "D99,\r\n";

const std::string kLotsWritten =
    "D00, 1 ,PARCEL-A,宅地,\r\n"
    "B01, 1 ,A1,\r\n"
    "B01, 3 ,基準点1,\r\n"
    "B01, 12 ,12,\r\n"
    "E00,\r\n"
    "E01, 1 ,A1, 3 ,基準点1, 12 ,12,\r\n"
    "E99,\r\n"
    // The empty rest of the "D99," line counts as the empty line read before the two
    // empty lines of K.D: both are dropped.
    "D99,\r\n"
    "OUTSIDE LINE\r\n"
    "D00, 2 ,PARCEL-B,畑,\r\n"
    "B01, 3 ,基準点1,\r\n"
    "D99,\r\n";

void lot_points(JobProgram& p) {
  test::fixture_points(p);
  p.set_point(12, " 12", 5, 5, 0, "");
  TableWrites::count(p.k.points.point_count, 12);
}

TEST(Sima, ParcelsAreRenumberedAndLookedUpByTrimmedNames) {
  JobProgram p;
  lot_points(p);
  std::string out = p.home.str() + "lots.SIM";
  p.pf.files.open(out, FileMode::Output, 1);
  ReadReport unresolved;
  write_sima_parcels(p.k, kLots, unresolved);
  p.pf.files.close({1});
  EXPECT_EQ(test::read_file(out), kLotsWritten);
  ASSERT_EQ(unresolved.notes.size(), 1u);
  EXPECT_NE(unresolved.notes[0].find("NOPE"), std::string::npos);
  std::string screen = test::sjis(p.backend.transcript());
  EXPECT_NE(screen.find(",PARCEL-A,宅地, A1 不具合あり修正します"), std::string::npos);
}

TEST(Sima, AParcelLeftOpenEndsAtTheNextParcelOrTheEndOfTheFile) {
  // The first block has no D99 (a break while it was recorded); a point named D99 ends
  // nothing; the last block runs to the end of the file. Each block is closed on its own.
  JobProgram p;
  lot_points(p);
  p.set_point(4, "D99", 7, 7, 0, "");
  std::string out = p.k.work.work_folder + "parcels.SIM";
  p.pf.files.recreate(out, 1);
  const std::string kd =
      "D00, 1 ,OPEN,,\r\n"
      "B01, 1 ,A1,\r\n"
      "D00, 2 ,NEXT,,\r\n"
      "B01, 4 ,D99,\r\n"
      "B01, 3 ,基準点1,\r\n"
      "D99,\r\n"
      "D00, 3 ,LAST,,\r\n"
      "B01, 12 ,12,\r\n";
  ReadReport unresolved;
  write_sima_parcels(p.k, kd, unresolved);
  p.pf.files.close({1});
  EXPECT_EQ(test::read_file(out),
            "D00, 1 ,OPEN,,\r\nB01, 1 ,A1,\r\nD99,\r\n"
            "D00, 2 ,NEXT,,\r\nB01, 4 ,D99,\r\nB01, 3 ,基準点1,\r\nD99,\r\n"
            "D00, 3 ,LAST,,\r\nB01, 12 ,12,\r\nD99,\r\n");
  EXPECT_TRUE(unresolved.notes.empty());
}

// A parcel's record is known by its code, its first field: a record of another kind whose
// later field spells "B01" is passed on as it stands, never taken for a boundary point
// (which named a point of the job, or none, under the parcel).
TEST(Sima, AParcelRecordIsKnownByItsFirstField) {
  JobProgram p;
  lot_points(p);
  std::string out = p.k.work.work_folder + "parcels.SIM";
  p.pf.files.recreate(out, 1);
  ReadReport unresolved;
  write_sima_parcels(p.k, "D00, 1 ,LOT,,\r\nB01, 1 ,A1,\r\nZ00,B01,NOPE,\r\nB01, 3 ,基準点1,\r\nD99,\r\n",
                     unresolved);
  p.pf.files.close({1});
  EXPECT_EQ(test::read_file(out),
            "D00, 1 ,LOT,,\r\nB01, 1 ,A1,\r\nZ00,B01,NOPE,\r\nB01, 3 ,基準点1,\r\nD99,\r\n");
  EXPECT_TRUE(unresolved.notes.empty());
}

// The parcel line through its table: the K.D head's text after its serial's comma under
// the new number; a head known by its first field whole (blanks about it aside, as the
// parcel file's reader knows it); a control byte brought into K.D from elsewhere written
// as "_" and told, never written into the record.
TEST(Sima, AParcelLineIsWrittenByItsTable) {
  struct Case {
    const char* head;
    const char* written;
    std::size_t told;
  };
  const Case cases[] = {
      {"D00, 3 ,LOT,1,", "D00, 1 ,LOT,1,", 0},
      {"D00,7", "D00, 1 ", 0},
      {" D00 , 3 ,LOT,1,", "D00, 1 ,LOT,1,", 0},
      {"D00, 3 ,L\tT,1,", "D00, 1 ,L_T,1,", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.head);
    JobProgram p;
    lot_points(p);
    std::string out = p.k.work.work_folder + "parcels.SIM";
    p.pf.files.recreate(out, 1);
    ReadReport unresolved;
    write_sima_parcels(p.k, std::string(c.head) + "\r\nD99,\r\n", unresolved);
    p.pf.files.close({1});
    EXPECT_EQ(test::read_file(out), std::string(c.written) + "\r\nD99,\r\n");
    EXPECT_EQ(unresolved.notes.size(), c.told);
  }
}

TEST(Sima, ReadsTheGoldenFile) {
  JobProgram p;
  p.k.work.point_index = 1;
  std::string kd = p.home.str() + "kd";
  p.pf.files.open(kd, FileMode::Append, 4);
  ReadReport report;
  read_sima_records(p.k, test::read_file(kGolden + "job.SIM"), report);
  p.pf.files.close();
  EXPECT_TRUE(report.notes.empty());
  EXPECT_EQ(p.k.work.point_index, 4);
  EXPECT_EQ(p.k.points.point_names[1], "A1");
  EXPECT_DOUBLE_EQ(p.k.points.point_x[1], -1234.56789);
  EXPECT_DOUBLE_EQ(p.k.points.point_y[1], 98765.4321);
  EXPECT_EQ(p.k.points.point_names[3], "基準点1");
  EXPECT_DOUBLE_EQ(p.k.points.point_x[3], 100.00005);
  // "12.3456" is read as a point file's figure, its digits extended by six zeros: the
  // double 12.3456, so the same figure from either file prints alike.
  EXPECT_EQ(p.k.points.point_z[3], 12.3456);
  EXPECT_EQ(test::read_file(kd), "");
}

struct SimaCase {
  const char* what;
  std::string bytes;
  std::vector<std::string> names;
  std::vector<double> x, y;
  std::string kd;    // lines appended to K.D
  const char* note;  // "" when read cleanly
};

TEST(Sima, ForeignAndDamagedFiles) {
  SimaCase cases[] = {
      {"H01 and I02: east before north",
       "H01,P1,20,10,1,\r\nI02,P2,40,30,2,\r\nI99,\r\n",
       {"P1", "P2"},
       {10, 30},
       {20, 40},
       "",
       ""},
      {"DC2 ends the file", "A01,1,P1,1,2,3,\r\n\x12\r\nA01,2,P2,1,2,3,\r\n", {"P1"}, {1}, {2}, "", ""},
      {"no trailing comma, the file ends after a value: cut short, as there is no A99",
       "A01,1,P1,1,2,3\r\nA01,2,P2,4,5,6",
       {"P1", "P2"},
       {1, 4},
       {2, 5},
       "",
       " 3行目: 終わりの印がありません"},
      {"parcels after A99",
       "A00,\r\nA01,1,P1,1,2,3,\r\nA99,\r\nD00, 1 ,X,Y,\r\nD99,\r\n",
       {"P1"},
       {1},
       {2},
       "D00, 1 ,X,Y,\r\nD99,\r\n",
       ""},
      {"parcels after I99 without its comma",
       "I02,P1,2,1,0,\r\nI99\r\nD00, 1 ,X,Y,\r\n",
       {"P1"},
       {1},
       {2},
       "D00, 1 ,X,Y,\r\n",
       ""},
      {"unknown record codes are passed over",
       "Z00,what,\r\nA01,1,P1,1,2,3,\r\nA99,\r\n",
       {"P1"},
       {1},
       {2},
       "",
       ""},
      {"LF instead of CR LF",
       "A01,1,P1,1,2,3,\nA01,2,P2,4,5,6,\nA99,\n",
       {"P1", "P2"},
       {1, 4},
       {2, 5},
       "",
       ""},
      {"cut short inside a record",
       "A01,1,P1,1,2,3,\r\nA01,2,P2,4",
       {"P1", "P2"},
       {1, 4},
       {2, 0},
       "",
       " 2行目"},
      {"a name with a colon from another program: the fields are split at commas only",
       "A01,    1 ,P:1             ,     100.000000 ,     200.000000 ,      1.0000 ,\r\n"
       "A01,2,:,4,5,6,\r\nA99,\r\n",
       {"P:1", ":"},
       {100, 4},
       {200, 5},
       "",
       ""},
      {"a missing field", "A01,1,P1,1,2\r\nA01,2,P2,4,5,6,\r\n", {"P1", "P2"}, {1, 4}, {2, 5}, "", " 1行目"},
      {"no name at all", "A01\r\nA01,2,P2,4,5,6,\r\n", {"P2"}, {4}, {5}, "", " 1行目"},
      {"a bad number", "A01,1,P1,1x,2,3,\r\n", {"P1"}, {1}, {2}, "", " 1行目"},
      // A record is known by its code, the first field of its line: a job named after a
      // record code is the header's name, a point so named is a point.
      {"a job named A99",
       "G00,1,A99,\r\nA00,\r\nA01,1,P1,1,2,3,\r\nA01,2,P2,4,5,6,\r\nA99,\r\n",
       {"P1", "P2"},
       {1, 4},
       {2, 5},
       "",
       ""},
      {"a job named I99", "G00,1,I99,\r\nA00,\r\nA01,1,P1,1,2,3,\r\nA99,\r\n", {"P1"}, {1}, {2}, "", ""},
      {"a job named H01", "G00,1,H01,\r\nA00,\r\nA01,1,P1,1,2,3,\r\nA99,\r\n", {"P1"}, {1}, {2}, "", ""},
      {"a job named I02", "G00,1,I02,\r\nA00,\r\nA01,1,P1,1,2,3,\r\nA99,\r\n", {"P1"}, {1}, {2}, "", ""},
      {"points named after codes",
       "A00,\r\nA01,1,A99,1,2,3,\r\nA01,2,H01,4,5,6,\r\nA01,3,I02,7,8,9,\r\nA99,\r\n",
       {"A99", "H01", "I02"},
       {1, 4, 7},
       {2, 5, 8},
       "",
       ""},
      {"a profile file named A99, ending at H99",
       "G00,02,A99,\r\nZ00,/  縦断面  /\r\nH00,,,\r\nH01,P1,20,10,1,1,\r\nH99,\r\n",
       {"P1"},
       {10},
       {20},
       "",
       ""},
      {"point records after the end record are told, and kept with the parcel lines",
       "G00,1,X,\r\nA00,\r\nA99,\r\nA01,1,P1,1,2,3,\r\n",
       {},
       {},
       {},
       "A01,1,P1,1,2,3,\r\n",
       " 4行目: 点の終わり A99 の後の点の記録は点として読みませんでした"},
      {"Ctrl+Z in the middle",
       "A01,1,P1,1,2,3,\x1a\r\nA01,2,P2,4,5,6,\r\n",
       {"P1", "P2"},
       {1, 4},
       {2, 5},
       "",
       " 1行目"},
  };
  for (const SimaCase& c : cases) {
    JobProgram p;
    p.k.work.point_index = 1;
    std::string kd = p.home.str() + "kd";
    p.pf.files.open(kd, FileMode::Append, 4);
    ReadReport report;
    read_sima_records(p.k, c.bytes, report);
    p.pf.files.close();
    ASSERT_EQ(p.k.work.point_index, static_cast<double>(c.names.size() + 1)) << c.what;
    for (std::size_t i = 0; i < c.names.size(); ++i) {
      long n = static_cast<long>(i) + 1;
      EXPECT_EQ(p.k.points.point_names[n], c.names[i]) << c.what;
      EXPECT_EQ(p.k.points.point_x[n], c.x[i]) << c.what;
      EXPECT_EQ(p.k.points.point_y[n], c.y[i]) << c.what;
    }
    EXPECT_EQ(test::read_file(kd), c.kd) << c.what;
    if (*c.note == 0) {
      EXPECT_TRUE(report.notes.empty()) << c.what << ": " << (report.notes.empty() ? "" : report.notes[0]);
    } else {
      ASSERT_FALSE(report.notes.empty()) << c.what;
      EXPECT_EQ(report.notes[0].substr(0, std::string(c.note).size()), c.note) << c.what;
    }
  }
}

TEST(Sima, MenuWritesWithParcelsAndReadsBackInPlace) {
  test::TempDir dir;
  std::string sim = dir.str() + "lots.SIM";
  {
    JobProgram p({"answer 1", "dialog " + sim, "answer"});
    lot_points(p);
    p.add_vertex(1, "A1", 9, 1);
    p.add_vertex(3, "基準点1", 2, 4);
    p.k.lines.line_count_saved = 2;
    test::write_file(p.k.work.work_folder + "K.D", kLots);
    test::write_file(p.k.work.work_folder + "K.csv", "csv bytes\r\n");
    EXPECT_EQ(p.run([&] { sima_file_menu(p.k); }), Entry::Program);
    EXPECT_EQ(p.jump_arg, 5);
    std::string text = test::read_file(sim);
    EXPECT_EQ(text.substr(0, 16), "G00,1,lots,\r\nA00");
    EXPECT_NE(text.find("A99,\r\n" + kLotsWritten), std::string::npos);
    EXPECT_EQ(test::read_file(dir.str() + "lots.csv"), "csv bytes\r\n");
    EXPECT_TRUE(fs::exists(dir.str() + "lots.SEN"));
    EXPECT_NE(test::sjis(p.backend.transcript()).find("NOPE"), std::string::npos);
  }
  {
    // 1.1: points only, the line file too; 2 would ask for points.
    JobProgram p({"answer 1.1", "dialog " + dir.str() + "pts.SIM"});
    lot_points(p);
    test::write_file(p.k.work.work_folder + "K.D", kLots);
    p.run([&] { sima_file_menu(p.k); });
    std::string text = test::read_file(dir.str() + "pts.SIM");
    EXPECT_EQ(text.substr(text.size() - 6), "A99,\r\n");
    EXPECT_TRUE(fs::exists(dir.str() + "pts.SEN"));
  }
  // The job in memory was never saved: the read in place asks first, and is told to go on
  // without saving.
  JobProgram q({"answer 3", "msgbox cancel", "msgbox ok", "dialog " + sim});
  q.set_point(20, "OLD", 1, 1, 1, "");
  TableWrites::count(q.k.points.point_count, 20);
  test::write_file(q.k.work.work_folder + "K.D", "OLD PARCELS\r\n");
  EXPECT_EQ(q.run([&] { sima_file_menu(q.k); }), Entry::AfterPointFileRead);
  EXPECT_EQ(q.k.points.point_count, 12);
  EXPECT_EQ(q.k.points.point_names[20], " 20");
  EXPECT_EQ(q.k.points.point_names[3], "基準点1");
  EXPECT_EQ(q.k.points.point_names[12], "12");
  EXPECT_EQ(q.k.lines.line_file_loaded, 1);
  EXPECT_EQ(q.k.lines.line_vertex_count, 2);
  EXPECT_EQ(q.k.lines.line_vertex_layer[2], 4);
  EXPECT_EQ(test::read_file(q.k.work.work_folder + "K.D"), kLotsWritten);
  EXPECT_EQ(test::read_file(q.k.work.work_folder + "K.csv"), "csv bytes\r\n");
  EXPECT_EQ(q.k.settings.ZA, "lots");
}

TEST(Sima, ARefusedSaveLeavesTheSimaAndLineFilesAsTheyWere) {
  // A coordinate too long for its field refuses the save before anything is written:
  // the old .SIM and its .SEN stay byte for byte.
  test::TempDir dir;
  std::string sim = dir.str() + "job.SIM", sen = dir.str() + "job.SEN";
  test::write_file(sim, "OLD SIM\r\n");
  test::write_file(sen, "*OLD SEN\r\n\x03\r\n");
  JobProgram p({"answer 1.1", "dialog " + sim, "answer"});
  p.set_point(1, "K1", 10, 20, 30, "");
  p.set_point(2, "BIG", 123456789.5, 2, 200, "");
  TableWrites::count(p.k.points.point_count, 2);
  EXPECT_EQ(p.run([&] { sima_file_menu(p.k); }), Entry::FinishComputation);
  p.pf.files.close_all();
  EXPECT_EQ(test::read_file(sim), "OLD SIM\r\n");
  EXPECT_EQ(test::read_file(sen), "*OLD SEN\r\n\x03\r\n");
  EXPECT_NE(test::sjis(p.backend.transcript()).find(" BIG "), std::string::npos);
}

// A SIMA name is a field: blanks and colons inside it read back, a comma would end it
// (also just after half a character, which is written "_"); a name of zeros only reads
// back as written; a point of no name is saved under its number as in a point file.
TEST(Sima, NamesThatWouldNotReadBackAreSavedUnderNamesThatDo) {
  const std::vector<std::string> names = {"NO 5",    "0",       "",   "A,B",     "K:1",
                                          "A\x82 B", "A\x82,B", "00", "\x81\x40"};
  const std::vector<std::string> written = {"NO 5", "0", "3", "A_B", "K:1", "A_ B", "A__B", "00", "9"};
  test::TempDir dir;
  const std::string sim = dir.str() + "names.SIM";
  JobProgram p({"answer 1.1", "dialog " + sim, "answer"});
  test::set_named_points(p, names);
  EXPECT_EQ(p.run([&] { sima_file_menu(p.k); }), Entry::Program);
  const std::string screen = test::sjis(p.backend.transcript());
  EXPECT_NE(screen.find(std::string("A,B → A_B")), std::string::npos);
  EXPECT_EQ(screen.find(std::string("K:1 →")), std::string::npos);
  EXPECT_EQ(screen.find(std::string(" 0 →")), std::string::npos) << test::utf8(screen);
  EXPECT_NE(screen.find(std::string("(名前なし) → 3")), std::string::npos) << test::utf8(screen);
  JobProgram q;
  q.k.work.point_index = 1;
  q.pf.files.open(q.home.str() + "kd", FileMode::Append, 4);
  ReadReport report;
  read_sima_records(q.k, test::read_file(sim), report);
  q.pf.files.close();
  ASSERT_EQ(q.k.work.point_index, static_cast<double>(written.size() + 1));
  test::expect_named_points(q, written);
}

// The job's name is the head record's third field: one holding a comma is written with
// "_" for it, as a point's name is, and said; the file reads back with every point and
// nothing to tell (the comma would have split the record into a fourth field "A01").
TEST(Sima, AJobNameWithACommaIsWrittenIntoTheHeadRecordAsItsOwnField) {
  test::TempDir dir;
  const std::string sim = dir.str() + test::utf8("現場,A01.SIM");
  JobProgram p({"answer 1.1", "dialog " + sim, "answer"});
  test::set_named_points(p, {"P1", "P2"});
  EXPECT_EQ(p.run([&] { sima_file_menu(p.k); }), Entry::Program);
  const std::string text = test::read_file(sim);
  EXPECT_EQ(text.substr(0, text.find("A00,")), "G00,1,現場_A01,\r\n") << test::utf8(text);
  EXPECT_TRUE(test::contains(test::sjis(p.backend.transcript()),
                             " 仕事名 現場,A01 は区切りや制御の文字を含むので 現場_A01 にしました"))
      << p.backend.transcript();
  JobProgram q;
  q.k.work.point_index = 1;
  q.pf.files.open(q.home.str() + "kd", FileMode::Append, 4);
  ReadReport report;
  read_sima_records(q.k, text, report);
  q.pf.files.close();
  EXPECT_TRUE(report.notes.empty()) << test::utf8(report.notes.front());
  ASSERT_EQ(q.k.work.point_index, 3);
  test::expect_named_points(q, {"P1", "P2"});
}

TEST(Sima, AppendReadKeepsTheJob) {
  test::TempDir dir;
  std::string sim = dir.str() + "more.SIM";
  test::write_file(sim, "G00,1,more,\r\nA00,\r\nA01,1,M1,1,2,3,\r\nA99,\r\nD00, 1 ,M,Y,\r\nD99,\r\n");
  JobProgram p({"answer 4", "dialog " + sim});
  test::fixture_points(p);
  p.k.settings.ZA = "JOB";
  p.k.lines.line_file_loaded = 1;
  test::write_file(p.k.work.work_folder + "K.D", "D00, 1 ,OWN,Y,\r\nD99,\r\n");
  EXPECT_EQ(p.run([&] { sima_file_menu(p.k); }), Entry::AfterPointFileRead);
  EXPECT_EQ(p.k.points.point_count, 4);
  EXPECT_EQ(p.k.points.point_names[4], "M1");
  EXPECT_EQ(p.k.settings.ZA, "JOB");
  EXPECT_EQ(p.k.lines.line_file_loaded, 0);
  EXPECT_EQ(test::read_file(p.k.work.work_folder + "K.D"),
            "D00, 1 ,OWN,Y,\r\nD99,\r\nD00, 1 ,M,Y,\r\nD99,\r\n");
}

// An appended file's parcel records name its points under their new numbers: a name
// holding a comma and a figure is a name, its figure no number to move, and the numbers
// after it move all the same.
TEST(Sima, AppendedParcelRecordsWhoseNamesHoldCommasNameTheFilesPoints) {
  test::TempDir dir;
  std::string sim = dir.str() + "more.SIM";
  test::write_file(sim,
                   "G00,1,more,\r\nA00,\r\nA01,1,Q,1,2,3,\r\nA01,2,R,4,5,6,\r\nA01,3,S,7,8,9,\r\nA99,\r\n"
                   "D00, 1 ,M,Y,\r\nB01, 2 ,R,\r\nB01, 1 ,X,1,\r\nE00,\r\nE01, 1 ,X,1, 2 ,R, 3 ,S,\r\n"
                   "E01, 2 ,R, 3 ,S,1, 1 ,Q,\r\nE99,\r\nD99,\r\n");
  // (The boundary to X,1, a point neither the file nor the job holds, is told.)
  JobProgram p({"answer 4", "dialog " + sim, "answer"});
  test::set_named_points(p, {"O1", "R", "O3"});
  test::write_file(p.k.work.work_folder + "K.D", "");
  p.run([&] { sima_file_menu(p.k); });
  EXPECT_EQ(test::read_file(p.k.work.work_folder + "K.D"),
            "D00, 1 ,M,Y,\r\nB01, 5 ,R,\r\nB01, 4 ,X,1,\r\nE00,\r\nE01, 4 ,X,1, 5 ,R, 6 ,S,\r\n"
            "E01, 5 ,R, 6 ,S,1, 4 ,Q,\r\nE99,\r\nD99,\r\n");
}

TEST(Sima, CancelGoesBackToTheCoordinateMenu) {
  // The read in place first asks about the job's points, never saved here; going on
  // without saving leads to the dialog.
  const std::vector<std::string> scripts[] = {{"answer 1", "dialog cancel"},
                                              {"answer 3", "msgbox cancel", "msgbox ok", "dialog cancel"}};
  for (const std::vector<std::string>& script : scripts) {
    JobProgram p(script);
    test::fixture_points(p);
    EXPECT_EQ(p.run([&] { sima_file_menu(p.k); }), Entry::Program);
    EXPECT_EQ(p.k.points.point_count, 3);
  }
}

// A point file or a SIMA file named on the command line is loaded at start.
TEST(JobFileSession, CommandLineLoads) {
  for (const char* file : {"job.PRN", "job.SIM"}) {
    test::TempDir home;
    fs::path dir = home.path() / "jobs.2026";
    test::write_file(dir / file, test::read_file(kGolden + file));
    test::write_file(dir / "job.SEN", test::read_file(kGolden + "job.SEN"));
    test::SessionResult r = test::run_session({}, home, home.path(), {(dir / file).string()});
    EXPECT_EQ(r.status, 0) << file << r.stderr_text;
    EXPECT_NE(r.screen.find("仕事名 =job"), std::string::npos) << file;
    EXPECT_NE(r.screen.find("(3/9999)"), std::string::npos) << file << r.screen;
    EXPECT_NE(r.screen.find("[SEN= 2 / 19998 ] 1"), std::string::npos) << file;
  }
}

// Loaded from the command line, saved again through the coordinate-management menu:
// the point file, its line file and the SIMA file come out as the golden files.
TEST(JobFileSession, SavedThroughTheMenusAsLoaded) {
  test::TempDir home;
  fs::path dir = home.path() / "jobs";
  test::write_file(dir / "job.PRN", test::read_file(kGolden + "job.PRN"));
  test::write_file(dir / "job.SEN", test::read_file(kGolden + "job.SEN"));
  std::string out = (dir / "out").string();
  test::SessionResult r = test::run_session({"answer 5", "answer 4", "answer 1", "dialog " + out + ".PRN",
                                             "answer 5", "answer 5", "answer 1.1", "dialog " + out + ".SIM"},
                                            home, home.path(), {(dir / "job.PRN").string()});
  EXPECT_EQ(r.status, 0) << r.stderr_text;
  EXPECT_EQ(test::read_file(out + ".PRN"), test::read_file(kGolden + "job.PRN"));
  EXPECT_EQ(test::read_file(out + ".SEN"), test::read_file(kGolden + "job.SEN"));
  std::string sim = test::read_file(out + ".SIM"), golden = test::read_file(kGolden + "job.SIM");
  EXPECT_EQ(sim.substr(0, 13), "G00,1,out,\r\nA");
  // The points came from the point file, to 4 decimals.
  golden.replace(golden.find("-1234.567890"), 12, "-1234.567900");
  golden.replace(golden.find("100.000050"), 10, "100.000100");
  EXPECT_EQ(sim.substr(sim.find("A00,")), golden.substr(golden.find("A00,")));
}

}  // namespace
}  // namespace kal
