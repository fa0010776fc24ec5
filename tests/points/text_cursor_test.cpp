// Fields of a comma-separated line: each ends at the first ",", ":", CR or LF, whatever
// bytes stand before it (the neighbours of those bytes, blanks, bytes with the top bit
// set), and loses its blanks at either end. Checked on random lines against a plain split.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "points/point_file.h"

namespace kal {
namespace {

TEST(TextCursor, FieldsEndAtTheFirstSeparatorOrLineEnd) {
  const std::string bytes =
      std::string("ab  09+-;<\x09\x0b\x0c\x0e\x2b\x2d\x39\x3b\x80\xff\x8d\x8a\xac\xba", 24);
  const char* ends[] = {"\r\n", "\n", "\r"};
  std::mt19937 rng(3);
  for (int i = 0; i < 100000; ++i) {
    std::string line;
    std::vector<std::string> want;
    const int fields = 1 + static_cast<int>(rng() % 5);
    for (int f = 0; f < fields; ++f) {
      std::string word;
      const int n = static_cast<int>(rng() % 20);
      for (int j = 0; j < n; ++j) word += bytes[rng() % bytes.size()];
      if (f > 0) line += rng() % 2 ? ',' : ':';
      line += word;
      const auto first = word.find_first_not_of(' ');
      want.push_back(first == std::string::npos ? ""
                                                : word.substr(first, word.find_last_not_of(' ') + 1 - first));
    }
    const std::string text = line + ends[rng() % 3] + "next";
    TextCursor in{std::string_view(text)};
    for (int f = 0; f < fields; ++f) {
      ASSERT_EQ(in.field(), want[static_cast<std::size_t>(f)]) << text;
      ASSERT_EQ(in.ended_line(), f + 1 == fields) << text;
    }
    ASSERT_EQ(in.field(), "next") << text;
    ASSERT_EQ(in.line_number(), 2) << text;
  }
}

// A spreadsheet's record: a quoted cell holding line ends (CR LF, LF, a doubled quote
// before one) is one cell of its row, and the row runs on to the line end after its
// closing quote; the line numbers go on from there. A quote inside an unquoted cell is a
// byte as any other, and a quote that never closes leaves its line alone.
TEST(TextCursor, ARecordRunsOnToTheClosingQuoteOfACellOfSeveralLines) {
  const std::string text =
      ",A,\"住所1\r\n2丁目\",山田\r\n"
      "\"a\nb\"\"\r\nc\",x\r\n"
      "plain,ab\"c,d\r\n"
      "\"open,e\r\nlast\r\n";
  TextCursor in{std::string_view(text)};
  const std::pair<std::string, long> want[] = {{",A,\"住所1\r\n2丁目\",山田", 1},
                                               {"\"a\nb\"\"\r\nc\",x", 3},
                                               {"plain,ab\"c,d", 6},
                                               {"\"open,e", 7},
                                               {"last", 8}};
  for (const auto& [record, line] : want) {
    ASSERT_FALSE(in.eof());
    EXPECT_EQ(in.record_view(), record);
    EXPECT_EQ(in.line_number(), line) << record;
  }
  EXPECT_TRUE(in.eof());
}

// A quoted cell closes only at a quote that a comma or the line's end follows (blanks
// between them passed over): a stray quote (one never closed, or one that closes on
// another text) takes no row after it into its cell, and its record is its line alone,
// said by quote_left_open().
TEST(TextCursor, AQuoteThatDoesNotCloseAsTheFormatAllowsLeavesItsLineAlone) {
  const std::string text =
      "地番,地目,所有者\r\n"
      "1-1,宅地,\"山田\r\n"
      "2-1,畑,鈴木\r\n"
      "9-9,田,\"a,b\"\r\n"
      "10-1,畑,\"x\" ,y\r\n"
      "11-1,\"ab\"cd,e\r\n"
      "12-1, \"c\r\nd\"\r\n"
      "B2, 10 , \"90\r\n"
      "\"z\"";
  TextCursor in{std::string_view(text)};
  const struct {
    std::string record;
    long line;
    bool open;
  } want[] = {
      {"地番,地目,所有者", 1, false}, {"1-1,宅地,\"山田", 2, true},   {"2-1,畑,鈴木", 3, false},
      {"9-9,田,\"a,b\"", 4, false},   {"10-1,畑,\"x\" ,y", 5, false}, {"11-1,\"ab\"cd,e", 6, true},
      {"12-1, \"c\r\nd\"", 7, false}, {"B2, 10 , \"90", 9, true},     {"\"z\"", 10, false},
  };
  for (const auto& w : want) {
    ASSERT_FALSE(in.eof());
    EXPECT_EQ(in.record_view(), w.record);
    EXPECT_EQ(in.line_number(), w.line) << w.record;
    EXPECT_EQ(in.quote_left_open(), w.open) << w.record;
  }
  EXPECT_TRUE(in.eof());
}

}  // namespace
}  // namespace kal
