// The two commands of the field-book input that take back the last record: "*" stores
// the last sight again, "-" removes the last record. What each may do depends on what
// the last record is; every kind is tried here by a whole session, and the autosaved
// book is compared with the records written out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "fieldbook/field_book_fixture.h"
#include "fieldbook/fieldbook.h"

namespace kal {
namespace {

namespace fs = std::filesystem;
using test::FieldBookInput;
using Lines = std::vector<std::string>;

// Station ST1, backsight BS, instrument height 1.5; the sights A1 (20 m, H 30) and A2
// (25 m, H 40), V left at level.
const Lines kSetUp = {"answer 3", "answer 0", "answer ST1", "answer BS", "answer 1.5"};
const Lines kA1 = {"answer 20", "answer", "answer 30", "answer A1"};
const Lines kA2 = {"answer 25", "answer", "answer 40", "answer A2"};
const Lines kTurn = {"answer P", "answer 1.6"};
const Lines kNote = {"answer N", "answer ABC"};

// "*" + station (17) + backsight (17) + instrument height (7).
const std::string kStation = "*ST1" + std::string(14, ' ') + "BS" + std::string(15, ' ') + " 1.500 ";
const std::string kSightA1 = "'  20.000  90.0000  30.0000  1.500 A1";
const std::string kSightA2 = "'  25.000  90.0000  40.0000  1.500 A2";
// A1 turned into the leg to the next station, whose instrument height is 1.6 (column 45).
const std::string kLegA1 = "T  20.000  90.0000  30.0000  1.500 A1        1.600";
// The station line at A1: A1, its backsight ST1 (17 characters), the height.
const std::string kAtA1 = "A1   ST1" + std::string(14, ' ') + "    1.600";

// The field-book file of the records: an empty line, then each record followed by eight
// blanks and cut at 44 characters (a leg, longer, whole), and its note (none here).
std::string book(const Lines& records) {
  std::string out = "\r\n";
  for (const std::string& r : records)
    out += (r.size() < 45 ? (r + std::string(8, ' ')).substr(0, 44) : r) + "\r\n";
  return out;
}

Lines concat(std::initializer_list<Lines> parts) {
  Lines out;
  for (const Lines& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

struct TakeBackCase {
  const char* last;     // the kind of the last record when the command is typed
  Lines before;         // the input up to it
  Lines command;        // the command with its answers
  const char* shown;    // what the command says
  Lines records;        // the book afterwards (none: no file)
  std::string station;  // the station line afterwards
};

TEST_F(FieldBookInput, TakingBackActsByTheKindOfTheLastRecord) {
  const TakeBackCase cases[] = {
      // "*": only the sight stored last is stored again (here under the name A9).
      {"sight",
       concat({kSetUp, kA1}),
       {"answer *", "answer A9"},
       "ﾃｲｾｲ ",
       {kStation, "'  20.000  90.0000  30.0000  1.500 A9"},
       kStation},
      {"leg", concat({kSetUp, kA1, kTurn}), {"answer *"}, "ﾀ-ﾝﾃﾝﾊﾃｲｾｲﾃﾞｷﾏｾﾝ", {kStation, kLegA1}, kAtA1},
      {"note",
       concat({kSetUp, kA1, kNote}),
       {"answer *"},
       "ﾃｲｾｲﾃﾞｷﾙ ｶﾝｿｸﾃﾞ-ﾀｶﾞｱﾘﾏｾﾝ",
       {kStation, kSightA1, "N ABC"},
       kStation},
      {"set-up", kSetUp, {"answer *"}, "ﾃｲｾｲﾃﾞｷﾙ ｶﾝｿｸﾃﾞ-ﾀｶﾞｱﾘﾏｾﾝ", {kStation}, kStation},
      {"after -",
       concat({kSetUp, kA1, kA2, {"answer -"}}),
       {"answer *"},
       "ﾃｲｾｲﾃﾞｷﾙ ｶﾝｿｸﾃﾞ-ﾀｶﾞｱﾘﾏｾﾝ",
       {kStation, kSightA1},
       kStation},
      {"empty", {"answer 9"}, {"answer *"}, "野帳メモリーにデータがありません", {}, ""},
      // "-": any record but the set-up's; a leg gives back the station before its turn.
      {"sight", concat({kSetUp, kA1, kA2}), {"answer -"}, "ﾏｴﾉﾃﾝｹｼﾏｼﾀ", {kStation, kSightA1}, kStation},
      {"leg", concat({kSetUp, kA1, kTurn}), {"answer -"}, "ﾏｴﾉﾃﾝｹｼﾏｼﾀ", {kStation}, kStation},
      {"note", concat({kSetUp, kA1, kNote}), {"answer -"}, "ﾏｴﾉﾃﾝｹｼﾏｼﾀ", {kStation, kSightA1}, kStation},
      {"set-up", kSetUp, {"answer -"}, "ｷｼﾞｭﾝﾃﾝﾊｹｾﾏｾﾝ", {kStation}, kStation},
      {"after -", concat({kSetUp, kA1, kA2, {"answer -"}}), {"answer -"}, "ﾏｴﾉﾃﾝｹｼﾏｼﾀ", {kStation}, kStation},
      {"empty", {"answer 9"}, {"answer -"}, "野帳メモリーにデータがありません", {}, ""},
  };
  for (const TakeBackCase& c : cases) {
    const std::string which = c.command[0] + " after " + c.last;
    Kalvori& k = begin(concat({c.before, c.command, {"answer"}}));
    rerun();
    if (c.records.empty()) EXPECT_FALSE(fs::exists(work("klvb.y"))) << which;
    else EXPECT_EQ(test::read_file(work("klvb.y")), book(c.records)) << which;
    EXPECT_EQ(k.work.field_book_count, static_cast<double>(c.records.size())) << which;
    EXPECT_EQ(record(0), c.station) << which;
    EXPECT_TRUE(test::contains(transcript(), test::utf8(c.shown))) << which << "\n" << transcript();
  }
}

// ST1 at (0, 0, 10) with BS at (100, 0): A1 lies 20 m at H 30, at (17.321, 10.000) and
// height 10 + 1.5 - 1.5 = 10.000. From A1, with ST1 behind at bearing 210, B1 lies 10 m
// at H 90, bearing 300: (17.321 + 5, 10 - 8.660) = (22.321, 1.340), height 10 + 1.6 - 1.6.
void expect_a1_and_b1(const Kalvori& k) {
  const double a1x = 20 * std::cos(M_PI / 6), a1y = 10;
  const double want[2][3] = {{a1x, a1y, 10},
                             {a1x + 10 * std::cos(5 * M_PI / 3), a1y + 10 * std::sin(5 * M_PI / 3), 10}};
  EXPECT_NEAR(want[1][0], 22.321, 5e-4);
  EXPECT_NEAR(want[1][1], 1.340, 5e-4);
  ASSERT_EQ(k.points.point_count, 4);
  const char* names[] = {"A1", "B1"};
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(k.points.point_names.at(3 + i), names[i]);
    EXPECT_NEAR(k.points.point_x.at(3 + i), want[i][0], 1e-3) << names[i];
    EXPECT_NEAR(k.points.point_y.at(3 + i), want[i][1], 1e-3) << names[i];
    EXPECT_NEAR(k.points.point_z.at(3 + i), want[i][2], 1e-3) << names[i];
  }
}

const Lines kB1 = {"answer 10", "answer", "answer 90", "answer B1"};
const Lines kComputed = {"answer", "answer 2", "answer 1", "answer", "answer"};  // menu, continuous
const std::string kSightB1 = "'  10.000  90.0000  90.0000  1.600 B1";

TEST_F(FieldBookInput, CorrectionAfterATurnLeavesTheLegAndItsStation) {
  // "*" right after the turn at A1 is refused: the leg stays, B1 is sighted from A1.
  Kalvori& k = begin(concat({kSetUp, kA1, kTurn, {"answer *"}, kB1, kComputed}));
  set_point(1, "ST1", 0, 0, 10);
  set_point(2, "BS", 100, 0, 11);
  rerun();
  EXPECT_EQ(test::read_file(work("klvb.y")), book({kStation, kLegA1, kSightB1}));
  expect_a1_and_b1(k);
}

TEST_F(FieldBookInput, ALegTakenBackGivesBackTheStationBeforeTheTurn) {
  // "-" right after the turn at A1 removes the leg; the station line is ST1's again, with
  // its instrument height 1.5 as the target height of the sight typed next. A1 sighted
  // again and turned, then B1: A1 at height 10.000 (not 10 + 1.5 - 1.6).
  Kalvori& k = begin(concat({kSetUp, kA1, kTurn, {"answer -"}, kA1, kTurn, kB1, kComputed}));
  set_point(1, "ST1", 0, 0, 10);
  set_point(2, "BS", 100, 0, 11);
  rerun();
  const std::string t = transcript();
  const std::size_t removed = t.find(test::utf8("ﾏｴﾉﾃﾝｹｼﾏｼﾀ"));
  ASSERT_NE(removed, std::string::npos) << t;
  // The pass after the removal shows ST1's station line, not A1's.
  const std::string next_pass = t.substr(removed, t.find("Next ", removed) - removed);
  EXPECT_TRUE(test::contains(next_pass, "\n" + kStation)) << next_pass;
  EXPECT_FALSE(test::contains(next_pass, kAtA1)) << next_pass;
  EXPECT_EQ(test::read_file(work("klvb.y")), book({kStation, kLegA1, kSightB1}));
  expect_a1_and_b1(k);
}

}  // namespace
}  // namespace kal
