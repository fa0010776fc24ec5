// The one reader of answers: every question the program declares, walked with the
// answers a hurried surveyor types, and the reader's rules on questions of each kind.
#include "console/question.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "console/prompt.h"
#include "platform/sjis.h"
#include "support/program.h"

namespace kal {
namespace {

// The number a typed text spells whole, or none for a text that is not one number.
struct Hurried {
  const char* typed;
  std::optional<double> spells;
};

const Hurried kHurried[] = {
    {"", {}},
    {"ABC", {}},
    {"Q", {}},
    {"q", {}},
    {"0", 0},
    {"-1", -1},
    {"1E300", 1e300},
    {"1E400", {}},  // no double holds it: refused, or a name
    {"-1.8E308", {}},
    {"\x82\x50\x82\x51\x81\x44\x82\x54", 12.5},  // full-width "１２．５"
    {"1,234.5", 1234.5},                         // refused, or read whole
    {"12,5", {}},
    {"12abc", {}},
    {"A1:2", {}},  // a view key inside a word
    {"12:5", {}},
    {"2.5", 2.5},
    {"3", 3},
    {"END", {}},
};

bool declared_command(const Question& q, const Sjis& c) {
  return std::find(q.commands.begin(), q.commands.end(), c) != q.commands.end();
}

// Every declared question: each hurried answer is a value the item can use (the number
// the text spells, inside the declared range), a declared command, the declared meaning
// of Enter, or refused with a reason. Never 0 from a word, never the number a text starts
// with, never Enter with no meaning and no way out.
TEST(Question, EveryDeclaredQuestionTakesOnlyWhatItsItemCanUse) {
  const auto& registry = question_registry();
  ASSERT_GE(registry.size(), 15u);
  const double offered[] = {1, 3};
  for (const Question* q : registry) {
    SCOPED_TRACE(sjis_to_utf8(q->label));
    ASSERT_NE(q->prompt, nullptr);
    // Enter is refused only where a number is needed; a question that refuses words
    // keeps a way out or a default, or asks a number the item cannot go on without.
    for (const Hurried& h : kHurried) {
      SCOPED_TRACE(sjis_to_utf8(h.typed));
      const Answer a = classify_answer(*q, h.typed, offered);
      switch (a.kind) {
        case Answer::Kind::Refused:
          EXPECT_FALSE(a.why.empty());
          break;
        case Answer::Kind::Default:
          EXPECT_EQ(Sjis(h.typed), "");
          EXPECT_EQ(q->enter, Question::Enter::Default);
          break;
        case Answer::Kind::Command:
          if (a.command.empty()) {
            EXPECT_EQ(Sjis(h.typed), "");
            EXPECT_EQ(q->enter, Question::Enter::Leaves);
          } else {
            EXPECT_TRUE(declared_command(*q, a.command) || (q->name_search && a.command.back() == '='))
                << sjis_to_utf8(a.command);
          }
          break;
        case Answer::Kind::Value:
          if (q->takes == Question::Takes::Text) break;
          // A name where a name or a number is asked.
          if (q->takes == Question::Takes::NameOrNumber && !a.number) break;
          // A question that takes text too takes a word as that text, never as a number.
          if (q->takes == Question::Takes::NumberOrText && !(h.spells && a.value == *h.spells)) {
            EXPECT_EQ(a.name(), Sjis(h.typed));
            EXPECT_EQ(a.value, 0);
            break;
          }
          ASSERT_TRUE(h.spells.has_value()) << "a word taken as " << a.value;
          EXPECT_EQ(a.value, *h.spells);
          ASSERT_TRUE(std::isfinite(a.value));
          // A number where a name may be given is held to its range by the item, in its
          // own words.
          if (q->takes == Question::Takes::NameOrNumber) break;
          if (q->whole) {
            EXPECT_EQ(a.value, std::floor(a.value));
          }
          if (q->nonzero) {
            EXPECT_NE(a.value, 0);
          }
          if (q->takes == Question::Takes::Choice) {
            const auto& c =
                q->choices.empty() ? std::vector<double>(std::begin(offered), std::end(offered)) : q->choices;
            EXPECT_NE(std::find(c.begin(), c.end(), a.value), c.end());
          } else {
            const double m = q->measured ? q->measured(a.value) : a.value;
            EXPECT_GE(m, q->low);
            EXPECT_LE(m, q->high);
          }
          break;
      }
    }
  }
}

// The letters a label offers in brackets as its choices, "[Y,N]" or "[Y,W,N]" (a list of
// single capitals with Y and N among them); empty for any other label.
std::string offered_letters(const Sjis& label) {
  // (The last "[": a double-byte character before it may end in the byte "[" has, as "ー".)
  const std::size_t open = label.rfind('['), close = label.find(']', open);
  if (open == Sjis::npos || close == Sjis::npos) return "";
  std::string letters;
  for (std::size_t i = open + 1; i < close; i += 2) {
    if (label[i] < 'A' || label[i] > 'Z' || (i + 1 < close && label[i + 1] != ',')) return "";
    letters += label[i];
  }
  return letters.find('Y') != std::string::npos && letters.find('N') != std::string::npos ? letters : "";
}

// A question whose label offers letters takes exactly those: each letter, typed in either
// case and either width, is the letter's command, Enter the answer the label proposes,
// and anything else (a letter not offered, "NO", a point's name typed in haste, a number)
// is asked again.
TEST(Question, AQuestionThatOffersLettersTakesOnlyThose) {
  std::size_t asked = 0;
  for (const Question* q : question_registry()) {
    const std::string letters = offered_letters(q->label);
    if (letters.empty()) continue;
    ++asked;
    SCOPED_TRACE(sjis_to_utf8(q->label));
    for (const char c : letters) {
      const char lower = static_cast<char>(c - 'A' + 'a');
      for (const Sjis& typed : {Sjis(1, c), Sjis(1, lower), string_to_fullwidth(std::string_view(&c, 1)),
                                string_to_fullwidth(std::string_view(&lower, 1)), " " + Sjis(1, c)}) {
        SCOPED_TRACE(sjis_to_utf8(typed));
        EXPECT_EQ(command_letter(classify_answer(*q, typed)), c);
      }
    }
    EXPECT_NE(classify_answer(*q, "").kind, Answer::Kind::Refused);
    for (const char* typed : {"NO", "YES", "Q", "P1", "0", "1", "ABC", "\x82\x6f" /* Ｐ */}) {
      SCOPED_TRACE(typed);
      EXPECT_EQ(classify_answer(*q, typed).kind, Answer::Kind::Refused);
    }
  }
  EXPECT_GE(asked, 22u);
}

const Question kTestDistance{.label = "L=", .topic = 1, .prompt = prompt_distance, .low = 0, .high = 1000};
const Question kTestWayOut{.label = "H=",
                           .topic = 1,
                           .prompt = prompt_text,
                           .enter = Question::Enter::Leaves,
                           .commands = {"Q", "P"}};
// A reading that may also be the search for a name ("T.5=").
const Question kTestSearch{.label = "S=",
                           .topic = 1,
                           .prompt = prompt_text,
                           .enter = Question::Enter::Leaves,
                           .commands = {"Q"},
                           .name_search = true};
const Question kTestChoice{.label = "No.",
                           .topic = 1,
                           .prompt = prompt_number,
                           .takes = Question::Takes::Choice,
                           .enter = Question::Enter::Default};

const Question kTestMark{.label = "M=",
                         .topic = 1,
                         .prompt = prompt_number,
                         .takes = Question::Takes::NumberOrText,
                         .enter = Question::Enter::Default};

TEST(Question, AnswersAreClassifiedByTheirQuestion) {
  struct Case {
    const Question* q;
    const char* typed;
    Answer::Kind kind;
    double value;
    const char* command_or_reason;
  } cases[] = {
      {&kTestDistance, "12.5", Answer::Kind::Value, 12.5, ""},
      {&kTestDistance, " 12.5 ", Answer::Kind::Value, 12.5, ""},
      {&kTestDistance, "\x82\x50\x82\x51\x81\x44\x82\x54", Answer::Kind::Value, 12.5, ""},
      {&kTestDistance, "1E2", Answer::Kind::Value, 100, ""},
      {&kTestDistance, "", Answer::Kind::Refused, 0, " 数値を入れて下さい"},
      {&kTestDistance, "X", Answer::Kind::Refused, 0, " 数値ではありません"},
      {&kTestDistance, "Q", Answer::Kind::Refused, 0, " 数値ではありません"},
      {&kTestDistance, "12abc", Answer::Kind::Refused, 0, " 数値ではありません"},
      {&kTestDistance, "1,234.5", Answer::Kind::Refused, 0, " 数値ではありません"},
      {&kTestDistance, "-1", Answer::Kind::Refused, 0, " 数値が小さすぎます"},
      {&kTestDistance, "1001", Answer::Kind::Refused, 0, " 数値が大きすぎます"},
      {&kTestDistance, "1D400", Answer::Kind::Refused, 0, " 数値が大きすぎます"},
      {&kTestWayOut, "", Answer::Kind::Command, 0, ""},
      {&kTestWayOut, "q", Answer::Kind::Command, 0, "Q"},
      {&kTestWayOut, "\x82\x70", Answer::Kind::Command, 0, "Q"},  // full-width "Ｑ"
      {&kTestWayOut, " p", Answer::Kind::Command, 0, "P"},
      {&kTestWayOut, "E", Answer::Kind::Refused, 0, " 数値ではありません"},
      {&kTestWayOut, "-1", Answer::Kind::Value, -1, ""},
      {&kTestChoice, "3", Answer::Kind::Value, 3, ""},
      {&kTestChoice, "3.0", Answer::Kind::Value, 3, ""},
      {&kTestChoice, "2", Answer::Kind::Refused, 0, " 示された番号を入れて下さい"},
      {&kTestChoice, "99", Answer::Kind::Refused, 0, " 示された番号を入れて下さい"},
      {&kTestChoice, "", Answer::Kind::Default, 0, ""},
      // A number or a word: a word is its text, never the number it starts with.
      {&kTestMark, "10", Answer::Kind::Value, 10, ""},
      {&kTestMark, "\x82\x50\x82\x4f", Answer::Kind::Value, 10, ""},  // full-width "１０"
      {&kTestMark, "\x81\x9c", Answer::Kind::Value, 0, ""},           // "●"
      {&kTestMark, "3abc", Answer::Kind::Value, 0, ""},
      {&kTestMark, "1,234.5", Answer::Kind::Value, 0, ""},
      {&kTestMark, "1E300", Answer::Kind::Refused, 0, " 数値が大きすぎます"},
      {&kTestMark, "  ", Answer::Kind::Default, 0, ""},
      // The search is the name before "=" in capitals with its "=", never a number.
      {&kTestSearch, "t.5=", Answer::Kind::Command, 0, "T.5="},
      {&kTestSearch, " 12= ", Answer::Kind::Command, 0, "12="},
      {&kTestSearch, "=", Answer::Kind::Command, 0, "="},
      {&kTestSearch, "12.5", Answer::Kind::Value, 12.5, ""},
      {&kTestSearch, "3abc", Answer::Kind::Refused, 0, " 数値ではありません"},
      {&kTestSearch, "ｑ", Answer::Kind::Command, 0, "Q"},
      {&kTestWayOut, "T.5=", Answer::Kind::Refused, 0, " 数値ではありません"},
  };
  const double offered[] = {1, 3};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.q->label) + " " + sjis_to_utf8(c.typed));
    const Answer a = classify_answer(*c.q, c.typed, offered);
    EXPECT_EQ(a.kind, c.kind);
    if (c.kind == Answer::Kind::Value) {
      EXPECT_EQ(a.value, c.value);
    } else if (c.kind == Answer::Kind::Command) {
      EXPECT_EQ(a.command, c.command_or_reason);
    } else if (c.kind == Answer::Kind::Refused) {
      EXPECT_EQ(a.why, Sjis(c.command_or_reason));
    }
  }
}

// Texts no double holds, or no finite number, and exponent figures, at questions of each
// kind: the answer is refused with words (never an error that ends the computation), an
// exponent figure is taken in double precision, and where a name is taken the text is the
// name.
TEST(Question, ANumberTooLargeToHoldIsRefusedWithWords) {
  const std::string nines(400, '9');
  const Question name{.label = "S=", .prompt = prompt_point, .takes = Question::Takes::Text};
  struct Case {
    const Question* q;
    std::string typed;
    Answer::Kind kind;
    double value;
    const char* reason;
  } cases[] = {
      {&kTestWayOut, "1E400", Answer::Kind::Refused, 0, " 数値が大きすぎます"},
      {&kTestWayOut, "-1E400", Answer::Kind::Refused, 0, " 数値が大きすぎます"},
      {&kTestWayOut, "1.8E308", Answer::Kind::Refused, 0, " 数値が大きすぎます"},
      {&kTestWayOut, nines, Answer::Kind::Refused, 0, " 数値が大きすぎます"},
      {&kTestWayOut, "-" + nines + ".5", Answer::Kind::Refused, 0, " 数値が大きすぎます"},
      {&kTestChoice, "1E400", Answer::Kind::Refused, 0, " 数値が大きすぎます"},
      {&kTestChoice, nines, Answer::Kind::Refused, 0, " 数値が大きすぎます"},
      {&kTestMark, "1D400", Answer::Kind::Refused, 0, " 数値が大きすぎます"},
      {&kTestWayOut, "NaN", Answer::Kind::Refused, 0, " 数値ではありません"},
      {&kTestWayOut, "inf", Answer::Kind::Refused, 0, " 数値ではありません"},
      {&kTestWayOut, "-Infinity", Answer::Kind::Refused, 0, " 数値ではありません"},
      {&kTestWayOut, "1.2345678E+04", Answer::Kind::Value, 12345.678, ""},
      {&kTestWayOut, "1.2345678D+04", Answer::Kind::Value, 12345.678, ""},
      {&kTestWayOut, "1.2345678e4", Answer::Kind::Value, 12345.678, ""},
      {&name, "2E400", Answer::Kind::Value, 0, ""},
      {&name, nines, Answer::Kind::Value, 0, ""},
  };
  const double offered[] = {1, 3};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.q->label) + " " + c.typed.substr(0, 20));
    Answer a;
    ASSERT_NO_THROW(a = classify_answer(*c.q, c.typed, offered));
    EXPECT_EQ(a.kind, c.kind);
    if (c.kind == Answer::Kind::Refused) EXPECT_EQ(a.why, Sjis(c.reason));
    if (c.kind == Answer::Kind::Value && c.q != &name) EXPECT_EQ(a.value, c.value);
    if (c.q == &name) EXPECT_EQ(a.name(), Sjis(c.typed));
  }
}

// Through the prompt routine: a number too large to hold is told and asked again, and the
// computation goes on with the next answer.
TEST(Question, ANumberTooLargeToHoldIsAskedAgainAtThePrompt) {
  auto p = test::configured_program({"answer 1E400", "answer " + std::string(400, '9'), "answer 7.5"});
  Kalvori& k = p->k;
  Answer a;
  ASSERT_NO_THROW(a = ask(k, kTestWayOut));
  EXPECT_TRUE(a.is_value());
  EXPECT_EQ(a.value, 7.5);
}

// A name that reads as a number other than 0 is one the field book writes with a blank
// before it (as the point table holds "10" as " 10"); a word, or 0, is a plain name.
TEST(Question, ANameThatReadsAsANumberIsToldApart) {
  const struct {
    const char* name;
    bool number;
  } cases[] = {{"10", true}, {"3A", true}, {"1E999", true}, {"B", false}, {"0", false}, {"", false}};
  for (const auto& c : cases) EXPECT_EQ(name_reads_as_number(c.name), c.number) << c.name;
}

// Through the prompt routine: the refused answer is told and the question put again, and
// the value taken is left where the item reads it.
TEST(Question, ARefusedAnswerIsToldAndAskedAgain) {
  auto p = test::configured_program({"answer ABC", "answer 12abc", "answer 7.5"});
  Kalvori& k = p->k;
  const Answer a = ask(k, kTestDistance);
  EXPECT_TRUE(a.is_value());
  EXPECT_EQ(a.value, 7.5);
  EXPECT_EQ(k.work.input_value, 7.5);
  Sjis shown;
  for (int row = 0; row < 6; ++row) shown += sjis_rtrim(p->pf.screen.row_text(row)) + "|";
  EXPECT_NE(shown.find("L=? ABC|"
                       " 数値ではありません|L=? 12abc| 数値ではありません|L=? 7.5"),
            Sjis::npos)
      << sjis_to_utf8(shown);
}

// A menu whose item writes the answer as typed (the book's title, a line of the results)
// takes a title after the item number: the number is the answer, the whole line stays for
// the item. A blank or the input method's full-width blank parts them; a number with
// more after it and nothing between is no number and is asked again.
const Question kTestTitledMenu{.label = " 1:開放  2:放射  3:結合 ",
                               .topic = 19,
                               .prompt = prompt_item_with_title,
                               .low = 0,
                               .high = 10,
                               .enter = Question::Enter::Leaves,
                               .commands = {"Q"}};

TEST(Question, AMenuTakesATitleAfterItsNumber) {
  const struct {
    std::vector<std::string> typed;  // the refused answers first, then the one taken
    double value;
    const char* line;
    const char* title;  // what follows the number and its separator
  } cases[] = {
      {{"3 ROUTE2"}, 3, "3 ROUTE2", "ROUTE2"},
      {{"3\x81\x40ROUTE2"}, 3, "3\x81\x40ROUTE2", "ROUTE2"},  // after a full-width blank
      {{"1.0 ROUTE2"}, 1, "1.0 ROUTE2", "ROUTE2"},
      {{" 2.3  杭 2"}, 2.3, " 2.3  杭 2", "杭 2"},
      {{"\x82\x52 ROUTE2"}, 3, "\x82\x52 ROUTE2", "ROUTE2"},  // a full-width 3
      {{"10\x81\x40\x81\x40垂線"}, 10, "10\x81\x40\x81\x40垂線", "垂線"},
      {{"3ROUTE2", "12 ROUTE2", "1"}, 1, "1", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(test::utf8(c.typed.front()));
    std::vector<std::string> script;
    for (const std::string& t : c.typed) script.push_back("answer " + test::utf8(t));
    auto p = test::configured_program(script);
    const Answer a = ask(p->k, kTestTitledMenu);
    ASSERT_TRUE(a.is_value());
    EXPECT_EQ(a.value, c.value);
    EXPECT_EQ(a.recorded_line(), c.line);
    EXPECT_EQ(a.menu_title(), c.title);
    const std::string t = p->backend.transcript();
    EXPECT_EQ(test::occurrences(t, test::utf8(" 数値ではありません")) +
                  test::occurrences(t, test::utf8(" 数値が大きすぎます")),
              c.typed.size() - 1)
        << t;
  }
}

// A number read with every digit typed is the double the text spells ("0.3", not the
// single-precision 0.30000001192 a short decimal reads as elsewhere, which put the height
// tool's levelling line at 9.6000000119 for 10 - 1.2 + 0.8); one past what a number can
// hold is refused, where the item stopped with an error.
// A title cut to a count of bytes keeps whole characters.
TEST(Question, AMenuTitleCutToBytesKeepsWholeCharacters) {
  auto p = test::configured_program({"answer " + test::utf8("1\x81\x40垂線ﾃｽﾄ")});
  const Answer a = ask(p->k, kTestTitledMenu);
  EXPECT_EQ(a.menu_title(3), "垂");
  EXPECT_EQ(a.menu_title(6), "垂線ﾃｽ");
}

TEST(Question, AFullDigitsNumberIsTheDoubleItsTextSpells) {
  const Question full{.label = "z=", .prompt = prompt_plain_line, .full_digits = true};
  const Question plain{.label = "z=", .prompt = prompt_plain_line};
  EXPECT_EQ(classify_answer(full, "0.3").value, 0.3);
  EXPECT_EQ(classify_answer(full, "0.8").value, 0.8);
  EXPECT_EQ(classify_answer(full, "\x82\x4f\x81\x44\x82\x52").value, 0.3);  // "０．３"
  EXPECT_NE(classify_answer(plain, "0.3").value, 0.3);
  EXPECT_EQ(classify_answer(full, "1E400").why, Sjis(" 数値が大きすぎます"));
  EXPECT_EQ(classify_answer(full, "1.2345678E+04").value, 12345.678);
  EXPECT_EQ(classify_answer(full, "1,234.5").why, Sjis(" 数値ではありません"));
}

// A name or a number: the number only when the whole text spells one; anything else is
// the name as typed.
TEST(Question, ANameOrNumberQuestionTellsTheNumberFromTheName) {
  const Question q{.label = "S=",
                   .prompt = prompt_point,
                   .takes = Question::Takes::NameOrNumber,
                   .enter = Question::Enter::Default,
                   .commands = {"Q"}};
  struct Case {
    const char* typed;
    bool number;
    double value;
  };
  for (const Case c :
       {Case{"20", true, 20}, Case{" 20.5", true, 20.5}, Case{"-3", true, -3}, Case{"NO.2", false, 0},
        Case{"3abc", false, 0}, Case{"1,234.5", false, 0}, Case{"P1", false, 0},
        // A number too large to hold is no number: the name a point may bear.
        Case{"2E400", false, 0}, Case{"1E20", true, 1e20}}) {
    SCOPED_TRACE(c.typed);
    const Answer a = classify_answer(q, c.typed);
    ASSERT_TRUE(a.is_value());
    EXPECT_EQ(a.number, c.number);
    EXPECT_EQ(a.value, c.value);
    EXPECT_EQ(a.name(), Sjis(c.typed));
  }
  EXPECT_TRUE(classify_answer(q, "").is_default());
  // The command in either case; its full-width form is a name (a point named Ｑ).
  EXPECT_TRUE(classify_answer(q, "q").is_command("Q"));
  const Answer wide = classify_answer(q, "Ｑ");
  ASSERT_TRUE(wide.is_value());
  EXPECT_FALSE(wide.number);
  EXPECT_EQ(wide.name(), Sjis("Ｑ"));
}

// A set-out answer: its number and its command character, or the reason it is neither.
TEST(Question, ASetOutAnswerIsItsNumberAndItsCommandCharacter) {
  struct Case {
    const char* typed;
    const char* refusal;
    double value;
    char mark;
    bool not_one_number;
  };
  for (const Case c : {
           Case{"10", nullptr, 10, '0', false},
           Case{"10.", nullptr, 10, '.', false},  // a point at the end: a height from the grade
           Case{"10.2s", nullptr, 10.2, 'S', true},
           Case{"45.30A", nullptr, 45.3, 'A', true},
           Case{"-3", nullptr, -3, '3', false},
           Case{"Ｂ", nullptr, 0, 'B', true},  // the command the full-width letter shows
           Case{"5Ｃ", nullptr, 5, 'C', true},
           Case{"２．５", nullptr, 2.5, '5', false},
           Case{"+", nullptr, 0, '+', true},
           Case{"", nullptr, 0, '\0', false},
           Case{"1,234.5", " 数値ではありません", 0, '\0', false},
           Case{"12abc", " 数値ではありません", 0, '\0', false},
           Case{"1E400", " 数値が大きすぎます", 0, '\0', false},
           Case{"漢", " 数値ではありません", 0, '\0', false},
       }) {
    SCOPED_TRACE(sjis_to_utf8(c.typed));
    const SetoutAnswer s = read_setout_answer(c.typed);
    if (c.refusal) {
      ASSERT_NE(s.refusal, nullptr);
      EXPECT_EQ(Sjis(s.refusal), Sjis(c.refusal));
      continue;
    }
    EXPECT_EQ(s.refusal, nullptr);
    EXPECT_EQ(s.value, c.value);
    EXPECT_EQ(s.mark, c.mark);
    EXPECT_EQ(s.not_one_number, c.not_one_number);
  }
}

}  // namespace
}  // namespace kal
