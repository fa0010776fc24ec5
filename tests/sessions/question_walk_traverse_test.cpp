// The walk of the hurried answers at the questions of the traverses, the levelling run
// and the field book's calculation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/program.h"
#include "support/question_walk.h"

namespace kal {
namespace {

using Lines = std::vector<std::string>;

Lines joined(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Two known points 1000, 1000 and 1200, 800: the closed traverse A, B, P1, P2, P3, A
// observed with the various traverses' closed traverse, then computed.
const std::string kClosedJob =
    "A                    1000.0000     1000.0000        0.0000 \r\n"
    "B                    1200.0000      800.0000        0.0000 \r\n"
    "\x1a\r\n";
const Lines kClosedBook = {
    "answer 1",       "answer 3",       "answer 6",       "answer",         "answer 4",       "answer A",
    "answer B",       "answer",         "answer 135",     "answer 100.004", "answer 90",      "answer P1",
    "answer 90.0010", "answer 100.002", "answer 90",      "answer P2",      "answer 89.5955", "answer 99.997",
    "answer 90",      "answer P3",      "answer 90.0005", "answer 99.995",  "answer 90",      "answer A",
    "answer 90.0010", "answer 100.004", "answer 90",      "answer P1",      "answer"};

// Two benchmarks, 10 and 11.004 high, and the levelling run between them in the field book.
const std::string kLevelJob =
    "BM1                     0.0000        0.0000       10.0000 \r\n"
    "BM2                     0.0000      300.0000       11.0040 \r\n"
    "\x1a\r\n";
const Lines kLevelBook = {"answer 10",    "answer 1",     "answer",       "answer 3",     "answer 1",
                          "answer BM1",   "answer",       "answer 1.532", "answer 0.874", "answer P1",
                          "answer P",     "answer 1.215", "answer 1.603", "answer P2",    "answer P",
                          "answer 1.408", "answer 0.671", "answer BM2",   "answer Q"};

// One radial observation of P1 from A in the field book.
const Lines kTraverseBook = {"answer 10",   "answer 3", "answer 0",   "answer A",  "answer B", "answer 1.5",
                             "answer 25.5", "answer",   "answer 120", "answer P1", "answer"};

const Lines kRadial = {"answer 1", "answer 2", "answer A", "answer B", "answer 1.5"};
const Lines kOpen = {"answer 1", "answer 1", "answer A", "answer B", "answer 1.5"};

using Sim = test::InstrumentSimulator;

// The instrument's reply to the request of the angles (NUL): no distance, zenith 90,
// horizontal angle 270.
const std::string kAngles =
    "00000000"
    "00900000"
    "02700000"
    "\r\n";

const test::QuestionRoutes kRoutes{{
    // "S" at H=: the angles from the instrument, the distance typed.
    {"[ﾔﾒﾙ=P] S=",
     -1,
     joined(kRadial, {"answer S"}),
     "",
     "",
     {},
     "",
     {},
     {},
     true,
     {Sim::expect(std::string(1, '\0') + "\r\n"), Sim::send(kAngles), Sim::expect("\x12\r\n")}},
    {" 4:開放逆ﾄﾗﾊﾞｰｽ/ﾋﾟ  5:放射逆ﾄﾗﾊﾞｰｽ/ﾋﾟ   6:結線 ", 18, {"answer 1"}},
    {" 編集  6:新規   7:Yﾌｧｲﾙ  8:ﾃﾞｰﾀ  9:ﾌﾟﾘﾝﾄ  10:計算 ", 19, {"answer 1", "answer 3"}},
    // Leaving closes the traverse's results; @, S and ^ read the instrument.
    {"H=", 6, kRadial, "", "", {}, "", {"work/PRINTR.DAT"}, {"@", "S", "^"}},
    {"ｷｶｲﾀﾞｶ=", 5, {"answer 1", "answer 2", "answer A", "answer B"}, "ｷｶｲﾀﾞｶ= 0 "},
    {"Z=",
     184,
     {"answer 1", "answer 2", "answer C", "answer B", "answer 1.5"},
     "",
     "",
     {},
     "src/traverse/station_setup.cpp"},
    {"ｶｲﾎｳ h=", 41, kOpen, "", "", {}, "", {"work/PRINTR.DAT"}, {"@", "S", "^"}},
    {"L=", 7, joined(kRadial, {"answer 30"})},
    {"z=", 10, joined(kRadial, {"answer 30", "answer 100"})},
    {"S=", 8, {"answer 1", "answer 3", "answer 4", "answer A", "answer B", "answer", "answer 135"}},
    {"V=",
     9,
     {"answer 1", "answer 3", "answer 4", "answer A", "answer B", "answer", "answer 135", "answer 100"}},
    {"i=", 5, joined(kOpen, {"answer 135", "answer 100", "answer 0.4", "answer 1.3", "answer T1", "answer"})},
    {"ﾎｳｺｳｶｸ=", 185, {"answer 1", "answer 2", "answer A", "answer"}},
    {"計算 1:連続  2:単独  3:手動 ", 20, joined(kClosedBook, {"answer 10"}), "", kClosedJob},
    {"始点登録[L,N] No. ", 21, joined(kClosedBook, {"answer 10", "answer 1"}), "始点登録[L,N] No.  3 ",
     kClosedJob},
    {" 印刷ﾓｰﾄﾞ選択   1:簡易   2:標準   3:項目変更  1", 365, {"answer 1", "answer 4"}},
    {" 結果ＯＫ [Y,N]Y", 42, joined(kClosedBook, {"answer 10", "answer 1", "answer", "answer"}), "",
     kClosedJob},
    {"計算  1:登録無し  2:ｲﾝﾎﾟｰﾄ  3:XY登録  4:XZ登録 1", 304,
     joined(kLevelBook, {"answer 2", "answer 1", "answer"}), "", kLevelJob},
    {"     出発点    H=", 302, joined(kLevelBook, {"answer 2", "answer 1", "answer", "answer"}),
     "     出発点    H=    10.000 ", kLevelJob},
    {"   決定閉合点  H=", 303, joined(kLevelBook, {"answer 2", "answer 1", "answer", "answer", "answer"}),
     "   決定閉合点  H=    11.004  ", kLevelJob},
    {"計算  1:ｽﾙ  2:ｲﾝﾎﾟｰﾄ  3:XY登録  4:XZ登録  ENT:ﾊﾟｽ ", 322, joined(kLevelBook, {"answer 2", "answer 2"}),
     "", kLevelJob},
    {"計算  1:ｽﾙ  2:H-h  ENT:ﾊﾟｽ ", 208, joined(kTraverseBook, {"answer 2", "answer 2"})},
    {"0°方向角度＝", 269, joined(kTraverseBook, {"answer 2", "answer 2", "answer 2"})},
    {"座標系＝",
     366,
     {"answer 1", "answer 4", "answer 3", test::utf8("answer 球面距離"), "answer"},
     "座標系＝ 0 "},
    {"縮尺係数＝",
     306,
     {"answer 1", "answer 4", "answer 3", test::utf8("answer 球面距離"), "answer", "answer 9"},
     "縮尺係数＝ .9999 "},
    {" L=", 186, {"answer 1", "answer 4.1", "answer", "answer A", "answer B"}, " L= 100.0 "},
    {"OK=[Y,N]Y ",
     17,
     {"answer 7", "answer 4", "answer", "answer A", "answer B", "answer", "dialog prof.PRN"},
     "",
     "",
     {},
     "src/traverse/reverse_traverse.cpp"},
}};

TEST(QuestionWalk, Traverse) { test::walk_routes(kRoutes); }

}  // namespace
}  // namespace kal
