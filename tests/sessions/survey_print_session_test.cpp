// The land-survey table's extraction printed with commas between its cells: a cell
// holding a comma or a double quote stays one cell of the printed row.
#include <gtest/gtest.h>

#include "platform/csv_fields.h"
#include "support/program.h"
#include "support/session_fixtures.h"

namespace kal {
namespace {

// Parcel 12-1's address "Baaden 1, Ost" and its note 5" wide (in quotes in K.csv, the
// quote doubled) are printed in quotes, each quote doubled, so that the row read back has
// its 16 cells with the owner Haaki in column 11; the base wrote them raw, and the row
// read back had the owner " Ost" and the note's quote open to the line's end.
TEST(SurveyPrintSession, ACellHoldingACommaOrAQuoteStaysOneCellOfTheCommaPrint) {
  test::TempDir home, start;
  test::write_file(start.path() / "J.PRN",
                   "A1                      0.0000        0.0000        0.0000 \r\n\x1a\r\n");
  test::write_survey_table(
      home,
      ",A町,大字X,字Y,12-1,宅地,宅地,123.4,,元地,\"Baaden 1, Ost\",Haaki,\"5\"\" wide\",,,,aa1\r\n"
      ",B村,大字Z,字W,13,畑,畑,5,,残地,住所3,山田,,,,,aa3\r\n");
  const test::SessionResult r =
      test::run_session({"answer 6", "answer 9", "answer 5", "answer 3", "answer 4", "answer 12-1", "answer"},
                        home, start.path(), {"J.PRN"});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  const std::string book = test::read_file(home.path() / "work" / "PRINTR.DAT");
  const std::string row =
      ",A町,大字X,字Y, 12-1,宅地,宅地, 123.40,,元地,\"Baaden 1, Ost\",Haaki,\"5\"\" wide\",,,,\r\n";
  EXPECT_TRUE(test::contains(book, row)) << test::utf8(book);
  const std::vector<Sjis> cells = comma_fields(row.substr(0, row.size() - 2));
  ASSERT_EQ(cells.size(), 17u);
  EXPECT_EQ(cells[10], "Baaden 1, Ost");
  EXPECT_EQ(cells[11], "Haaki");
  EXPECT_EQ(cells[12], "5\" wide");
}

}  // namespace
}  // namespace kal
