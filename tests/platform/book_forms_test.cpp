// The calculation books' forms: a form's table is its picture taken apart, a line whose
// fields fit is the picture's own print, and a field that does not fit is written whole
// (a figure) or shortened before a character (a name), and named.
#include "platform/book_forms.h"

#include <gtest/gtest.h>

#include <vector>

namespace kal {
namespace {

const BookForm kSample{
    "試し 計算簿",
    " &      &@ ###.### _#閉合点#####.###  ##.##^^^^ &    &",
    {{"点名"}, {"点名の続き"}, {"補正値"}, {"標高"}, {"係数"}, {"距離", FieldKind::Number}}};

// A value each field holds: a digit, or a letter.
std::vector<UsingItem> plain_items(const BookForm& form) {
  std::vector<UsingItem> items;
  for (const BookForm::Piece& p : form.pieces())
    if (p.number) items.emplace_back(1.0);
    else items.emplace_back(p.field < 0 ? "" : "1");
  return items;
}

TEST(BookForms, AFittingLineIsThePicturesPrintAndEachFieldStandsInItsColumns) {
  ASSERT_FALSE(book_forms().empty());
  for (const BookForm* form : book_forms()) {
    SCOPED_TRACE(form->layout().format);
    const std::vector<UsingItem> items = plain_items(*form);
    const BookLine line = book_form_line(*form, items);
    EXPECT_EQ(line.text, print_using(form->picture(), items));
    EXPECT_TRUE(line.told.empty());
    EXPECT_EQ(static_cast<long>(line.text.size()), form->layout().length) << line.text;
    // Read back by the table: every field gives its 1 (an exponent field's marks widen it).
    const std::vector<Sjis> back = read_record(form->layout(), line.text);
    for (const BookForm::Piece& p : form->pieces())
      if (p.field >= 0 && p.picture.find('^') == Sjis::npos)
        EXPECT_EQ(field_number(back.at(static_cast<std::size_t>(p.field))), 1.0) << line.text;
  }
}

TEST(BookForms, AFieldThatDoesNotFitIsWrittenWholeOrShortenedAndNamed) {
  struct Case {
    const char* what;
    std::vector<UsingItem> items;
    const char* line;
    std::vector<const char*> told;
  };
  const char* const kFits = " ABC     X   1.500 #閉合点   12.345    1000.00 12.5  ";
  const Case cases[] = {
      {"every field fits", {"ABC", "X", 1.5, 12.345, 1000.0, "12.5"}, kFits, {}},
      {"a name one byte too long",
       {"ABCDEFGHI", "", 1.5, 12.345, 1000.0, "12.5"},
       " ABCDEFGH   1.500 #閉合点   12.345    1000.00 12.5  ",
       {"点名 ABCDEFGHI を 8 バイトまでに縮めました"}},
      {"a double-byte character across the name's end",
       {"ABCDEFG\x8F\x49", "", 1.5, 12.345, 1000.0, "12.5"},
       " ABCDEFG    1.500 #閉合点   12.345    1000.00 12.5  ",
       {"点名 ABCDEFG\x8F\x49 を 8 バイトまでに縮めました"}},
      {"figures wider than their pictures, a negative among them",
       {"ABC", "", -123.4564, 123456.7894, 1000.0, "12.5"},
       " ABC      -123.456 #閉合点123456.789    1000.00 12.5  ",
       {"補正値 -123.456 は 7 バイトの欄に入りません（桁は切らずに書きました）",
        "標高 123456.789 は 9 バイトの欄に入りません（桁は切らずに書きました）"}},
      {"a figure past fifteen digits",
       {"ABC", "", 1.5, 1e20, 1000.0, "12.5"},
       " ABC        1.500 #閉合点100000000000000000000.000    1000.00 12.5  ",
       {"標高 100000000000000000000.000 は 9 バイトの欄に入りません（桁は切らずに書きました）"}},
      {"a figure given as text, wider than its field",
       {"ABC", "", 1.5, 12.345, 1000.0, "123456.78"},
       " ABC        1.500 #閉合点   12.345    1000.00 123456.78",
       {"距離 123456.78 は 6 バイトの欄に入りません（桁は切らずに書きました）"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const BookLine line = book_form_line(kSample, c.items);
    EXPECT_EQ(line.text, c.line);
    ASSERT_EQ(line.told.size(), c.told.size());
    for (std::size_t i = 0; i < c.told.size(); ++i) EXPECT_EQ(line.told[i], c.told[i]);
  }
  // The name's rest is written as it is: a whole name is its eight bytes and the rest.
  EXPECT_EQ(book_form_line(kSample, std::vector<UsingItem>{"ABCDEFGH", "IJ", 1.5}).text,
            " ABCDEFGHIJ   1.500 #閉合点");
}

// A figure written whole never runs into its neighbours: a blank stands between it and a
// figure before it (or the text a form of its own is written after), and between it and a
// field that follows at once. A figure that fits keeps its columns.
const BookForm kSideAfterRow{"試し 辺長", "#####.###", {{"距離"}}};
const BookForm kFigureThenCode{"試し 数と記号", "  t=###.######&  &", {{"t"}, {"記号"}}};

TEST(BookForms, AFigureWrittenWholeStandsApartFromItsNeighbours) {
  const std::vector<UsingItem> side{141421347.752};
  EXPECT_EQ(book_form_line(kSideAfterRow, side, "W1   0.000000").text, " 141421347.752");
  EXPECT_EQ(book_form_line(kSideAfterRow, std::vector<UsingItem>{-141421347.752}, "0.000000").text,
            " -141421347.752");
  EXPECT_EQ(book_form_line(kSideAfterRow, side, "W1   0.000000  ").text, "141421347.752");
  EXPECT_EQ(book_form_line(kSideAfterRow, side).text, "141421347.752");
  EXPECT_EQ(book_form_line(kSideAfterRow, std::vector<UsingItem>{12345.678}, "0.000000").text, "12345.678");
  EXPECT_EQ(book_form_line(kFigureThenCode, std::vector<UsingItem>{1234.5, "AB"}).text,
            "  t=1234.500000 AB  ");
  EXPECT_EQ(book_form_line(kFigureThenCode, std::vector<UsingItem>{123.5, "AB"}).text, "  t=123.500000AB  ");
  // The formatted print keeps the same rule.
  EXPECT_EQ(print_using("t=#.### ###.##", {1.0, 123.0}), "t=1.000 123.00");
  EXPECT_EQ(print_using("X1##.##", {123.0}), "X1 123.00");
  EXPECT_EQ(print_using("##.##&  &", {123.0, "AB"}), "123.00 AB  ");
  EXPECT_EQ(print_using("##.##&  &", {12.0, "AB"}), "12.00AB  ");
  EXPECT_EQ(print_using("S=###.###", {123456.0}), "S=123456.000");
}

}  // namespace
}  // namespace kal
