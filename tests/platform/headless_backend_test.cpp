// The headless backend keeps the drawing calls of its windows only when asked: a session
// that nobody inspects keeps none of them; nor the printed pages. Its page log is
// written as the pages are printed, and keeps only the pages that went to the printer.
#include "platform/headless/headless_backend.h"

#include <gtest/gtest.h>

#include "platform/printer.h"
#include "support/program.h"

namespace kal {
namespace {

TEST(HeadlessBackend, DrawingCallsAreKeptOnlyWhenAsked) {
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "kept" : "not kept");
    HeadlessBackend be;
    if (keep) be.keep_drawing(true);
    DrawOp line{DrawOp::Line};
    line.x1 = 10, line.y1 = 20, line.x2 = 30, line.y2 = 40;
    DrawOp next{DrawOp::Line};  // from where the first line ended
    next.follow = true;
    next.x2 = 50, next.y2 = 60;
    be.draw(Win::View, line);
    be.draw(Win::View, next);
    const std::vector<DrawOp>& ops = be.ops(Win::View);
    if (!keep) {
      EXPECT_TRUE(ops.empty());
      continue;
    }
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[1].x1, 30);
    EXPECT_EQ(ops[1].y1, 40);
    EXPECT_FALSE(ops[1].follow);
    be.draw(Win::View, DrawOp{DrawOp::Clear});
    EXPECT_EQ(be.ops(Win::View).size(), 1u);  // the clear alone
  }
}

// A print nobody reads leaves nothing behind but its count and its notes in the
// transcript; a reader that asks gets the printed jobs' pages, not an abandoned job's.
TEST(HeadlessBackend, PrintedPagesAreKeptOnlyWhenAsked) {
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "asked" : "not asked");
    HeadlessBackend be;
    if (keep) be.keep_pages(true);
    Printer printer(be);
    printer.select_default();
    auto job = [&](const char* name, int pages, double x) {
      printer.start_doc(name);
      for (int n = 0; n < pages; ++n) {
        if (n > 0) printer.end_page();
        printer.line(x + n, 20, 30, 40, 0);
      }
    };
    job("ONE", 2, 10);
    printer.end_doc();
    job("TWO", 1, 20);  // abandoned
    printer.abort_doc();
    job("THREE", 1, 30);
    printer.end_doc();
    EXPECT_EQ(be.pages_printed(), 3u);
    EXPECT_TRUE(test::contains(be.transcript(), "page 3"));
    if (!keep) {
      EXPECT_TRUE(be.printed_pages().empty());
      continue;
    }
    const std::vector<PrintedPage>& pages = be.printed_pages();
    ASSERT_EQ(pages.size(), 3u);
    const double first_x[] = {10, 11, 30};
    for (std::size_t i = 0; i < pages.size(); ++i) {
      ASSERT_FALSE(pages[i].ops.empty());
      EXPECT_EQ(pages[i].ops.back().kind, DrawOp::Line);
      EXPECT_EQ(pages[i].ops.back().x1, first_x[i]);
    }
  }
}

TEST(HeadlessBackend, ThePageLogHoldsThePrintedPagesOnly) {
  test::TempDir dir;
  const std::string log = (dir.path() / "pages.txt").string();
  HeadlessBackend be;
  ASSERT_TRUE(be.log_pages_to(log));
  Printer printer(be);
  printer.select_default();
  auto job = [&](const char* name, int pages, double x) {
    printer.start_doc(name);
    for (int n = 0; n < pages; ++n) {
      if (n > 0) printer.end_page();
      printer.line(x, 20, 30, 40, 0);
    }
  };
  job("ONE", 1, 10);
  printer.end_doc();
  job("TWO", 2, 11);  // abandoned: neither of its pages is printed
  printer.abort_doc();
  job("THREE", 1, 12);
  printer.end_doc();
  job("FOUR", 1, 13);  // still open when the run ends: never printed
  ASSERT_TRUE(be.finish_page_log());
  EXPECT_EQ(test::read_file(log),
            "page 1\nfont 10 \nline 1.00 2.00 3.00 4.00 c0\n"
            "page 2\nfont 10 \nline 1.20 2.00 3.00 4.00 c0\n");
  EXPECT_TRUE(be.printed_pages().empty());  // written, not kept
}

}  // namespace
}  // namespace kal
