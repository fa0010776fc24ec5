// The routes to the questions of the transfer program, walked with the hurried answers.
// The digitizer's questions are reached with a simulated digitizer on the first port.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "support/question_walk.h"

namespace kal {
namespace {

// A drawing of one point on layer L1.
const std::string kDrawing =
    "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nPOINT\r\n  8\r\nL1\r\n 10\r\n1.0\r\n 20\r\n2.0\r\n "
    "30\r\n0.0\r\n"
    "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
// A white picture of 2 x 2 pixels.
const std::string kPicture(
    "BMF\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00\x28\x00\x00\x00\x02\x00\x00\x00\x02\x00\x00\x00\x01\x00"
    "\x18\x00\x00\x00\x00\x00\x10\x00\x00\x00\x13\x0b\x00\x00\x13\x0b\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
    "\xff\xff\xff\xff\xff\xff\x00\x00\xff\xff\xff\xff\xff\xff\x00\x00",
    70);

const std::vector<std::pair<std::string, std::string>> kDrawingFile = {{"in.DXF", kDrawing}};
const std::vector<std::pair<std::string, std::string>> kPictureFile = {{"p.BMP", kPicture}};
// A job of 9,998 points: 9999 is the next free number and the last of the table.
const std::string kNearlyFullJob = [] {
  std::string prn;
  char line[96];
  for (int i = 1; i <= 9998; ++i) {
    std::snprintf(line, sizeof line, "%-16s%14.4f%14.4f%14.4f \r\n", ("F" + std::to_string(i)).c_str(),
                  static_cast<double>(i), 1.0, 0.0);
    prn += line;
  }
  return prn + "\x1a\r\n";
}();
const std::vector<std::string> kImport = {"answer 8", "answer 9", "dialog in.DXF"};

std::vector<std::string> plus(std::vector<std::string> reach, const std::vector<std::string>& more) {
  reach.insert(reach.end(), more.begin(), more.end());
  return reach;
}

const test::QuestionRoutes kRoutes{{
    {" 1:Dｿｳｼﾝ  2:Dｼﾞｭｼﾝ ", 149, {"answer 8", "answer 2"}},
    // The points sent: by D, by SIMA, to the SD card.
    {"no.", -1, {"answer 8", "answer 2", "answer 1"}, "", "", {}, "src/transfer/coordinate_transfer.cpp"},
    {"no.", -1, {"answer 8", "answer 3", "answer 1"}, "", "", {}, "src/transfer/sima_transfer.cpp"},
    {"no.", -1, {"answer 8", "answer 6", "answer 4"}, "", "", {}, "src/transfer/sd_transfer.cpp"},
    // The port opened for the D send (Y, Enter): it leads to no device.
    {"OK=[Y,N]Y ",
     17,
     {"answer 8", "answer 2", "answer 1", "answer A", "answer", "answer"},
     "",
     "",
     {},
     "src/transfer/com_port.cpp",
     {},
     {"", "Y"}},
    {" 1:SIMAｿｳｼﾝ  2:SIMAｼﾞｭｼﾝ ", 149, {"answer 8", "answer 3"}},
    {" 1:ﾌﾟﾛｸﾞﾗﾑ受信  2:ﾌﾟﾛｸﾞﾗﾑ送信 ", 375, {"answer 8", "answer 10"}},
    {"ｽﾋﾟ-ﾄﾞ [300,600,1200,2400,4800,9600]",
     150,
     {"answer 8", "answer 2", "answer 1", "answer A", "answer"},
     "ｽﾋﾟ-ﾄﾞ [300,600,1200,2400,4800,9600] 9600  "},
    // Y (Enter) opens the digitizer's port.
    {"読みとり機をつないでいますか。[Y,N]Y ", 153, {"answer 8", "answer 7"}, "", "", {}, "", {}, {"", "Y"}},
    // The DXF import.
    {" 1:普通読込  2:1ﾚｲﾔｰ  3:ﾚｲﾔｰ選抜  4:ﾚｲﾔｰ間引き ", 320, kImport, "", "", kDrawingFile},
    {"抜き出しレイヤー番号", 321, plus(kImport, {"answer 3"}), "抜き出しレイヤー番号 1   ", "", kDrawingFile},
    {"間引きレイヤー", 321, plus(kImport, {"answer 4"}), "", "", kDrawingFile},
    {"縮尺＝1/1000 ", 316, plus(kImport, {"answer 1"}), "", "", kDrawingFile},
    {"自動点名[Q]= ", 154, plus(kImport, {"answer 1", "answer"}), "自動点名[Q]= D4", "", kDrawingFile},
    // The reading of a picture.
    {"読取り自動点名[Q]= ",
     154,
     {"answer 8", "answer 8", "dialog p.BMP"},
     "読取り自動点名[Q]= T.1",
     "",
     kPictureFile},
    // The digitizer on the first port: the name of the points it reads, and a reading
    // past the table's end (in a job of 9,998 points the first point read is point 9999,
    // the second has no room).
    {"読取り自動点名[Q]=",
     154,
     {"answer 8", "answer 7", "answer"},
     "読取り自動点名[Q]=T.1",
     "",
     {},
     "",
     {},
     {},
     true},
    {" 受け取った点は登録しました [Enter] ",
     -1,
     {"answer 8", "answer 7", "answer", "answer", "answer 9999"},
     "",
     kNearlyFullJob,
     {},
     "",
     {},
     {},
     true,
     // Sent once the port is open, and again when the opening threw them away.
     {test::InstrumentSimulator::line_set(),
      test::InstrumentSimulator::offer("X100.0\r\nY200.0\r\nX110.0\r\nY210.0\r\n")}},
    // A file that is no picture is told.
    {" [Enter] ",
     0,
     {"answer 8", "answer 8", "dialog x.BMP"},
     "",
     "",
     {{"x.BMP", "no picture"}},
     "src/transfer/import_report.cpp"},
    {" 読取り ＯＫ", 245, {"answer 8", "answer 8", "dialog p.BMP", "answer", "answer"}, "", "", kPictureFile},
}};

TEST(QuestionWalk, Transfer) { test::walk_routes(kRoutes, 0, 2); }

TEST(QuestionWalk, TransferContinued) { test::walk_routes(kRoutes, 1, 2); }

// The transfer menu's label and the SD menu's leave a few columns for the answer: walked
// at the edge.
const test::QuestionRoutes kEdgeRoutes{{
    {" 6:SD通信  7:デジ読取  8:BMP読取   9:DXF読込  10:BAS通信", 148, {"answer 8"}},
    {" 1:ﾃﾞｰﾀ受信  2:ﾃﾞｰﾀ送信  3:座標受信  4:座標送信  5:SDﾌｧｲﾙ ", 276, {"answer 8", "answer 6"}},
}};

TEST(QuestionWalk, TransferAtTheWindowsEdge) { test::walk_routes_at_the_edge(kEdgeRoutes); }

}  // namespace
}  // namespace kal
