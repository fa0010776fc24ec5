// The routes to the program frame's own questions (the settings screen, the pause after a
// job found missing), the pauses after the reports of the point files, the yes-or-no
// questions of the area, route and field-book programs, and the list's sort order and the
// target height, walked with the hurried answers.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/question_walk.h"

namespace kal {
namespace {

using Reach = std::vector<std::string>;

// A click on text cell (col, row) of the main window.
std::string click_cell(int col, int row) {
  return "click main " + std::to_string(col * 8 + 3) + " " + std::to_string(row * 18 + 5);
}

// A job with a line whose coordinates are words: read, the report names it.
const char* const kUnreadableJob =
    "A                     100.0000        0.0000       10.0000 \r\n"
    "B      xx  yy\r\n"
    "\x1a\r\n";
// The job's points edited in the spreadsheet with a row the reader cannot take (an X of
// 1E20): the edit is taken whole or not at all, so none of it is.
const char* const kSheetWithAnUnreadableRow =
    "  点名,   X,   Y,   Z,  属性,,※ 終了は必ず[X][はい][保存][はい][はい]\r\n"
    "A, 100 , 0 , 10 , \r\n"
    "B, 1E20 , 0 , 0 , \r\n";
// A job with a point the point file holds but neither the SIMA file's height column nor
// the D send's X column does.
const char* const kFarJob =
    "A                     100.0000        0.0000       10.0000 \r\n"
    "F                50000000.0000      100.0000 -5000000.0000 \r\n"
    "\x1a\r\n";
// A SIMA file of two names of 115 bytes, the point file's room, one with a blank where the
// other has "_": appended to the job, the point file writes the first as the second is
// named, which is taken, and so with "_1" after it, two bytes past the room.
const std::string kNamesakesSima = "G00,1,S,\r\nA00,\r\nA01,1," + std::string(113, 'N') +
                                   " B,10.0,20.0,1.0,\r\nA01,2," + std::string(113, 'N') +
                                   "_B,30.0,40.0,2.0,\r\nA99,\r\n";
// The parcel P1 P2 P3 P4 with a point B beside it.
const char* const kSquareJob =
    "P1                      0.0000        0.0000        0.0000 \r\n"
    "P2                     40.0000        0.0000        0.0000 \r\n"
    "P3                     40.0000       20.0000        0.0000 \r\n"
    "P4                      0.0000       20.0000        0.0000 \r\n"
    "B                      20.0000      -10.0000        0.0000 \r\n"
    "\x1a\r\n";

// A row of the settings screen asks after the blanks that clear its value.
const std::string kRowBlanks(16, ' ');

const test::QuestionRoutes kRoutes{{
    // The settings screen: its menu, and the rows that take a typed text.
    {" 1:設定保存  2:設定読込  3:終了 ", 120, {"answer 5", "answer 10"}},
    {"ZA$=", 115, {"answer 5", "answer 10", click_cell(2, 1)}, kRowBlanks},
    {"ZAKE=", 117, {"answer 5", "answer 10", click_cell(2, 8)}, kRowBlanks},
    // The pauses after the point files' reports.
    {" 読めた所だけ取り込みました [Enter] ", 1090, {}, "", kUnreadableJob},
    {" 読めない行があるので、点データは変更していません [Enter] ",
     -1,
     {"answer 5", "answer 1", "edit sheet.csv", "answer 11"},
     "",
     "",
     {{"sheet.csv", kSheetWithAnUnreadableRow}}},
    {" 保存しませんでした。座標を直してから保存してください [Enter] ",
     -1,
     {"answer 5", "answer 5", "answer 1", "dialog out.SIM"},
     "",
     kFarJob},
    {" 保存しませんでした。点名を直してから保存してください [Enter] ",
     -1,
     {"answer 5", "answer 5", "answer 4", "dialog S.SIM", "answer 5", "answer 4", "answer 1",
      "dialog out.PRN", "answer"},
     "",
     "",
     {{"S.SIM", kNamesakesSima}}},
    {" 何も送信しませんでした。座標を直してから送信してください [Enter] ",
     -1,
     {"answer 8", "answer 2", "answer 1", "answer 2", "answer"},
     "",
     kFarJob},
    // The yes-or-no questions.
    {"メモリーをクリアします[Y,N]Y ", 17, {"answer 3", "answer 5", "answer 3"}},
    {"野帳メモリーをクリアします[Y,N]Y ", 17, {"answer 10", "answer 1"}},
    {"前のデータがあります。削除しますか [Y,N]Y",
     17,
     {"answer 6", "answer 9", "answer 1"},
     "",
     "",
     {{"work/K.csv", "x\r\n"}}},
    {"同じ地番があります。前画地削除 [Y,N]Y",
     17,
     {"answer 6", "answer 5", "answer @R", "answer", "answer 1", "answer 2", "answer 3", "answer 4", "answer",
      "answer 8.4", "answer 4", "answer R", "answer"},
     "",
     kSquareJob},
    // The sort order of the point list, and the target height after an observation.
    {"ソート種類  [ a A x X y Y z Z J (a=名,大=昇,小=降)] a ", 16, {"answer 5", "answer 3", "answer S"}},
    {"f=",
     11,
     {"answer 1", "answer 2", "answer A", "answer B", "answer 1.5", "answer 30", "answer 100", "answer 90"},
     "f= 1.5 ",
     "",
     {},
     "src/points/target_height.cpp"},
}};

TEST(QuestionWalk, PausesAndConfirmations) { test::walk_routes(kRoutes); }

}  // namespace
}  // namespace kal
