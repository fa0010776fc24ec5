// The prompt routine driven by scripted keys: typing, editing, the view keys, the
// "M" toggle, screen editing and answer_to_value.
#include "console/prompt.h"

#include <gtest/gtest.h>

#include "console/question.h"
#include "frame/settings_file.h"
#include "support/program.h"

namespace kal {
namespace {

struct Prompt : ::testing::Test {
  std::unique_ptr<test::TestProgram> p;
  Kalvori& start(std::vector<std::string> script, double plain_mode = 1) {
    p = test::configured_program(std::move(script));
    Kalvori& k = p->k;
    k.work.plain_input_mode = plain_mode;
    return k;
  }
};

TEST_F(Prompt, TypedAnswersAndTheirValues) {
  struct Case {
    std::vector<std::string> script;
    const char* text;
    double value;
  } cases[] = {
      {{"answer"}, "", 0},
      {{"answer 12.3"}, "12.3", 12.3},
      {{"answer 12"}, "12", 12},
      {{"answer A"}, "A", 0},
      {{"answer -5"}, "-5", -5},
      {{"answer 1 2"}, "1 2", 1},
      {{"type abc", "key Backspace", "answer"}, "ab", 0},
      {{"type 12345678901234567890", "key Esc", "answer 7"}, "7", 7},
      // Once an answer has begun, a view key that is a character is part of it, as the
      // screen shows it; at an empty answer it moves the view and is not typed.
      {{"type 1[", "answer 2"}, "1[2", 1},
      {{"type 3:", "type ];", "type \\", "answer 4"}, "3:];\\4", 3},
      {{"type :", "type [", "answer 5"}, "5", 5},
      {{test::utf8("answer 0:ﾅｼ")}, "0:ﾅｼ", 0},  // the print's mark "none", as the screen offers it
  };
  for (const Case& c : cases) {
    Kalvori& k = start(c.script);
    k.pf.print("Q");
    prompt_text(k);
    EXPECT_EQ(k.work.input_text, c.text) << c.script[0];
    EXPECT_EQ(k.work.input_raw, c.text);
    EXPECT_EQ(k.work.input_copy, c.text);
    EXPECT_DOUBLE_EQ(k.work.input_value, c.value) << c.script[0];
    EXPECT_EQ(k.work.text_prompt_flag, 0);
    EXPECT_FALSE(k.pf.rt.mouse_event_on(2));
    EXPECT_TRUE(k.pf.rt.function_key_on(2));
  }
}

TEST_F(Prompt, ShortAnswersReadInSinglePrecision) {
  // A short decimal answer is a single-precision number widened to double.
  Kalvori& k = start({"answer 0.1"});
  prompt_number(k);
  EXPECT_EQ(k.work.input_value, static_cast<double>(0.1f));
}

// A number written with an exponent is the double it spells, whether its letter is E or
// D. A value beyond the double range is no error at the prompt: its value is 0, and the
// question the line answers refuses it with words.
TEST_F(Prompt, ExponentAnswersAreReadInDoublePrecision) {
  const struct {
    const char* typed;
    double value;
  } cases[] = {{"3.5E38", 3.5e38},   {"1E300", 1e300}, {"1D300", 1e300}, {"1.5d300", 1.5e300},
               {"-2.5e-3", -0.0025}, {"1.1E0", 1.1},   {"1E-45", 1e-45}, {"12.5E1m", 125}};
  for (const auto& c : cases) {
    Kalvori& k = start({std::string("answer ") + c.typed});
    prompt_number(k);
    EXPECT_EQ(k.work.input_value, c.value) << c.typed;
  }
  for (const std::string& typed : std::vector<std::string>{"1D400", "-1E400", std::string(400, '9')}) {
    Kalvori& k = start({"answer " + typed});
    EXPECT_NO_THROW(prompt_number(k)) << typed.substr(0, 20);
    EXPECT_EQ(k.work.input_value, 0) << typed.substr(0, 20);
  }
}

TEST_F(Prompt, BackspaceTakesAWholeDoubleByteCharacter) {
  // 野 typed and taken back, then A: the answer is 基準A, never the lead byte of 野 with A.
  for (double mode : {1.0, -1.0}) {
    Kalvori& k = start({test::utf8("type 基準野"), "key Backspace", "answer A"}, mode);
    k.pf.print("ﾃﾝﾒｲ=");
    prompt_text(k);
    EXPECT_EQ(k.work.input_text, "基準A") << mode;
    EXPECT_EQ(k.pf.screen.row_text(0).substr(0, 16), "ﾃﾝﾒｲ=? 基準A    ") << mode;
  }
}

TEST_F(Prompt, TrailBytesThatReadAsViewKeysStayInTheAnswer) {
  // The second bytes of ソ and 表 are "\" and that of ー is "["; typed, they are part of
  // the name and never move the view.
  for (const char* name : {"ソー表", "A表"}) {
    Kalvori& k = start({test::utf8(std::string("answer ") + name)});
    k.pf.print("ﾃﾝﾒｲ=");
    prompt_text(k);
    EXPECT_EQ(k.work.input_text, name);
    EXPECT_EQ(k.pf.screen.row_text(0).substr(0, 7 + std::string(name).size()), std::string("ﾃﾝﾒｲ=? ") + name);
    EXPECT_EQ(k.work.view_font_offset, 0) << name;
  }
}

TEST_F(Prompt, FullWidthNumbersReadAsTheirHalfWidthForms) {
  // The input method left on: full-width digits, sign and point are the number they show.
  struct Case {
    const char* typed;
    double value;
  } cases[] = {{"１１０", 110}, {"－１２．５", -12.5}, {"＋３", 3}, {"　１２．３４５６７８９　", 12.3456789}};
  for (const Case& c : cases) {
    Kalvori& k = start({test::utf8(std::string("answer ") + c.typed)});
    k.pf.print("X=");
    prompt_number(k);
    EXPECT_DOUBLE_EQ(k.work.input_value, c.value) << c.typed;
  }
}

TEST_F(Prompt, EscBlanksFifteenColumnsAfterThePrompt) {
  Kalvori& k = start({"type 12345678901234567890", "key Esc", "answer"});
  k.pf.print("Q");
  prompt_text(k);
  // "Q? " then 20 typed bytes; Esc blanks 15 cells from column 3, the rest stays.
  EXPECT_EQ(k.pf.screen.row_text(0).substr(0, 23), "Q?" + std::string(16, ' ') + "67890");
}

TEST_F(Prompt, MTogglesPlainInputAndNeverAnswers) {
  Kalvori& k = start({"answer m", "answer 5", "answer M", "answer 6"});
  prompt_number(k);
  EXPECT_EQ(k.work.input_value, 5);
  EXPECT_EQ(k.work.plain_input_mode, -1);
  prompt_number(k);  // "M" in plain input: interactive again
  EXPECT_EQ(k.work.input_value, 6);
  EXPECT_EQ(k.work.plain_input_mode, 1);
}

TEST_F(Prompt, MWithoutASettingsFileAsksAgain) {
  Kalvori& k = start({"answer M", "answer 4"}, 0);
  prompt_number(k);
  EXPECT_EQ(k.work.input_value, 4);
  EXPECT_EQ(k.work.plain_input_mode, 0);
}

TEST_F(Prompt, MSwitchesToPlainInputOnlyAfterASettingsFileIsRead) {
  // A fresh install, no settings file: the defaults leave "M" switching nothing, so the
  // prompt asks again. A settings file read (any file with a key) lets it switch.
  for (bool with_file : {false, true}) {
    SCOPED_TRACE(with_file ? "settings file read" : "defaults");
    Kalvori& k = start({"answer M", "answer 4"}, 0);
    set_default_settings(k);
    if (with_file) {
      const Sjis def = p->home.str() + "KALVORI.DEF";
      test::write_file(test::utf8(def), "ＺＤモード   [ 1 2 3 4 ] ZD= 2 \r\n");
      k.pf.files.open(def, FileMode::Input, 4);
      read_settings(k);
      k.pf.files.close({4});
    }
    prompt_number(k);
    EXPECT_EQ(k.work.input_value, 4);
    EXPECT_EQ(k.work.plain_input_mode, with_file ? -1 : 0);
  }
}

TEST_F(Prompt, F3KeepsTheQuestionAndTheNextLinesInTheSmallerWindow) {
  // Twenty lines, then a question; F3 makes the main window eight rows high. The question
  // moves up with the lines above it and is answered where it shows.
  Kalvori& k = start({"key F3", "answer 5"});
  k.work.layout_scale = k.work.mouse_y_factor = 1;
  k.work.view_initial_width = 3000;
  k.work.view_initial_height = 2000;
  k.settings.GAMEN = 0;
  for (int i = 1; i <= 20; ++i) k.pf.print("L" + std::to_string(i), nl);
  k.pf.print("Q");
  prompt_number(k);
  k.pf.print("NEXT");
  const int rows = static_cast<int>(k.pf.be.client_height(Win::Main) / 18);
  ASSERT_EQ(rows, 8);
  EXPECT_EQ(k.pf.screen.row_text(rows - 2).substr(0, 4), "Q? 5");
  EXPECT_EQ(k.pf.screen.row_text(rows - 3).substr(0, 4), "L20 ");
  EXPECT_EQ(k.pf.screen.row_text(rows - 1).substr(0, 4), "NEXT");
}

TEST_F(Prompt, ScreenEditingTakesTheWordUnderTheHighlight) {
  // "X=123.45 Q? ": Backspace on the empty line starts the screen editing with the
  // highlight on Q; three steps left put it on the 5; Enter takes 123.45.
  Kalvori& k = start({"key Backspace", "key Left", "key Left", "key Left", "key Enter"});
  k.pf.print("X=123.45 Q");
  prompt_text(k);
  EXPECT_EQ(k.work.input_text, "123.45");
  EXPECT_EQ(k.work.input_copy, "123.45");
  EXPECT_DOUBLE_EQ(k.work.input_value, 123.45);
}

TEST_F(Prompt, ScreenEditingOvertypesAndStopsAtEquals) {
  Kalvori& k = start({"key Backspace", "key Left", "key Left", "type Z", "key Enter"});
  k.pf.print("ﾃﾝﾒｲ=ABC");
  // The highlight starts on C; two steps left put it on A, Z overtypes A and moves right.
  prompt_text(k);
  EXPECT_EQ(k.work.input_text, "ZBC");
}

TEST_F(Prompt, ScreenEditingActsOnWholeDoubleByteCharacters) {
  // The highlight starts on the last character before "? ". It steps over, erases and
  // overtypes whole characters: a half character is never left in the row, and what
  // stays in the row keeps its columns (a half left over by an overtype becomes a blank).
  // `lit` is the character highlighted when Enter takes the word.
  const std::string name = "ﾃﾝﾒｲ=";
  const std::string a54(54, 'A'), a55(55, 'A');
  struct Case {
    const char* what;
    std::string shown;
    std::vector<std::string> keys;
    std::string answer, row, lit;
  } cases[] = {
      {"Left onto 基, two bytes over it",
       name + "基準点",
       {"key Left", "key Left", "type Z1"},
       "Z1準点",
       name + "Z1準点",
       "準"},
      {"Right onto 準, two bytes over it",
       name + "基準点",
       {"key Left", "key Left", "key Left", "key Right", "key Right", "type AB"},
       "基AB点",
       name + "基AB点",
       "点"},
      {"Backspace erases 点", name + "基準点", {"key Backspace"}, "基準", name + "基準  ", "準"},
      {"Backspace twice, then Z over 基",
       name + "基準点",
       {"key Backspace", "key Backspace", "type Z"},
       "Z",
       name + "Z     ",
       " "},
      {"野 over 準", name + "基準点", {"key Left", "type 野"}, "基野点", name + "基野点", "点"},
      {"野 over B straddles 準",
       name + "AB準",
       {"key Left", "type 野", "type 1"},
       "A野1",
       name + "A野1 ",
       " "},
      {"Z over 野 before the prompt", name + a54 + "野", {"type Z"}, a54 + "Z", name + a54 + "Z   ", " "},
      {"野 in the last two cells",
       name + a55,
       {"key Right", "key Right", "key Right", "type 野"},
       "野",
       name + a55 + " 野",
       "野"},
      {"野 at the right limit, then 基 over it",
       name + a55,
       {"key Right", "type 野", "type 基"},
       a55 + "基",
       name + a55 + "基 ",
       "基"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> script{"key Backspace"};
    for (const std::string& key : c.keys) script.push_back(test::utf8(key));
    script.push_back("key Enter");
    Kalvori& k = start(script);
    k.pf.print(c.shown);
    prompt_text(k);
    EXPECT_EQ(k.work.input_text, c.answer) << c.what;
    EXPECT_EQ(k.pf.screen.row_text(0).substr(0, c.row.size()), c.row) << c.what;
    std::string lit;
    for (int col = 0; col < TextScreen::kCols; ++col)
      if (k.pf.screen.cell(col, 0).fg == 14) lit.push_back(static_cast<char>(k.pf.screen.cell(col, 0).ch));
    EXPECT_EQ(lit, c.lit) << c.what;
  }
}

TEST_F(Prompt, BackspaceNearTheLeftEdgeDoesNothing) {
  Kalvori& k = start({"key Backspace", "answer 3"});
  k.pf.print("Q");
  prompt_text(k);
  EXPECT_EQ(k.work.input_text, "3");
}

TEST_F(Prompt, AbortKeyLeavesThroughTheEndOfComputation) {
  Kalvori& k = start({"type 12", "key F2"});
  try {
    prompt_number(k);
    FAIL() << "F2 must leave the prompt";
  } catch (const Jump& j) {
    EXPECT_EQ(j.to, Entry::FinishComputation);
  }
}

TEST(WordTests, FirstByteAndCellCode) {
  test::TestProgram p;
  struct Case {
    const char* text;
    double result;
  } cases[] = {{"A1", 1}, {"9", 1},  {"#", 1}, {"a", 1}, {",", 1},
               {"", 0},   {" A", 0}, {"[", 0}, {"{", 0}, {"\x82\xa0", 0}};
  for (const Case& c : cases) {
    p.k.work.input_text = c.text;
    test_word_answer(p.k);
    EXPECT_EQ(p.k.work.word_test_result, c.result) << c.text;
  }
  for (double code : {35.0, 90.0, 94.0, 122.0}) {
    p.k.work.cell_code = code;
    test_word_character(p.k);
    EXPECT_EQ(p.k.work.word_test_result, 1) << code;
  }
  for (double code : {44.0, 32.0, 91.0, 123.0, 0.0}) {
    p.k.work.cell_code = code;
    test_word_character(p.k);
    EXPECT_EQ(p.k.work.word_test_result, 0) << code;
  }
}

// A question whose yes drops the user's work takes Enter and Y (either case, half- or
// full-width) for yes and N for no; a stray key is asked again, never taken as yes.
const Question kDropWork = yes_or_no_question("Q [Y,N]Y");

TEST_F(Prompt, AQuestionThatDropsWorkTakesOnlyYesOrNo) {
  struct Case {
    std::vector<std::string> script;
    bool yes;
    std::size_t asked_again;
  } cases[] = {
      {{"answer"}, true, 0},
      {{"answer Y"}, true, 0},
      {{"answer y"}, true, 0},
      {{"answer \xef\xbd\x99"}, true, 0},  // full-width y
      {{"answer N"}, false, 0},
      {{"answer n"}, false, 0},
      {{"answer \xef\xbc\xae"}, false, 0},  // full-width N
      {{"answer X", "answer n"}, false, 1},
      {{"answer 1", "answer NO", "answer N"}, false, 2},
      {{"answer X", "answer"}, true, 1},
  };
  for (const Case& c : cases) {
    Kalvori& k = start(c.script);
    EXPECT_EQ(ask_yes_or_no(k, kDropWork), c.yes) << c.script[0];
    EXPECT_EQ(test::occurrences(p->backend.transcript(), test::utf8(" Y か N を入れて下さい")), c.asked_again)
        << c.script[0] << test::utf8(p->backend.transcript());
  }
}

}  // namespace
}  // namespace kal
