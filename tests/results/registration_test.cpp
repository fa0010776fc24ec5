// Registering computed points from a stub computation: the results file in each print
// mode against a golden file, the name and number prompts, the duplicate check and the
// commands, and the automatic names.
#include <gtest/gtest.h>

#include <filesystem>

#include "frame/frame.h"
#include "platform/number_text.h"
#include "point_table_raw.h"
#include "points/auto_names.h"
#include "results/finish.h"
#include "results/registration_fixture.h"
#include "results/results.h"
#include "support/program.h"

namespace kal {
namespace {

namespace fs = std::filesystem;

using Registration = test::RegistrationFixture;

// The stub computation: each point in turn becomes the point in hand and is registered.
struct Xyz {
  double x, y, z;
};
void register_points(Kalvori& k, std::initializer_list<Xyz> pts) {
  for (const Xyz& q : pts) {
    k.work.cur_x = q.x;
    k.work.cur_y = q.y;
    k.work.cur_z = q.z;
    register_point(k);
  }
}

TEST_F(Registration, ResultsFileInEveryPrintModeMatchesTheGoldenFile) {
  Kalvori& k = start({
      "answer P1",
      "answer",  // typed name, proposed number 1
      "answer",
      "answer",  // the offered P2
      "answer LONGNAME10",
      "answer",    // a name past the tabulation
      "answer P",  // print only
      "answer B1",
      "answer",
      "answer B2",
      "answer",
  });
  Work& w = k.work;
  // Simple lines.
  register_points(k, {{1234.5678, 5678.1234, 12.3456}, {-100.0005, 20, 0}, {1, 2, 0}, {5, 6, 0}});
  EXPECT_EQ(k.points.point_count, 3);
  EXPECT_EQ(k.points.point_names.at(3), "LONGNAME10");
  // ZD 1: registration prints only; store_point_at writes the name line first.
  k.settings.ZD = 1;
  register_points(k, {{7, 8, 0}});
  w.last_program = 2;
  w.point_index = 7;
  w.cur_name = "S7";
  w.cur_x = w.register_x = 10;
  w.cur_y = w.register_y = 20;
  store_point_at(k);
  EXPECT_EQ(k.points.point_count, 3);
  EXPECT_EQ(w.next_point_no, 8);
  // Reverse-traverse columns, standard layout, radial traverse.
  k.settings.ZD = 2;
  w.last_program = 1;
  w.reverse_traverse_print_mode = 2;
  w.menu_k = 5;
  w.print_line_count = 0;
  select_print_columns(k);
  register_points(k, {{100.12345, 200.5, 0}});
  register_points(k, {{110, 210, 0}});
  k.pf.fprint(5, w.result_line, nl);  // the traverse's print-out writes the later lines
  // Calculation-book columns 17 to 22, stored by number as the books do.
  w.reverse_traverse_print_mode = 0;
  w.calculation_print_mode = 2;
  w.print_each_point = 0;
  w.recorded_traverse_kind = 1;
  const double widths[] = {12, 12, 10, 10, 6, 10};
  for (int c = 0; c <= 22; ++c) k.print_columns.print_column_flags.at(c) = c >= 17 ? 1 : -1;
  for (int c = 17; c <= 22; ++c) k.print_columns.print_column_widths.at(c) = widths[c - 17];
  w.print_name_field = "C1";
  w.field_book_index = 3;
  set_field_book_note(k.fieldbook, 3, "95ABC");
  w.result_line = "R ";
  w.point_index = 10;
  w.cur_name = "C1";
  w.point_code_text = "95";
  w.cur_x = w.register_x = 1.23456;
  w.cur_y = w.register_y = -2.5;
  w.cur_z = 3.0005;
  store_point_at(k);

  EXPECT_EQ(results(),
            test::read_file(fs::path(KALVORI_TEST_DIR) / "results" / "golden" / "printr_modes.txt"));

  // The table, the computation's point list and the connection vertices.
  const char* names[] = {"", "P1", "P2", "LONGNAME10", "B1", "B2"};
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(k.points.point_names.at(i), names[i]);
  EXPECT_EQ(k.points.point_x.at(1), 1234.5678);
  EXPECT_EQ(k.points.point_z.at(1), 12.3456);
  EXPECT_EQ(k.points.point_codes.at(1), "90");
  EXPECT_EQ(k.points.point_names.at(10), "C1");
  EXPECT_EQ(k.points.point_count, 10);
  EXPECT_EQ(w.calc_point_count, 6);
  const int listed[] = {1, 2, 3, 4, 5, 10};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(k.points.calc_points.at(i), listed[i]);
  // Five registrations from the palette: a pen-up vertex at point_count, then the new one.
  EXPECT_EQ(k.lines.line_vertex_count, 10);
  EXPECT_EQ(k.lines.line_vertex_point.at(3), 1);
  EXPECT_EQ(k.lines.line_vertex_name.at(3), "P1");
  EXPECT_EQ(k.lines.line_vertex_point.at(4), 2);
  EXPECT_EQ(k.lines.line_vertex_name.at(4), "P2");
  EXPECT_EQ(k.lines.line_vertex_type.at(4), 9);
  EXPECT_EQ(k.lines.line_vertex_layer.at(4), 1);
  // A store plays "ding.wav" each time (five registrations and the book's store).
  std::string t = p->backend.transcript();
  std::size_t dings = 0;
  for (std::size_t at = t.find("sound ding.wav"); at != std::string::npos;
       at = t.find("sound ding.wav", at + 1))
    ++dings;
  EXPECT_EQ(dings, 6u);
}

TEST_F(Registration, NumberPromptAndDuplicateCheck) {
  struct Case {
    const char* what;
    std::vector<std::string> script;
    double stored_at;
    const char* name;
    bool number_prompt;
  } cases[] = {
      {"offered name takes the first free number", {"answer", "answer"}, 125, "T.7", true},
      {"a number answer is the default name", {"answer 125"}, 125, " 125", false},
      {"12 is the point named 12 (its default name)", {"answer 12"}, 12, " 12", false},
      {"^12 matches point 12", {"answer ^12"}, 12, " 12", false},
      {"the lowest of two equal names", {"answer DUP", "answer"}, 5, "DUP", true},
      {"bad numbers ask again",
       {"answer XX", "answer 1.5", "answer XX", "answer -3", "answer XX", "answer 10000", "answer XX",
        "answer 40"},
       40,
       "XX",
       true},
      {"a name at the number prompt", {"answer XX", "answer YY", "answer"}, 125, "YY", true},
      {"prefix lookup offers the next name", {"answer A=", "answer", "answer"}, 125, "A8", true},
  };
  for (const Case& c : cases) {
    Kalvori& k = start(c.script, 9999);
    for (int i = 1; i <= 124; ++i) CoordinateWrites::set(k.points.point_x, i, i);
    rename_point(k, 3, "A1");
    rename_point(k, 9, "A7");
    rename_point(k, 5, "DUP");
    rename_point(k, 9 + 20, "DUP");
    TableWrites::count(k.points.point_count, 124);
    k.work.next_point_no = 125;
    k.work.name_number = 6;
    register_points(k, {{1, 2, 0}});
    EXPECT_EQ(k.work.point_index, c.stored_at) << c.what;
    EXPECT_EQ(k.points.point_names.at(c.stored_at), c.name) << c.what;
    EXPECT_EQ(k.points.point_x.at(c.stored_at), 1) << c.what;
    EXPECT_EQ(k.work.next_point_no, c.stored_at + 1) << c.what;
    std::string screen = test::sjis(p->backend.transcript());
    EXPECT_EQ(screen.find("ﾃﾝﾊﾞﾝ=") != std::string::npos, c.number_prompt) << c.what;
  }
}

TEST_F(Registration, DuplicateLinesAndOutOfRangeMessage) {
  Kalvori& k = start({"answer DUP", "answer", "answer XX", "answer 1.5", "answer XX", "answer 7"});
  for (int i = 1; i <= 9; ++i) CoordinateWrites::set(k.points.point_x, i, i);
  rename_point(k, 5, "DUP");
  rename_point(k, 9, "DUP");
  TableWrites::count(k.points.point_count, 9);
  k.work.next_point_no = 10;
  register_points(k, {{1, 2, 0}});
  std::string t = test::sjis(p->backend.transcript());
  // "##### ﾆ &              & #######.### #######.### #####.### ｱﾘ"
  auto dup_line = [](const char* no, const char* x) {
    return std::string(no) + " ﾆ DUP" + std::string(13, ' ') + " " + x + " " + "      0.000" + " " +
           "    0.000" + " ｱﾘ";
  };
  EXPECT_NE(t.find(dup_line("    5", "      5.000")), std::string::npos) << t;
  EXPECT_NE(t.find(dup_line("    9", "      9.000")), std::string::npos);
  EXPECT_EQ(k.work.point_index, 5);
  register_points(k, {{3, 4, 0}});
  t = test::sjis(p->backend.transcript());
  EXPECT_NE(t.find("点番が許容範囲を超えています"), std::string::npos);
  EXPECT_NE(t.find("sound chord.wav"), std::string::npos);
  EXPECT_EQ(k.points.point_names.at(7), "XX");
}

// Every number of the table in use: the offered name would need the number after the
// last one, so the computation ends saying the table is full and no stored point is
// replaced; the name of a stored point still replaces that point.
TEST_F(Registration, FullTableEndsTheComputationWithoutReplacingAPoint) {
  struct Case {
    const char* what;
    std::vector<std::string> script;
    bool ended;
  } cases[] = {
      {"offered name and number", {"answer", "answer", "answer"}, true},
      {"number 20 + 1 typed", {"answer XX", "answer 21", "answer"}, true},
      {"a stored name", {"answer P7", "answer"}, false},
  };
  for (const Case& c : cases) {
    Kalvori& k = start(c.script, 20);
    for (int i = 1; i <= 20; ++i) {
      CoordinateWrites::set(k.points.point_x, i, i);
      rename_point(k, i, "P" + std::to_string(i));
    }
    TableWrites::count(k.points.point_count, 20);
    k.work.next_point_no = 20;
    bool ended = false;
    try {
      register_points(k, {{-1, -2, 0}});
    } catch (const Jump& j) {
      EXPECT_EQ(j.to, Entry::FinishComputation) << c.what;
      ended = true;
    }
    EXPECT_EQ(ended, c.ended) << c.what;
    const std::string t = test::sjis(p->backend.transcript());
    EXPECT_EQ(t.find(" 点の数が上限の 20 点に達したので、計算をここで終えました") != std::string::npos,
              c.ended)
        << c.what << t;
    EXPECT_EQ(t.find("点番が許容範囲を超えています"), std::string::npos) << c.what;
    for (int i = 1; i <= 20; ++i)
      EXPECT_EQ(k.points.point_x.at(i), i == 7 && !c.ended ? -1 : i) << c.what << i;
    EXPECT_EQ(k.points.point_count, 20) << c.what;
  }
}

TEST_F(Registration, QuitSkipsWithZd4AndAbandonsOtherwise) {
  Kalvori& k = start({"answer q"});
  k.settings.ZD = 4;
  register_points(k, {{1, 2, 3}});
  EXPECT_EQ(k.work.point_index, k.work.tiny_value);
  EXPECT_EQ(k.points.point_count, 0);
  EXPECT_EQ(k.work.cur_z, 3);

  Kalvori& k2 = start({"answer Q"});
  k2.work.cur_x = 1;
  try {
    register_point(k2);
    ADD_FAILURE() << "Q must leave the computation";
  } catch (const Jump& j) {
    EXPECT_EQ(j.to, Entry::FinishComputation);
  }
  EXPECT_EQ(k2.points.point_count, 0);
}

TEST_F(Registration, Zd3StoresWithoutPrintingAndZd1StoresNothing) {
  Kalvori& k = start({"answer N1", "answer"});
  k.settings.ZD = 3;
  register_points(k, {{1, 2, 3}});
  EXPECT_EQ(k.points.point_names.at(1), "N1");
  EXPECT_EQ(k.points.point_z.at(1), 3);
  EXPECT_EQ(k.work.cur_z, 0);
  k.settings.ZD = 1;
  register_points(k, {{4, 5, 0}});
  EXPECT_EQ(k.points.point_count, 1);
  EXPECT_EQ(k.work.next_point_no, 2);
  EXPECT_EQ(results(), std::string(15, ' ') + "X=      4.000  Y=      5.000\r\n");
}

TEST(AutomaticNames, NextNameFollowsTheLastName) {
  struct Case {
    const char* name;
    const char* next;
  } cases[] = {
      {"A12", "A13"},
      {"P-3", "P-4"},
      {"12", " 13"},
      {"1A", " 2"},
      {"12.5", " 12.6"},
      {"A1:2", "A2"},
      {"ABC", "Q.8"},
      {"0123", "Q.8"},
      {"A5 ", "A6"},
      {"ABCDEFGHIJKLMNOP123", "ABCDEFGHIJKLMNOP124"},
      {"N123456789", "N12345679"},  // more than 8 digits: the first 8 are kept
  };
  for (const Case& c : cases) {
    test::TestProgram p;
    Work& w = p.k.work;
    w.name_prefix = "Q.";
    w.name_number = 7;
    w.cur_name = c.name;
    split_point_name(p.k);
    next_point_name(p.k);
    EXPECT_EQ(w.cur_name, c.next) << c.name;
  }
}

TEST(AutomaticNames, StartNumber) {
  struct Case {
    const char* answer;
    double index;
    const char* then = "";  // the next answer: Enter, or Y where the number holds a point
  } cases[] = {{"", 4}, {"0", 4}, {"2", 2, "Y"}, {"4", 4}, {"20", 4}, {"X", 4}};
  for (const Case& c : cases) {
    // A word was the first free number; it is asked again, and Enter then takes that. So is
    // a number past the first free one (20), whose numbers between would be empty points. A
    // number over the job's points asks first; Y stores over them.
    auto p = test::configured_program({std::string("answer ") + c.answer, std::string("answer ") + c.then});
    Kalvori& k = p->k;
    CoordinateWrites::set(k.points.point_x, 3, 1);
    try {
      ask_start_number(k);
    } catch (const ProgramError& e) {
      FAIL() << "error " << e.number << " at " << e.file << ":" << e.line;
    }
    EXPECT_EQ(k.work.point_index, c.index) << c.answer;
    EXPECT_EQ(k.points.point_count, 3);
    EXPECT_NE(test::sjis(p->backend.transcript()).find("登録開始[L] No.  4 "), std::string::npos);
  }
}

}  // namespace
}  // namespace kal

namespace kal {
namespace {

// Points are stored from the start number on, one per number: a fraction, a negative or
// a number past the table (of 20) is no such number and is asked again with the reason;
// the next answer (point 2, stored over once the question that names it is answered Y) stands.
TEST(StartNumber, ANumberThatIsNoNumberOfTheTableIsAskedAgain) {
  for (const char* wrong : {"1.5", "-5", "21", "1E300"}) {
    auto p = test::configured_program({std::string("answer ") + wrong, "answer 2", "answer Y"});
    Kalvori& k = p->k;
    CoordinateWrites::set(k.points.point_x, 3, 1);
    ask_start_number(k);
    EXPECT_EQ(k.work.point_index, 2) << wrong;
    EXPECT_NE(test::sjis(p->backend.transcript())
                  .find(std::string(" ? ") + wrong +
                        "\r\n 点番号は 1 から 20 までの整数です\r\n登録開始[L] No.  4 "),
              std::string::npos)
        << wrong << test::utf8(test::sjis(p->backend.transcript()));
  }
}

TEST(StartNumber, LChoosesInTheBrowserFromTheFirstFreeNumber) {
  // The browser opens at 4 (after the three points); one step up takes point 3, stored over
  // once the question that names it is answered Y. One step down takes 5, past the first
  // free number: refused with the reason as a typed 5 is, and asked again (Enter then
  // takes 4).
  struct Case {
    std::vector<std::string> script;
    double index;
    bool refused;
  } cases[] = {
      {{"answer l", "key Up", "key Enter", "answer Y"}, 3, false},
      {{"answer l", "key Down", "key Enter", "answer"}, 4, true},
  };
  for (const Case& c : cases) {
    auto p = test::configured_program(c.script);
    Kalvori& k = p->k;
    CoordinateWrites::set(k.points.point_x, 3, 1);
    ask_start_number(k);
    EXPECT_EQ(k.work.point_index, c.index);
    EXPECT_EQ(test::sjis(p->backend.transcript()).find(" 点番 5 は使えません。新しい点は 4 番までです") !=
                  std::string::npos,
              c.refused)
        << test::utf8(test::sjis(p->backend.transcript()));
  }
}

}  // namespace
}  // namespace kal
