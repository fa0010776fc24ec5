// Whole sessions in which what goes into a job comes back out: connections saved and
// loaded again, saves under names the job's other files take, saves to a new name that
// break off, and the files named when something cannot be read.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "support/program.h"

namespace kal {
namespace {

namespace fs = std::filesystem;
using test::run_session;

struct SaveReloadSession : ::testing::Test {
  test::TempDir home;
  std::string at(const std::string& name) const { return (home.path() / name).string(); }
  test::SessionResult run(const std::vector<std::string>& script, const std::string& job) {
    auto r = run_session(script, home, home.path(), {at(job)});
    EXPECT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    return r;
  }
  // The point numbers of the connection vertices of a line file, in their order.
  std::vector<int> vertex_points(const std::string& sen) const {
    std::vector<int> points;
    std::string text = test::read_file(at(sen));
    for (std::size_t b = 0; b < text.size();) {
      std::size_t e = text.find("\r\n", b);
      if (e == std::string::npos) e = text.size();
      if (text[b] == '\'') points.push_back(std::stoi(text.substr(b + 1, 5)));
      b = e + 2;
    }
    return points;
  }
  // The file the last save dialog proposed: the job's name and extension.
  static std::string last_proposed_save(const std::string& transcript) {
    const std::size_t d = transcript.rfind("[dialog ﾌｧｲﾙ書込 ");
    if (d == std::string::npos) return "";
    const std::size_t from = d + std::string("[dialog ﾌｧｲﾙ書込 ").size();
    return transcript.substr(from, transcript.find(']', from) - from);
  }
};

const std::vector<std::string> kSaveAll = {"answer 5", "answer 4", "answer 1"};

std::vector<std::string> then(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(SaveReloadSession, ConnectionsOfNamesLongerThanTheLineFilesFieldStayWithTheirPoints) {
  // Each longer name begins with the whole of a shorter one, or with all of it that fits
  // the line file's 16 bytes; code 1 joins every point to the next.
  const char* names[] = {"ABCDEFGHIJKLMNO1",   "ABCDEFGHIJKLMNO12", "境界杭境界杭境界",
                         "境界杭境界杭境界杭", "ABCDEFGHIJKLMNO",   "ABCDEFGHIJKLMNO境"};
  std::string job;
  for (int i = 0; i < 6; ++i)
    job += std::string(names[i]) + " " + std::to_string(100 + i) + " " + std::to_string(200 + 7 * i) +
           " 0 10\r\n";
  test::write_file(at("in.PRN"), job + "\x1a\r\n");
  // Saved, loaded in place of the job, and saved again.
  run(then(kSaveAll, {"dialog out.PRN", "answer 5", "answer 4", "answer 3", "dialog out.PRN", "answer 5",
                      "answer 4", "answer 1", "dialog back.PRN"}),
      "in.PRN");
  const std::vector<int> in_order = {1, 2, 3, 4, 5, 6};
  EXPECT_EQ(vertex_points("out.SEN"), in_order);
  EXPECT_EQ(vertex_points("back.SEN"), in_order);
  EXPECT_EQ(test::read_file(at("back.SEN")), test::read_file(at("out.SEN")));
  EXPECT_EQ(test::read_file(at("back.PRN")), test::read_file(at("out.PRN")));
}

TEST_F(SaveReloadSession, APointFileIsNeverSavedUnderTheLineFilesExtension) {
  const std::string job = "K1 10 20 0 10\r\nK2 40 50 0 10\r\n\x1a\r\n";
  const std::string sen =
      "*10\r\n*10\r\n'    1=K1               9  1 \r\n'    2=K2               1  1 \r\n\x03\r\n";
  test::write_file(at("J.PRN"), job);
  test::write_file(at("J.SEN"), sen);
  for (const char* refused : {"OUT.SEN", "J.SEN", "out.sen"}) {
    SCOPED_TRACE(refused);
    // Refused, asked again, and saved under a name of the point file's kind.
    auto r = run(then(kSaveAll, {std::string("dialog ") + refused, "dialog ok.PRN", "answer 5", "answer 4",
                                 "answer 1", "dialog cancel"}),
                 "J.PRN");
    EXPECT_NE(r.transcript.find(".SEN は結線ファイルの名前です"), std::string::npos)
        << test::utf8(r.transcript);
    EXPECT_EQ(test::read_file(at("J.SEN")), sen);
    EXPECT_FALSE(fs::exists(at("OUT.SEN")));
    EXPECT_FALSE(fs::exists(at("OUT.PRN")));
    EXPECT_FALSE(fs::exists(at("out.sen")));
    EXPECT_EQ(test::read_file(at("ok.PRN")),
              "K1                     10.0000       20.0000        0.0000 10\r\n"
              "K2                     40.0000       50.0000        0.0000 10\r\n\x1a\r\n");
    EXPECT_EQ(vertex_points("ok.SEN"), std::vector<int>({1, 2}));
    EXPECT_EQ(last_proposed_save(r.transcript), "ok.PRN");
  }
  // The SIMA file is saved with its line file in the same way.
  auto r = run({"answer 5", "answer 5", "answer 1", "dialog OUT.SEN", "dialog ok.SIM"}, "J.PRN");
  EXPECT_NE(r.transcript.find(".SEN は結線ファイルの名前です"), std::string::npos)
      << test::utf8(r.transcript);
  EXPECT_FALSE(fs::exists(at("OUT.SEN")));
  EXPECT_EQ(test::read_file(at("ok.SIM")),
            "G00,1,ok,\r\nA00,\r\n"
            "A01,    1 ,K1              ,      10.000000 ,      20.000000 ,      0.0000 ,\r\n"
            "A01,    2 ,K2              ,      40.000000 ,      50.000000 ,      0.0000 ,\r\nA99,\r\n");
  EXPECT_EQ(vertex_points("ok.SEN"), std::vector<int>({1, 2}));
}

TEST_F(SaveReloadSession, ASaveToANewNameThatBreaksOffLeavesNoFileAndTheJobsName) {
  // Each far job holds a point its own file holds and the other kind of file does not: the
  // SIMA job's X = 99,999,999.99996 is 100,000,000.0000 in the point file's four decimals,
  // past its "########.####"; the point file job's Z = -5,000,000 is below the SIMA file's
  // Z, which ends at -999,999.9999.
  test::write_file(
      at("far.SIM"),
      "G00,1,far,\r\nA00,\r\nA01,1,K1,10.0,20.0,30.0,\r\nA01,2,BIG,99999999.99996,2.0,200.0,\r\nA99,\r\n");
  test::write_file(at("far.PRN"), "K1 10 20 30\r\nBIG 1 2 -5000000\r\n\x1a\r\n");
  test::write_file(at("comma.PRN"), "K1 10 20 30\r\nK,2 1 2 3\r\n\x1a\r\n");
  test::write_file(at("ok.PRN"), "K1 10 20 30\r\nK2 1 2 3\r\n\x1a\r\n");
  const std::vector<std::string> save_sima = {"answer 5", "answer 5", "answer 1"};
  struct Case {
    const char* job;
    std::vector<std::string> save;
    std::string file;    // the new name
    const char* step;    // what breaks the save off
    bool sen_is_folder;  // the new name's line file is a folder
  };
  const Case cases[] = {
      {"far.SIM", kSaveAll, "new.PRN", "answer", false},    // Enter at the refusal of a coordinate too wide
      {"far.PRN", save_sima, "new.SIM", "answer", false},   // the same in a SIMA save
      {"comma.PRN", kSaveAll, "new.PRN", "key F2", false},  // the abort key at the notice of a renamed point
      {"ok.PRN", kSaveAll, "new.PRN", "answer", true},      // Enter at the error report
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + " " + c.job);
    fs::remove_all(at("new.SEN"));
    if (c.sen_is_folder) fs::create_directory(at("new.SEN"));
    auto r =
        run(then(c.save, {"dialog " + c.file, c.step, "answer 5", "answer 4", "answer 1", "dialog cancel"}),
            c.job);
    EXPECT_FALSE(fs::exists(at(c.file)));
    EXPECT_EQ(fs::exists(at("new.SEN")), c.sen_is_folder);
    EXPECT_EQ(r.transcript.find("元のファイルのまま"), std::string::npos) << test::utf8(r.transcript);
    EXPECT_NE(r.transcript.find("書込を完了できなかったのでファイルは作りませんでした: " + at(c.file)),
              std::string::npos)
        << test::utf8(r.transcript);
    // The point file save after it proposes the job's own name, not the new one.
    EXPECT_EQ(last_proposed_save(r.transcript), fs::path(c.job).stem().string() + ".PRN");
    for (const auto& e : fs::directory_iterator(home.path()))
      if (e.path().filename() != ".kalvori-lock") {
        EXPECT_NE(e.path().filename().string()[0], '.') << e.path();  // no temporary file left
      }
  }
  // Broken off in another folder: the job's folder is current again for the next save.
  fs::create_directory(at("sub"));
  run(then(kSaveAll, {"dialog sub/new.PRN", "key F2", "answer 5", "answer 4", "answer 1", "dialog after.PRN",
                      "answer"}),
      "comma.PRN");
  EXPECT_FALSE(fs::exists(at("sub/new.PRN")));
  EXPECT_FALSE(fs::exists(at("sub/after.PRN")));
  EXPECT_EQ(test::read_file(at("after.PRN")).substr(0, 2), "K1");
}

// The calculation book chosen as "calc.DAT" is written beside it as calc.TXT: the save
// is complete, so nothing is said to have broken off when the computation ends.
TEST_F(SaveReloadSession, ABookWrittenBesideTheChosenNameIsNoBrokenOffSave) {
  test::write_file(at("J.PRN"), "A 100 200 0\r\nB 180 260 0\r\nC 110 290 0\r\n\x1a\r\n");
  auto r = run({"answer 2", "answer 3", "answer A", "answer B", "answer C", "answer F1", "answer", "answer",
                "answer", "answer Q", "answer 3", "answer", "dialog calc.DAT", "answer", "answer 5",
                "answer 4", "answer 1", "dialog cancel"},
               "J.PRN");
  EXPECT_EQ(test::read_file(at("calc.TXT")).substr(0, 3), "3\r\n");
  EXPECT_TRUE(fs::exists(at("calc.DAT")));
  EXPECT_EQ(r.transcript.find("書込を完了できなかった"), std::string::npos) << test::utf8(r.transcript);
}

TEST_F(SaveReloadSession, AnAppendedSimaFilesReportNamesTheFileRead) {
  test::write_file(at("J.PRN"), "K1 10 20 0\r\n\x1a\r\n");
  test::write_file(at("other.SIM"), "G00,1,other,\r\nA00,\r\nA01,1,P1,abc,20.0,0.0,\r\nA99,\r\n");
  auto r = run({"answer 5", "answer 5", "answer 4", "dialog other.SIM", "answer"}, "J.PRN");
  EXPECT_NE(r.transcript.find(" other.SIM に読めない所があります"), std::string::npos)
      << test::utf8(r.transcript);
  EXPECT_EQ(r.transcript.find("J.SIM に読めない所"), std::string::npos) << test::utf8(r.transcript);
}

TEST_F(SaveReloadSession, AFileThatIsThereButCannotBeReadIsNamedAtTheLoad) {
  // Folders under the names of the job's line file and the settings file, and a socket
  // (which no one may read as a file) under the help file's.
  test::write_file(at("J.PRN"), "K1 10 20 0 10\r\nK2 40 50 0 10\r\n\x1a\r\n");
  fs::create_directory(at("J.SEN"));
  fs::create_directories(at("work/KALVORI.DEF"));
  const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(s, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string help = at("work/KALVORI.lst");
  ASSERT_LT(help.size(), sizeof address.sun_path);
  help.copy(address.sun_path, help.size());
  ASSERT_EQ(::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ::close(s);
  auto r = run({"answer"}, "J.PRN");
  for (const std::string& file : {at("J.SEN"), at("work/KALVORI.DEF"), at("work/KALVORI.lst")})
    EXPECT_NE(r.transcript.find("ファイルを読めないので飛ばしました: " + file), std::string::npos)
        << file << test::utf8(r.transcript);
  EXPECT_NE(r.transcript.find("フォルダなのでファイルとして使えません"), std::string::npos);
  EXPECT_NE(r.transcript.find("結線ファイルなしで読込みました"), std::string::npos);
}

TEST_F(SaveReloadSession, ASaveDialogNameTooLongForTheSystemIsAskedAgain) {
  test::write_file(at("J.PRN"), "K1 10 20 0\r\n\x1a\r\n");
  const std::string long_name = std::string(251, 'A') + ".PRN";  // 255 bytes
  auto r = run(then(kSaveAll, {"dialog " + long_name, "dialog cancel"}), "J.PRN");
  EXPECT_NE(r.transcript.find("名前が長すぎます（フォルダを含めて 260 バイトまで）。名を変更してください"),
            std::string::npos)
      << test::utf8(r.transcript);
  EXPECT_EQ(r.transcript.find("エラー"), std::string::npos) << test::utf8(r.transcript);
  EXPECT_EQ(last_proposed_save(r.transcript), "J.PRN");
}

// The lines of the two point formats as their layouts give them: a SIMA point record
// (sequence in 5, the name in 16 bytes or whole, X and Y with 6 decimals in 15 columns,
// Z with 4 in 12) and a point-file line (the name in 16 bytes, X, Y and Z with 4
// decimals in 13 columns, each field followed by a blank, then the code).
std::string sima_line(int seq, const std::string& name, double x, double y, double z) {
  char line[160];
  std::snprintf(line, sizeof line, "A01,%5d ,%-16s,%15.6f ,%15.6f ,%12.4f ,\r\n", seq, name.c_str(), x, y, z);
  return line;
}
std::string prn_line(const std::string& name, double x, double y, double z, const std::string& code = "") {
  char line[160];
  std::snprintf(line, sizeof line, "%-16s %13.4f %13.4f %13.4f ", name.c_str(), x, y, z);
  return line + code + "\r\n";
}

// Names through SIMA and point files: a point named "0" (which every load gives back as
// "0"), a name with a lead byte just before a blank and one ending in a lead byte. Saved as SIMA,
// loaded, saved as SIMA and as a point file, that loaded and saved again: every point
// keeps its coordinates, and a name that a file cannot give back as written is saved
// under a name that it does, which the save names on the screen.
TEST_F(SaveReloadSession, NamesComeBackOutOfEverySaveWithTheirCoordinates) {
  struct Point {
    std::string name;
    double x, y, z;
  };
  const Point in[] = {{"0", 10.125, 20.5, 3.25},
                      {"A\x82 B", 40.0625, -50.75, 6},
                      {"AB\x82", 70.5, 80.25, -9.125},
                      {"K4", 1234.5678, 8765.4321, 12.3456}};
  std::string job = "G00,1,J,\r\nA00,\r\n";
  for (int i = 0; i < 4; ++i) job += sima_line(i + 1, in[i].name, in[i].x, in[i].y, in[i].z);
  test::write_file(at("J.SIM"), job + "A99,\r\n");
  auto r = run({"answer 5", "answer 5", "answer 1.1",    "dialog S1.SIM",  // saved whole
                "answer",                                                  // the names with half a character
                "answer 5", "answer 3", "dialog S1.SIM",                   // loaded again
                "answer 5", "answer 5", "answer 1.1",    "dialog S2.SIM",  // and saved
                "answer 4", "answer 1", "dialog P.PRN",  "answer",         // the name with a blank
                "answer 5", "answer 4", "answer 3",      "dialog P.PRN",   // loaded
                "answer 5", "answer 4", "answer 1",      "dialog P2.PRN",  // and saved
                "answer 5", "answer 5", "answer 1.1",    "dialog S3.SIM"},
               "J.SIM");
  // The point named "0" keeps its name; half a character becomes "_" in every file, and
  // the blank after it, which cuts a point-file name, becomes "_" there.
  const std::string as_sima[] = {"0", "A_ B", "AB_", "K4"};
  const std::string as_prn[] = {"0", "A__B", "AB_", "K4"};
  auto sima = [&](const std::string& job_name, const std::string(&names)[4]) {
    std::string text = "G00,1," + job_name + ",\r\nA00,\r\n";
    for (int i = 0; i < 4; ++i) text += sima_line(i + 1, names[i], in[i].x, in[i].y, in[i].z);
    return text + "A99,\r\n";
  };
  std::string prn;
  for (int i = 0; i < 4; ++i) prn += prn_line(as_prn[i], in[i].x, in[i].y, in[i].z);
  EXPECT_EQ(test::read_file(at("S1.SIM")), sima("S1", as_sima));
  EXPECT_EQ(test::read_file(at("S2.SIM")), sima("S2", as_sima));
  EXPECT_EQ(test::read_file(at("P.PRN")), prn + "\x1a\r\n");
  EXPECT_EQ(test::read_file(at("P2.PRN")), prn + "\x1a\r\n");
  EXPECT_EQ(test::read_file(at("S3.SIM")), sima("S3", as_prn));
  const std::string notice = "名前がそのままでは読み返せない点は、次の名前で保存します";
  EXPECT_EQ(r.transcript.find(" 0 →"), std::string::npos) << test::utf8(r.transcript);
  // Twice: the names with half a character, in the first SIMA file, and the name with a
  // blank, in the first point file.
  EXPECT_EQ(test::occurrences(r.transcript, notice), 2u) << test::utf8(r.transcript);
  EXPECT_TRUE(test::contains(r.transcript, " A? B → A_ B\r\n")) << test::utf8(r.transcript);
  EXPECT_TRUE(test::contains(r.transcript, " AB? → AB_\r\n")) << test::utf8(r.transcript);
  EXPECT_TRUE(test::contains(r.transcript, " A_ B → A__B\r\n")) << test::utf8(r.transcript);
}

// A code that holds half a character (a lead byte at its end or before a blank) is
// saved with "?" in its place and keeps the rest, the blank after it too; loaded and saved
// again, it is a whole code, whose blanks at its end the point file and its line file
// both leave out.
TEST_F(SaveReloadSession, ACodeEndingInALoneLeadByteIsSavedWhole) {
  const std::string codes[] = {"1\x82", "1\x82 ", "1\x82 X", "95\x82 "};
  const std::string saved[] = {"1?", "1? ", "1? X", "95? "};
  const std::string saved_again[] = {"1?", "1?", "1? X", "95?"};
  std::string job, first, second;
  for (int i = 0; i < 4; ++i) {
    const std::string name = "K" + std::to_string(i + 1);
    job += prn_line(name, 10 + i, 20 + i, i, codes[i]);
    first += prn_line(name, 10 + i, 20 + i, i, saved[i]);
    second += prn_line(name, 10 + i, 20 + i, i, saved_again[i]);
  }
  test::write_file(at("C.PRN"), job + "\x1a\r\n");
  run(then(kSaveAll, {"dialog C2.PRN", "answer 5", "answer 4", "answer 3", "dialog C2.PRN", "answer 5",
                      "answer 4", "answer 1", "dialog C3.PRN"}),
      "C.PRN");
  EXPECT_EQ(test::read_file(at("C2.PRN")), first + "\x1a\r\n");
  EXPECT_EQ(test::read_file(at("C3.PRN")), second + "\x1a\r\n");
  EXPECT_TRUE(test::read_file(at("C2.SEN")).starts_with("*1?\r\n*1? \r\n*1? X\r\n*95? \r\n"));
  EXPECT_TRUE(test::read_file(at("C3.SEN")).starts_with("*1?\r\n*1?\r\n*1? X\r\n*95?\r\n"));
}

}  // namespace
}  // namespace kal
