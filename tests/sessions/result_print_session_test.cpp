// Whole sessions of the result menu's print-out after a series route computation: the
// font size asked, the page file written with the size's margin and printed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "support/program.h"

namespace kal {
namespace {

namespace fs = std::filesystem;

// The route S (0, 0) - P1 (100, 0), R 100 - E (200, 100) typed at the series route and
// computed (item 3, stations from the proposed number), then the route menu passed.
std::vector<std::string> computed_route() {
  return {"answer 3",    "answer 6",   "answer 1", "answer",   "answer S", "answer",
          "answer P1",   "answer 100", "answer 0", "answer 0", "answer",   "answer E",
          "answer 9999", "answer 3",   "answer",   "answer"};
}

const char* const kJob =
    "S                       0.0000        0.0000        0.0000 \r\n"
    "P1                    100.0000        0.0000        0.0000 \r\n"
    "E                     200.0000      100.0000        0.0000 \r\n"
    "\x1a\r\n";

// The print dialog's "print to file" naming the job's point file is refused with a word and
// the dialog shown again; another file is taken and the page printed.
TEST(ResultPrintSession, APrintToFileRefusesTheJobsPointFile) {
  test::TempDir home;
  const fs::path job = home.path() / "job.PRN";
  test::write_file(job, kJob);
  std::vector<std::string> script = computed_route();
  for (const std::string& a : {std::string("answer 1"), std::string("answer"), std::string("answer"),
                               std::string("answer"), std::string("answer"), "print file " + job.string(),
                               std::string("print file out.pdf"), std::string("answer")})
    script.push_back(a);
  auto r = test::run_session(script, home, home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_TRUE(test::contains(r.transcript, "  job.PRN はジョブの座標ファイルです。名を変更してください"))
      << test::utf8(r.transcript);
  EXPECT_NE(r.transcript.find("print job ended"), std::string::npos) << test::utf8(r.transcript);
  EXPECT_EQ(test::read_file(job), kJob);
}

// The font is chosen by its word at "ﾌｫﾝﾄ,ｻｲｽﾞ", typed as the label shows it or with a
// blank before or after it; the size is asked again after it and the page is printed in
// the font chosen and the size typed (10).
TEST(ResultPrintSession, TheFontsWordChoosesTheFontHoweverItIsTyped) {
  struct Case {
    const char* typed;
    const char* face;  // as the page file names it
  } cases[] = {
      {"ｺﾞｼ", "ＭＳ ゴシック"},
      {" ｺﾞｼ", "ＭＳ ゴシック"},
      {"明 ", "ＭＳ 明朝"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(test::utf8(c.typed));
    test::TempDir home;
    const fs::path job = home.path() / "job.PRN";
    test::write_file(job, kJob);
    std::vector<std::string> script = computed_route();
    for (const char* a : {"answer 1", "answer", "answer", "answer"}) script.push_back(a);
    script.push_back(test::utf8(std::string("answer ") + c.typed));
    for (const char* a : {"answer 10", "print ok", "answer"}) script.push_back(a);
    auto r = test::run_session(script, home, home.path(), {job.string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    EXPECT_NE(r.pages.find(std::string("page 1\nfont 10 ") + c.face + "\n"), std::string::npos) << r.pages;
  }
}

TEST(ResultPrintSession, ASizeWhoseLinesLieCloserThanThePagesUnitIsAskedAgain) {
  struct Case {
    std::vector<std::string> refused;
    const char* taken;  // empty: 11
    double size;
  };
  // The page is laid out in tenths of a millimetre, a line of size s points advancing
  // s x 254 / 72 x 1.2 of them: below 72 / 304.8 = 0.23622 points a line advances less
  // than one. Each line of the page file starts with CINT(78 / size) blanks.
  const std::vector<Case> cases = {
      {{"1E-4"}, "", 11},
      {{"1E-6", "1D-320"}, "9", 9},
      {{"0.2362"}, "0.2363", 0.2363},
      // No line advance at all, or one backwards: a size of 0 or less. A letter is no
      // number (it was read as 0).
      {{"-157", "-1D300", "-1"}, "12", 12},
      {{"0", "X", "-0.5"}, "", 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refused.front());
    test::TempDir home;
    const fs::path job = home.path() / "job.PRN";
    test::write_file(job, kJob);
    // Result menu 1: the title, the date and the block mode left as proposed.
    std::vector<std::string> script = computed_route();
    for (const char* a : {"answer 1", "answer", "answer", "answer"}) script.push_back(a);
    for (const std::string& size : c.refused) script.push_back("answer " + size);
    script.push_back(std::string("answer ") + c.taken);
    script.push_back("print ok");
    script.push_back("answer");
    // A page file that grows without end is stopped at 4 MB.
    auto r = test::run_session(script, home, home.path(), {job.string()},
                               {20, std::size_t{1} << 30, std::size_t{4} << 20});
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    const std::string prompt = "ﾌｫﾝﾄ,ｻｲｽﾞ[ 明 ｺﾞｼ ][ 7 8 9 10 11 12 ] 11 ? ";
    std::size_t at = 0;
    for (const std::string& size : c.refused) {
      const char* why = size == "X" ? " 数値ではありません" : " ｻｲｽﾞが小さすぎます";
      at = r.transcript.find(prompt + size + "\r\n" + why + "\r\n", at);
      ASSERT_NE(at, std::string::npos) << size << "\n" << test::utf8(r.transcript);
    }
    EXPECT_NE(r.transcript.find(prompt + c.taken + "\r\n", at), std::string::npos)
        << test::utf8(r.transcript);
    // The stations' lines of the page file after the margin of the size taken.
    const std::string pages = test::read_file(home.path() / "work" / "P.D");
    const auto margin = static_cast<std::size_t>(std::lround(78 / c.size));
    EXPECT_NE(pages.find("\r\n" + std::string(margin, ' ') + "NO.1 "), std::string::npos) << pages;
    EXPECT_EQ(pages.find("\r\n" + std::string(margin + 1, ' ') + "NO.1 "), std::string::npos) << pages;
    EXPECT_LT(pages.size(), std::size_t{64} << 10);
    for (const auto& f : fs::directory_iterator(home.path() / "work"))
      EXPECT_LT(f.file_size(), std::size_t{1} << 20) << f.path();
    EXPECT_NE(r.pages.find("page 1\n"), std::string::npos) << r.pages;
  }
}

TEST(ResultPrintSession, ASizeWhosePageHoldsNoLinesIsAskedAgainAfterThePrintDialog) {
  // The headless page is 277 mm high. A line of s points advances s x 254 / 72 x 1.2
  // tenths of a millimetre; the page holds n lines, the fewest whose advances pass 2770,
  // and prints n - 4 rounded down to a multiple of 5. At 81 points 9 lines pass it
  // (3086.1), 8 do not (2743.2): pages of 5 lines. At 82 points 8 lines pass it (2777.0):
  // no line for the page; so for every larger size, up to one whose advance no number
  // holds.
  test::TempDir home;
  const fs::path job = home.path() / "job.PRN";
  test::write_file(job, kJob);
  std::vector<std::string> script = computed_route();
  for (const char* a : {"answer 1", "answer", "answer", "answer"}) script.push_back(a);
  for (const char* size : {"82", "1D300", "1.7D308"}) {
    script.push_back(std::string("answer ") + size);
    script.push_back("print ok");
  }
  script.push_back("answer 81");
  script.push_back("print ok");
  script.push_back("answer");
  auto r = test::run_session(script, home, home.path(), {job.string()},
                             {20, std::size_t{1} << 30, std::size_t{4} << 20});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_FALSE(test::contains(r.transcript, "行でエラー")) << test::utf8(r.transcript);
  const std::string prompt = "ﾌｫﾝﾄ,ｻｲｽﾞ[ 明 ｺﾞｼ ][ 7 8 9 10 11 12 ] 11 ? ";
  std::size_t at = 0;
  for (const char* size : {"82", "1D300", "1.7D308"}) {
    at = r.transcript.find(prompt + size + "\r\n", at);
    ASSERT_NE(at, std::string::npos) << size << "\n" << test::utf8(r.transcript);
    at = r.transcript.find(" ｻｲｽﾞが大きすぎます\r\n", at);
    ASSERT_NE(at, std::string::npos) << size << "\n" << test::utf8(r.transcript);
  }
  ASSERT_NE(r.transcript.find(prompt + "81\r\n", at), std::string::npos) << test::utf8(r.transcript);
  // Each page of the page file: an empty line, the header, an empty line, then at most
  // five lines of the results, a form feed ending it.
  const std::string pages = test::read_file(home.path() / "work" / "P.D");
  std::size_t start = 0, count = 0;
  for (std::size_t end = pages.find("\x0c\r\n"); end != std::string::npos;
       start = end + 3, end = pages.find("\x0c\r\n", start), ++count) {
    std::size_t lines = 0;
    for (std::size_t i = start; i < end; ++i) lines += pages[i] == '\n';
    EXPECT_LE(lines, 3u + 5u) << pages.substr(start, end - start);
  }
  EXPECT_GT(count, 1u) << pages;
  EXPECT_NE(r.pages.find("page 2\n"), std::string::npos) << r.pages;
}

TEST(ResultPrintSession, EveryPageIsHeadedWithItsOwnNumber) {
  // A book of 5,600 lines loaded from a .TXT file and printed in the default size 11: an
  // A4 page (2,770 tenths of a millimetre) passes at the 60th line of 46.57 tenths, so a
  // page takes 5 x floor((60 - 4) / 5) = 55 lines, and the book 102 pages.
  test::TempDir home;
  std::string book;
  for (int i = 1; i <= 5600; ++i) book += "line " + std::to_string(i) + "\r\n";
  test::write_file(home.path() / "B.TXT", book);
  test::write_file(home.path() / "J.PRN", kJob);
  auto r = test::run_session({"answer 5", "answer 8", "dialog B.TXT", "answer 1", "answer W", "answer",
                              "answer", "answer", "print ok", "answer"},
                             home, home.path(), {(home.path() / "J.PRN").string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  const std::string pages = test::read_file(home.path() / "work" / "P.D");
  std::vector<std::string> numbers;
  for (std::size_t at = pages.find(") Page"); at != std::string::npos; at = pages.find(") Page", at + 1))
    numbers.push_back(pages.substr(at + 6, pages.find("\r\n", at) - at - 6));
  ASSERT_EQ(numbers.size(), 102u);
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    // The number in its three-byte field (" 1 ", " 12"), or whole when longer.
    std::string expected = " " + std::to_string(i + 1);
    if (expected.size() < 3) expected += " ";
    EXPECT_EQ(numbers[i], expected) << "page " << i + 1;
  }
  // The last page holds the lines from 101 x 55 + 1 = 5,556 on.
  EXPECT_NE(pages.find(") Page 102\r\n\r\n       line 5556\r\n"), std::string::npos);
}

// The "_" lines between a book's blocks as the answer at " _ 毎改ﾍﾟｰｼﾞ[0,1] 0 " has them
// printed: 0 (and Enter) an empty line, 1 the end of the page (not at the top of one, nor
// after the last block), any other number nothing at all: the book printed without its
// separators. A word is no number and is asked again. At size 11 each line of the book
// stands after a margin of 78 / 11 = 7 blanks; each page is an empty line, the header,
// an empty line, the book's lines and a form feed.
TEST(ResultPrintSession, TheBlockSeparatorsArePrintedAsTheAnswerSays) {
  // Lines long enough for the result menu to show (a book of 100 bytes or more).
  const std::string a1 = "BLOCK A, THE FIRST LINE", a2 = "BLOCK A, THE SECOND LINE",
                    b1 = "BLOCK B, ITS ONE LINE", c1 = "BLOCK C, ITS ONE LINE";
  const std::string m(7, ' ');
  const std::string block_a = m + a1 + "\r\n" + m + a2 + "\r\n", block_b = m + b1 + "\r\n",
                    block_c = m + c1 + "\r\n";
  const struct {
    std::vector<std::string> typed;   // the refused answers first, then the one taken
    std::vector<std::string> bodies;  // each page's lines after its header and empty line
  } cases[] = {
      {{""}, {block_a + "\r\n" + block_b + "\r\n" + block_c + "\r\n"}},
      {{"0"}, {block_a + "\r\n" + block_b + "\r\n" + block_c + "\r\n"}},
      {{"1"}, {block_a, block_b, block_c}},
      {{"2"}, {block_a + block_b + block_c}},
      {{"X", "-1"}, {block_a + block_b + block_c}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed.front());
    test::TempDir home;
    test::write_file(home.path() / "B.TXT",
                     a1 + "\r\n" + a2 + "\r\n_\r\n" + b1 + "\r\n_\r\n" + c1 + "\r\n_\r\n");
    test::write_file(home.path() / "J.PRN", kJob);
    std::vector<std::string> script = {"answer 5", "answer 8", "dialog B.TXT",
                                       "answer 1", "answer W", "answer"};
    for (const std::string& t : c.typed) script.push_back("answer " + t);
    for (const char* more : {"answer", "print ok", "answer"}) script.push_back(more);
    auto r = test::run_session(script, home, home.path(), {(home.path() / "J.PRN").string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    EXPECT_EQ(test::occurrences(r.transcript, " 数値ではありません\r\n"), c.typed.size() - 1)
        << test::utf8(r.transcript);
    const std::string pages = test::read_file(home.path() / "work" / "P.D");
    std::vector<std::string> bodies;
    for (std::size_t start = 0, end = pages.find("\x0c\r\n"); end != std::string::npos;
         start = end + 3, end = pages.find("\x0c\r\n", start)) {
      const std::size_t header_end = pages.find("\r\n\r\n", pages.find(") Page", start));
      ASSERT_LT(header_end, end) << pages;
      bodies.push_back(pages.substr(header_end + 4, end - header_end - 4));
    }
    EXPECT_EQ(bodies, c.bodies) << pages;
  }
}

// The results file as a kill among its appends leaves it: whole lines and part of the last
// one, without its line end (cut after the first byte of a double-byte character, too).
// The print-out takes every whole line and the part, as a line of its own (half a
// character as "?"), and nothing fails: at size 11 each line goes after a margin of
// 78 / 11 = 7 blanks. (The result menu shows for a file of 100 bytes or more: 20 lines of
// 8 or 9 bytes.)
TEST(ResultPrintSession, AResultsFileCutInItsLastLineIsPrintedToItsLastByte) {
  struct Case {
    const char* what;
    std::string cut;      // the part of the last line
    std::string printed;  // as the print-out gives it
  } cases[] = {{"plain", "line 21 cu", "line 21 cu"}, {"half a character", "line 21 \x93", "line 21 ?"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir home;
    std::string book;
    for (int i = 1; i <= 20; ++i) book += "line " + std::to_string(i) + "\r\n";
    test::write_file(home.path() / "B.TXT", book + c.cut);
    test::write_file(home.path() / "J.PRN", kJob);
    auto r = test::run_session({"answer 5", "answer 8", "dialog B.TXT", "answer 1", "answer W", "answer",
                                "answer", "answer", "print ok", "answer"},
                               home, home.path(), {(home.path() / "J.PRN").string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    const std::string pages = test::read_file(home.path() / "work" / "P.D");
    EXPECT_NE(pages.find("\r\n       line 1\r\n       line 2\r\n"), std::string::npos) << pages;
    EXPECT_NE(pages.find("\r\n       line 20\r\n       " + c.printed + "\r\n"), std::string::npos) << pages;
    EXPECT_FALSE(test::contains(r.transcript, "エラー")) << test::utf8(r.transcript);
  }
}

}  // namespace
}  // namespace kal
