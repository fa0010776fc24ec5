// The end-of-computation point and its result menu, the results print-out, the local
// frame, the observation record and the print-column heading.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "frame/frame.h"
#include "platform/number_text.h"
#include "point_table_raw.h"
#include "points/target_height.h"
#include "results/finish.h"
#include "results/results.h"
#include "support/program.h"

namespace kal {
namespace {

namespace fs = std::filesystem;

std::unique_ptr<test::TestProgram> program(std::vector<std::string> script) {
  auto p = test::configured_program(std::move(script), 10);
  Kalvori& k = p->k;
  k.settings.ZD = 2;
  k.settings.ZA = "JOB";
  k.work.print_font_name = "ＭＳ 明朝";
  k.work.pending_line_flushed = 1;
  return p;
}

fs::path work_file(const test::TestProgram& p, const char* name) { return p.home.path() / "work" / name; }

// Runs the end-of-computation point to the main menu; returns the answer handed on.
double finish(Kalvori& k) {
  try {
    finish_computation(k);
  } catch (const Jump& j) {
    EXPECT_EQ(j.to, Entry::MainMenu);
  } catch (const ProgramError& e) {
    ADD_FAILURE() << "error " << e.number << " at " << e.file << ":" << e.line;
  }
  return k.work.direction_angle;
}

// The observation fields keep their decimal point in its column: decimals beyond the
// width are dropped, and a number too wide loses its leading characters, which the user
// is told.
TEST(ObservationFields, DecimalPointInItsColumnAndWideValuesCut) {
  struct Case {
    double distance, vertical, horizontal, target, data_type;
    const char *slope, *vert, *horiz, *height;
    bool cut;
  };
  const Case cases[] = {
      {12.34567, 90, 180, 1.5555, 0, "  12.345", "  90.0000", " 180.0000", "  1.555", false},
      {12345.6789, 90, 45.302, 1.5, 0, "2345.678", "  90.0000", "  45.3020", "  1.500", true},
      {-1234.5, 90, 0, 1.5, 0, "1234.500", "  90.0000", "   0.0000", "  1.500", true},
      // A level record keeps seven characters of its distance, a traverse record eight.
      {0, 90, 0, 1.2345, 1, "  0.000", "  90.0000", "   0.0000", "  1.2345", false},
      {5, 90, 0, 1234.5, 1, "  5.000", "  90.0000", "   0.0000", "234.5000", true},
      {1234.5, 90, 0, 1.5, 2, "234.500", "  90.0000", "   0.0000", "  1.5000", true},
      {999.9994, 90, 0, 1.5, 2, "999.999", "  90.0000", "   0.0000", "  1.5000", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    auto p = program({});
    Work& w = p->k.work;
    w.drawing_scale = c.distance;
    w.char_size = c.vertical;
    w.sheet_origin_x = c.horizontal;
    w.target_height = c.target;
    w.field_book_data_type = c.data_type;
    format_observation_fields(p->k);
    EXPECT_EQ(w.slope_distance_text, c.slope);
    EXPECT_EQ(w.vertical_angle_text, c.vert);
    EXPECT_EQ(w.horizontal_angle_text, c.horiz);
    EXPECT_EQ(w.target_height_text, c.height);
    const std::string shown = test::sjis(p->backend.transcript());
    EXPECT_EQ(shown.find("記録の桁を超える") != std::string::npos, c.cut) << test::utf8(shown);
  }
}

TEST(ResultMenu, ShownOnlyForHundredBytesAndZdBelowThree) {
  struct Case {
    double zd;
    std::size_t bytes;
    bool menu;
  } cases[] = {{2, 99, false}, {2, 100, true}, {3, 500, false}, {4, 500, false}, {5, 100, true}};
  for (const Case& c : cases) {
    auto p = program({"answer"});
    Kalvori& k = p->k;
    k.settings.ZD = c.zd;
    k.work.direction_angle = 7;
    test::write_file(work_file(*p, "PRINTR.DAT"), std::string(c.bytes, 'x'));
    EXPECT_EQ(finish(k), 0);
    std::string t = test::sjis(p->backend.transcript());
    EXPECT_EQ(t.find(" 結果 1:ﾌﾟﾘﾝﾄ  2:ｴﾃﾞｨﾀ  3:保存  ENT:ﾊﾟｽ ") != std::string::npos, c.menu)
        << c.zd << " " << c.bytes;
    if (c.zd == 5) {
      EXPECT_EQ(k.settings.ZD, 2);
    }
    // A short file leaves the results file open for appending.
    EXPECT_EQ(k.pf.files.is_open(5), !c.menu && c.zd < 3);
  }
}

TEST(ResultMenu, LongFormContinueAndRoundedAnswers) {
  struct Case {
    const char* answer;
    double handed_on;
  } cases[] = {{"7", 7}, {"7.4", 7.4}, {"9", 9}, {"", 0}, {"6", -1}};
  for (const Case& c : cases) {
    std::vector<std::string> script = {std::string("answer ") + c.answer};
    if (c.handed_on < 0) {  // item 6 asks what to delete; 3 cancels and the menu comes back
      script.push_back("answer 3");
      script.push_back("answer 7");
    }
    auto p = program(script);
    Kalvori& k = p->k;
    k.work.calc_point_count = 2;
    test::write_file(work_file(*p, "PRINTR.DAT"), std::string(120, 'x'));
    double answer = finish(k);
    EXPECT_EQ(answer, c.handed_on < 0 ? 7 : c.handed_on) << c.answer;
    std::string t = test::sjis(p->backend.transcript());
    EXPECT_NE(t.find(" 1:ﾌﾟﾘﾝﾄ  2:ｴﾃﾞｨﾀ  3:保存  4:ﾌﾟﾛｯﾄ  5:①+④  6:計算削除"), std::string::npos);
    EXPECT_NE(t.find(" 7:継続   ENT:ﾊﾟｽ"), std::string::npos);
  }
}

// The short form, after a computation of one point, runs the long form's items too: 6
// asks what to delete (3 cancels it) and the menu comes back, as after the long form.
TEST(ResultMenu, ShortFormTakesTheDeletion) {
  auto p = program({"answer 6", "answer 3", "answer 7"});
  Kalvori& k = p->k;
  k.work.calc_point_count = 1;
  test::write_file(work_file(*p, "PRINTR.DAT"), std::string(120, 'x'));
  EXPECT_EQ(finish(k), 7);
  const std::string t = test::sjis(p->backend.transcript());
  const std::string asked = " 結果 1:ﾌﾟﾘﾝﾄ  2:ｴﾃﾞｨﾀ  3:保存  ENT:ﾊﾟｽ ? ";
  EXPECT_EQ(t.find(asked + "6\r\n 示された番号"), std::string::npos) << test::utf8(t);
  EXPECT_NE(t.find("結線削除"), std::string::npos) << test::utf8(t);
  // The menu came back after the cancelled deletion and took 7.
  EXPECT_NE(t.find(asked + "7\r\n"), std::string::npos) << test::utf8(t);
}

// A negative answer is no item (it was error 5): asked again with its reason, after either
// form; 7 and a number past the items go on.
TEST(ResultMenu, NegativeAnswerIsAskedAgain) {
  struct Case {
    double points;
    const char* refused;
    const char* then;
    double handed_on;
    const char* asked;
  } cases[] = {{2, "-1", "7", 7, " 7:継続   ENT:ﾊﾟｽ? "},
               {1, "-1", "9", 9, " 結果 1:ﾌﾟﾘﾝﾄ  2:ｴﾃﾞｨﾀ  3:保存  ENT:ﾊﾟｽ ? "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refused);
    auto p = program({std::string("answer ") + c.refused, std::string("answer ") + c.then});
    Kalvori& k = p->k;
    k.work.calc_point_count = c.points;
    test::write_file(work_file(*p, "PRINTR.DAT"), std::string(120, 'x'));
    EXPECT_EQ(finish(k), c.handed_on);
    const std::string t = test::sjis(p->backend.transcript());
    const std::string told =
        std::string(c.asked) + c.refused + "\r\n 示された番号を入れて下さい\r\n" + c.asked + c.then + "\r\n";
    EXPECT_NE(t.find(told), std::string::npos) << test::utf8(t);
    // Nothing was deleted.
    EXPECT_EQ(t.find("recycle.wav"), std::string::npos) << test::utf8(t);
  }
}

TEST(ResultMenu, EditorRunsOnTheResultsFileAndWaits) {
  auto p = program({"answer 2", "answer"});
  Kalvori& k = p->k;
  k.settings.VZ = "NOTEPAD.EXE";
  test::write_file(work_file(*p, "PRINTR.DAT"), std::string(120, 'x'));
  finish(k);
  std::string t = p->backend.transcript();
  // NOTEPAD.EXE is the editor of windows/programs.ini, given the results file whole.
  std::string expected = "\"" + work_file(*p, "PRINTR.DAT").string() + "\" (waited)";
  EXPECT_NE(t.find(expected), std::string::npos) << t;
  // The menu came back after the editor.
  std::size_t first = t.find("ENT:");
  EXPECT_NE(t.find("ENT:", first + 1), std::string::npos);
}

// 60 lines over two pages of 55 lines, the heading repeated on page 2.
TEST(ResultPrintOut, TwoPagesWithHeaderAndRepeatedHeading) {
  auto p = program(
      {"answer 1", "answer " + test::utf8("測量"), "answer", "answer", "answer", "print ok", "answer"});
  Kalvori& k = p->k;
  k.work.print_heading_line = "HEAD";
  std::string book;
  for (int i = 1; i <= 60; ++i) book += "LINE " + std::to_string(i) + "\r\n";
  test::write_file(work_file(*p, "PRINTR.DAT"), book);
  finish(k);
  // Margin CINT(78 / 11) = 7. The printable 277 mm hold 60 lines of 11 points at 1.2
  // times the size (46.57 in 0.1 mm), so a page holds 5 x INT((60 - 4) / 5) = 55 lines.
  std::string m(7, ' ');
  auto header = [&](const char* page) {
    return m + "  " + std::string("測量") + std::string(18, ' ') + "現場=" + "JOB" + std::string(19, ' ') +
           "(2026/01/01) Page" + page + "\r\n";
  };
  std::string expected = "\r\n" + header(" 1 ") + "\r\n";
  for (int i = 1; i <= 55; ++i) expected += m + "LINE " + std::to_string(i) + "\r\n";
  expected += "\x0C\r\n\r\n" + header(" 2 ") + "\r\n" + m + "HEAD\r\n";
  for (int i = 56; i <= 60; ++i) expected += m + "LINE " + std::to_string(i) + "\r\n";
  expected += "\x0C\r\n";
  EXPECT_EQ(test::read_file(work_file(*p, "P.D")), expected);
  EXPECT_EQ(p->backend.pages_printed(), 2u);
  EXPECT_EQ(k.work.report_title, std::string("測量"));
  std::string t = p->backend.transcript();
  EXPECT_NE(t.find("page 2\n  \n       "), std::string::npos) << t.substr(0, 400);
}

TEST(ResultPrintOut, BlockModeOneBreaksAtSeparatorsAndCancelPrintsNothing) {
  auto p = program({"answer 1", "answer", "answer 1", "answer", "print ok", "answer 1", "answer", "answer",
                    "answer", "print cancel", "answer"});
  Kalvori& k = p->k;
  k.work.report_title = "T";
  test::write_file(work_file(*p, "PRINTR.DAT"), "A=1\r\n_\r\nB=2\r\n" + std::string(100, 'x') + "\r\n_\r\n");
  finish(k);
  std::string d = test::read_file(work_file(*p, "P.D"));
  // Two pages: "_" ends the first; the last "_" adds nothing.
  std::size_t ff = 0, at = 0;
  while ((at = d.find("\x0C\r\n", at)) != std::string::npos) ++ff, at += 3;
  EXPECT_EQ(ff, 2u);
  EXPECT_EQ(p->backend.pages_printed(), 2u);
}

TEST(LocalFrame, ConvertAndOffset) {
  struct Case {
    double ox, oy, rot, radius, chainage, x, y, lx, ly;
  } cases[] = {
      {0, 0, 0, 0, 100, 10, 5, 110, 5},
      {0, 0, 90, 0, 100, 0, 10, 110, 0},
      {0, 0, 0, 0, 100, 0, 0, 100, 0},
      {0, 0, 0, 100, 0, 0, 90, M_PI * 100 * 90 / 180, 10},
      {0, 0, 0, -100, 0, 0, -110, M_PI * 100 * 90 / 180, 10},
  };
  for (const Case& c : cases) {
    test::TestProgram p;
    Work& w = p.k.work;
    w.local_origin_x = c.ox;
    w.local_origin_y = c.oy;
    w.local_rotation = c.rot;
    w.local_curve_radius = c.radius;
    w.local_chainage_offset = c.chainage;
    w.cur_x = c.x;
    w.cur_y = c.y;
    convert_to_local(p.k);
    EXPECT_NEAR(w.cur_x, c.lx, 1e-6) << c.x << "," << c.y;
    EXPECT_NEAR(w.cur_y, c.ly, 1e-6) << c.x << "," << c.y;
  }
  // "+" on a straight axis: local y 5 moves the point onto the axis and notes 5.
  test::TestProgram p;
  Work& w = p.k.work;
  w.local_mode = -1;
  w.cur_x = w.register_x = 10;
  w.cur_y = w.register_y = 5;
  convert_to_local(p.k);
  offset_point(p.k);
  EXPECT_NEAR(w.cur_x, 10, 1e-9);
  EXPECT_NEAR(w.cur_y, 0, 1e-9);
  EXPECT_NEAR(w.registration_offset, 5, 1e-9);
  // Global mode without ZE 4: nothing moves.
  w.local_mode = 1;
  w.cur_x = 3;
  w.registration_offset = 0;
  offset_point(p.k);
  EXPECT_EQ(w.cur_x, 3);
  EXPECT_EQ(w.registration_offset, 0);
}

TEST(ObservationRecord, StationThenReferencesWholeNumbers) {
  test::TestProgram p;
  Kalvori& k = p.k;
  Work& w = k.work;
  empty_field_book(k.fieldbook, 2000);
  w.drawing_scale = 123.4567;
  w.char_size = 90.1234;
  w.sheet_origin_x = 45.3;
  w.target_height = 1.5;
  const std::string obs = "' 123.456  90.1234  45.3000  1.500 ";
  const std::string station = "*ST1      BS1        1.450";
  struct Case {
    double first;
    const char* ref;
  } cases[] = {{12, " 12="}, {125, "125="}, {1234, "1234="}};
  for (const Case& c : cases) {
    w.station_record = station;
    w.obs_record_state = 0;
    set_field_book_count(w, 8);
    for (double n = c.first; n <= c.first + 1; ++n) {
      w.next_point_no = n;
      w.cur_name = "P" + std::to_string(static_cast<int>(n));
      w.registration_offset = 0;
      w.height_offset = 0;
      write_observation_record(k);
    }
    std::string name1 = "P" + std::to_string(static_cast<int>(c.first));
    std::string name2 = "P" + std::to_string(static_cast<int>(c.first) + 1);
    EXPECT_EQ(k.fieldbook.field_book_records.at(c.first), obs + (name1 + "         ").substr(0, 9) + station);
    EXPECT_EQ(k.fieldbook.field_book_records.at(c.first + 1),
              obs + (name2 + "         ").substr(0, 9) + c.ref);
    EXPECT_EQ(w.field_book_count, c.first + 1);
  }
  // The note of a "+" offset.
  w.registration_offset = 2.3456;
  w.height_offset = 0.5;
  w.cur_name = "LONGERNAME12";
  write_observation_record(k);
  EXPECT_EQ(k.fieldbook.field_book_records.at(1235), obs + "LONGERNAM" + "( 2.346/ .5)1234=");
  // A height offset typed as 0.2 is held in single precision (as a short answer is): the
  // note gives the figure typed, not the widened value's fifteen digits.
  w.registration_offset = 1.25;
  w.height_offset = static_cast<double>(0.2f);
  w.cur_name = "P9";
  w.next_point_no = 1236;
  write_observation_record(k);
  EXPECT_EQ(k.fieldbook.field_book_records.at(1236), obs + "P9       " + "( 1.25/ .2)1234=");
  // A value typed with more digits than single precision holds is a double: as it is.
  w.height_offset = 0.123456789;
  write_observation_record(k);
  EXPECT_EQ(k.fieldbook.field_book_records.at(1236), obs + "P9       " + "( 1.25/ .123456789)1234=");
}

TEST(PrintColumns, HeadingSegments) {
  struct Case {
    const char* title;
    double width;
    std::size_t before, after;
  } cases[] = {{"点番", 7, 3, 0},      {"点名", 10, 4, 2},   {"Ｘ", 12, 6, 4},   {"方向角", 12, 4, 2},
               {"水平距離", 10, 2, 0}, {"斜距離", 10, 3, 1}, {"点名.", 10, 4, 1}};
  for (const Case& c : cases) {
    std::string t = c.title;
    EXPECT_EQ(heading_segment(t, c.width), std::string(c.before, ' ') + t + std::string(c.after, ' '))
        << c.width;
  }
  // Width 9: two blanks and the first seven bytes; the lone lead byte becomes a blank.
  std::string d = "水平距離";
  EXPECT_EQ(heading_segment(d, 9), "  " + d.substr(0, 6) + " ");
  EXPECT_EQ(heading_segment(d, 8), " " + d.substr(0, 6) + " ");
}

TEST(PrintColumns, SelectionScreenSwitchesColumnsAndForcesHeights) {
  auto p = program({"answer " + test::utf8("点名"), "answer " + test::utf8("斜距離"),
                    "answer " + test::utf8("点名"), "answer X", "answer"});
  Kalvori& k = p->k;
  rename_point(k, 1, "ABCDEFGHIJKLMNOPQRST");  // 20 bytes: name columns 18 wide
  TableWrites::count(k.points.point_count, 1);
  k.work.reverse_traverse_print_mode = 3;
  k.work.menu_k = 4;
  k.pf.files.open(work_file(*p, "PRINTR.DAT").string(), FileMode::Output, 5);
  try {
    select_print_columns(k);
  } catch (const ProgramError& e) {
    FAIL() << "error " << e.number << " at " << e.file << ":" << e.line;
  }
  EXPECT_EQ(k.print_columns.print_column_widths.at(1), 18);
  EXPECT_EQ(k.print_columns.print_column_widths.at(17), 18);
  EXPECT_EQ(k.print_columns.print_column_flags.at(1), 1);   // switched twice
  EXPECT_EQ(k.print_columns.print_column_flags.at(13), 1);  // 斜距離
  EXPECT_EQ(k.print_columns.print_column_flags.at(17), -1);
  EXPECT_EQ(k.settings.VV, 90);
  EXPECT_EQ(k.settings.ZE, 3);
  EXPECT_EQ(k.work.heights_forced, 1);
  k.pf.files.close_all();
  EXPECT_EQ(test::read_file(work_file(*p, "PRINTR.DAT")), k.work.print_heading_line + "\r\n");
}

TEST(TargetHeight, AskedOnlyForTraverseDataWithHeightAndAngle) {
  struct Case {
    double type, ih;
    const char* vertical;
    std::vector<std::string> answers;
    double f;
    bool recorded = false;  // the sight goes into the field-book memory
  } cases[] = {{0, 1.5, "90", {"2.1"}, 2.1},
               {0, 1.5, "90", {"-"}, 1.23456},
               {0, 1.5, "90", {""}, 1.23456},
               {0, 1.5, "90", {"A", "2.1"}, 2.1},
               {0, 1.5, "90", {"A", ""}, 1.23456},
               {1, 1.5, "90", {"2"}, 1.23456},
               {0, 0, "90", {"2"}, 1.23456},
               {0, 1.5, "", {"2"}, 1.23456},
               // Seven columns, three places before the point: 999.999 and -99.999 fit.
               {0, 1.5, "90", {"1234.5", "999.999"}, 999.999, true},
               {0, 1.5, "90", {"-123.4", "-99.999"}, -99.999, true},
               {0, 1.5, "90", {"1234.5"}, 1234.5}};
  for (const Case& c : cases) {
    std::vector<std::string> script;
    for (const std::string& a : c.answers) script.push_back("answer " + a);
    auto p = program(script);
    Work& w = p->k.work;
    w.field_book_data_type = c.type;
    w.instrument_height = c.ih;
    w.vertical_answer = c.vertical;
    w.target_height = 1.23456;
    ask_target_height(p->k, c.recorded);
    EXPECT_DOUBLE_EQ(w.target_height, c.f) << c.answers[0];
    EXPECT_EQ(p->backend.transcript().find(test::utf8("バイトの欄に入りません")) != std::string::npos,
              c.recorded)
        << c.answers[0];
    // A letter for a number keeps f and is asked again, with the reason.
    EXPECT_EQ(p->backend.transcript().find(test::utf8(" 数値ではありません")) != std::string::npos,
              c.answers[0] == "A")
        << c.answers[0];
  }
}

}  // namespace
}  // namespace kal
