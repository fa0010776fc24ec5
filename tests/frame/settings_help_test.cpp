// The settings file and the help file: reading, writing back, and the navigator text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

#include "console/view.h"
#include "frame/frame.h"
#include "frame/help.h"
#include "frame/settings_file.h"
#include "platform/files.h"
#include "support/program.h"

namespace kal {
namespace {

void read_settings_from(test::TestProgram& p, const std::string& bytes) {
  test::write_file(p.home.path() / "work" / "KALVORI.DEF", bytes);
  p.pf.files.open(p.k.work.work_folder + "KALVORI.DEF", FileMode::Input, 4);
  read_settings(p.k);
  p.pf.files.close({4});
}

TEST(SettingsFile, OneKeyLineLeavesTheRestAtZero) {
  test::TestProgram p;
  p.k.settings.VZ = "x";
  read_settings_from(p, "ZD= 3 \r\n");
  const Settings& s = p.k.settings;
  EXPECT_EQ(s.ZD, 3);
  EXPECT_EQ(s.ZE, 0);
  EXPECT_EQ(s.ZEI, 0);
  EXPECT_EQ(s.COX, 1);  // at least 1 after every read
  EXPECT_EQ(s.VZ, "");
  EXPECT_EQ(s.MOX, 0);
  EXPECT_EQ(p.k.work.plain_input_mode, 1);
  EXPECT_EQ(p.k.work.file_path, "");
  // A missing rounding unit would make every rounding fail: it reads as the millimetre.
  EXPECT_EQ(s.TN, 1000);
  EXPECT_EQ(s.T, 1000);
}

TEST(SettingsFile, SavedRowsReadBackTheSame) {
  test::TestProgram p;
  Settings& s = p.k.settings;
  set_default_settings(p.k);
  s.ZA = "現場ZD=4";
  s.ZD = 3;
  s.ZE = 4;
  s.TN = 100;
  s.VV = 90;
  s.ZAKE = 9;
  s.COX = 2;
  s.VZ = "/usr/bin/my editor";
  s.VX = "";
  build_settings_rows(p.k);
  // Each row: label, value, one blank, "/".
  EXPECT_NE(p.k.work.settings_rows.find("ＺＤモード   [ 1 2 3 4 ] ZD= 3 /"), std::string::npos);
  EXPECT_NE(p.k.work.settings_rows.find("標高標示 [ 1 -1 ] ZEI=-1 /"), std::string::npos);

  // Written one row a line (the path keeps its "/"), read back: ZA$ is not read back, and
  // the job name's "ZD=4" does not set ZD.
  Sjis file;
  const Sjis& rows = p.k.work.settings_rows;
  for (std::size_t a = 0; a < rows.size();) {
    std::size_t e = rows.find(" /", a);
    file += rows.substr(a, e + 1 - a) + "\r\n";
    a = e + 2;
  }
  Settings before = s;
  s = Settings{};
  read_settings_from(p, file);
  EXPECT_EQ(s.ZD, 3);
  EXPECT_EQ(s.ZE, 4);
  EXPECT_EQ(s.TN, 100);
  EXPECT_EQ(s.TZ, 1000);
  EXPECT_EQ(s.VV, 90);
  EXPECT_EQ(s.ZAKE, 9);
  EXPECT_EQ(s.ZEI, -1);
  EXPECT_EQ(s.COX, 2);
  EXPECT_EQ(s.VZ, before.VZ);
  EXPECT_EQ(s.ZA, "");
}

TEST(SettingsFile, MoxLineAndFieldWidth) {
  test::TestProgram p;
  read_settings_from(p, "GAMEN= 7 \r\nMOX= 1.25 \r\nVX$=" + std::string(120, 'a') + "\r\n");
  EXPECT_EQ(p.k.settings.MOX, 1.25);
  EXPECT_EQ(p.k.settings.GAMEN, 0);                   // no such layout
  EXPECT_EQ(p.k.settings.VX, std::string(120, 'a'));  // a path is read whole
}

// A mouse correction is a ratio near 1: one beyond half or double of 1 is named and not
// taken; a later file read anew (the settings screen's load, a second start) is judged
// by its own MOX line alone.
TEST(SettingsFile, AMouseCorrectionFarFromOneIsNamedAndNotTaken) {
  struct Case {
    const char* mox;
    double taken;
    bool named;
  };
  const Case cases[] = {
      {"1.25", 1.25, false},
      {".5", 0.5, false},
      {"2", 2, false},
      {"0", 0, false},
      {".49", 0, true},
      {"2.01", 0, true},
      {"-1", 0, true},
      {"1D-310", 0, true},
      {"-1.7976931348623157D308", 0, true},
      {"1.7976931348623157D308", 0, true},
  };
  test::TestProgram p;
  for (const Case& c : cases) {
    read_settings_from(p, std::string("ZD= 3 \r\nMOX= ") + c.mox + " \r\n");
    EXPECT_EQ(p.k.settings.MOX, c.taken) << c.mox;
    EXPECT_EQ(p.k.frame.settings_notes.empty(), !c.named) << c.mox;
    EXPECT_EQ(p.k.settings.ZD, 3) << c.mox;  // the rest of the file is read
    read_settings_from(p, "ZD= 3 \r\n");
    EXPECT_TRUE(p.k.frame.settings_notes.empty()) << c.mox;
  }
}

// A file edited by hand, or written by another version, puts a key where it likes: two on
// one line, right after a label's bracket, after a tab. Each key is read by its text; a
// key's text inside a longer word, a job name or a path is none; a line with an "=" that
// holds no key, and a number key whose value is no number, are told by their line.
TEST(SettingsFile, EachKeyIsReadByItsTextWhereverItStands) {
  struct Case {
    const char* file;
    std::map<std::string, double> numbers;  // the settings read (by key)
    std::vector<std::string> notes;         // the lines told, in order
  };
  const Case cases[] = {
      {"ZD=3 VV=90 \r\n", {{"ZD", 3}, {"VV", 90}}, {}},
      {"座標丸め[10 100 1000]TN=100 \r\n", {{"TN", 100}}, {}},
      {"COX=2\tRG=15 \r\n", {{"COX", 2}, {"RG", 15}}, {}},
      {"鉛直角  水平    [ 0 90 ] VV= 90 \r\nVV=0 \r\n",
       {{"VV", 90}},
       {" 設定ファイルの 2行目: VV= は 1行目にもあるので、この行の値 0 は使いません"}},
      {"ZAKET=5 ZD=4\r\n", {{"ZD", 4}, {"T", 1000}}, {}},
      {"仕事名 ZA$=ZD=4 VV=90 \r\nZD= 1 \r\n", {{"ZD", 1}, {"VV", 0}}, {}},
      {"# 設定\r\nVV = 90\r\nZD= 1 \r\n", {{"ZD", 1}, {"VV", 90}}, {}},
      {"# 設定\r\nV V= 90\r\nZD= 1 \r\n",
       {{"ZD", 1}, {"VV", 0}},
       {" 設定ファイルの 2行目: 設定の項目が読めません（V V= 90）"}},
      {"ZD=2\r\nVV=９０ ZE=3\r\n",
       {{"ZD", 2}, {"VV", 0}, {"ZE", 3}},
       {" 設定ファイルの 2行目: VV= の値 ９０ は数値ではないので使いません"}},
      // A number with text after it is the number ("90" of "90度"), the text told; a key
      // right after it is read as well.
      {"ZD=2 \r\nVV=90度\r\n",
       {{"ZD", 2}, {"VV", 90}},
       {" 設定ファイルの 2行目: VV= の値 90度 は数値の後に文字があります。90 を使います"}},
      {"ZD=2,VV=90\r\n",
       {{"ZD", 2}, {"VV", 90}},
       {" 設定ファイルの 1行目: ZD= の値 2,VV=90 は数値の後に文字があります。2 を使います"}},
      // A value the setting's row does not take is told with the value taken instead.
      {"ZD=2 \r\nTN=50 \r\nT=10000 \r\nGAMEN=5 \r\nZE=7 \r\nRG=15 \r\n",
       {{"ZD", 2}, {"TN", 1000}, {"T", 1000}, {"GAMEN", 0}, {"ZE", 0}, {"RG", 15}},
       {" 設定ファイルの 2行目: TN= は 10 20 100 1000 のどれかです（50 は使わず 1000 にしました）",
        " 設定ファイルの 3行目: T= は 10 20 100 1000 のどれかです（10000 は使わず 1000 にしました）",
        " 設定ファイルの 4行目: GAMEN= は 0 1 2 のどれかです（5 は使わず 0 にしました）",
        " 設定ファイルの 5行目: ZE= は 0 1 2 3 4 のどれかです（7 は使わず 0 にしました）"}},
      // A file saved from one that lacked a key holds the 0 it fell to: read as before.
      {"ZD=2 \r\nZEH=0 \r\nRG=0 \r\n", {{"ZD", 2}, {"ZEH", 0}, {"RG", 0}}, {}},
  };
  struct Key {
    const char* name;
    double Settings::*value;
  };
  const Key keys[] = {{"ZD", &Settings::ZD},   {"ZE", &Settings::ZE},       {"TN", &Settings::TN},
                      {"T", &Settings::T},     {"VV", &Settings::VV},       {"RG", &Settings::RG},
                      {"COX", &Settings::COX}, {"GAMEN", &Settings::GAMEN}, {"ZEH", &Settings::ZEH}};
  for (const Case& c : cases) {
    SCOPED_TRACE(test::utf8(c.file));
    test::TestProgram p;
    read_settings_from(p, c.file);
    for (const Key& key : keys) {
      if (c.numbers.contains(key.name)) {
        EXPECT_EQ(p.k.settings.*key.value, c.numbers.at(key.name)) << key.name;
      }
    }
    EXPECT_EQ(p.k.frame.settings_notes, c.notes);
  }
  // A path is the rest of its line, blanks, "=" and key texts in it included.
  test::TestProgram p;
  read_settings_from(p, "使用ｴﾃﾞｨﾀ VZ$=/opt/my editor/ed --mode=ZD=4 \r\nZD=2\r\n");
  EXPECT_EQ(p.k.settings.VZ, "/opt/my editor/ed --mode=ZD=4");
  EXPECT_EQ(p.k.settings.ZD, 2);
}

TEST(HelpFile, TopicsCollectTheirLines) {
  test::TestProgram p;
  p.k.frame.help_texts.dim(1100);
  test::write_file(p.home.path() / "h.lst",
                   "general\r\n/2\r\nmenu one\r\nmenu two\r\n/  3 \r\nthree\r\n/2\r\nmore\r\n");
  p.pf.files.open(p.home.str() + "h.lst", FileMode::Input, 5);
  load_help_texts(p.k);
  p.pf.files.close({5});
  const Table<Sjis>& t = p.k.frame.help_texts;
  EXPECT_EQ(t[0], "general\n\r");
  EXPECT_EQ(t[2], "menu one\n\rmenu two\n\rmore\n\r");
  EXPECT_EQ(t[3], "three\n\r");
  EXPECT_EQ(help_first_line(t[2]), "menu one");
  EXPECT_EQ(help_rest(t[2]), "\rmenu two\n\rmore\n\r");
}

TEST(HelpFile, LongLinesAndTopicsBeyondTheTableAreRead) {
  // A line longer than any input line is kept; lines under a topic number that no topic
  // of the table has (or no number holds) are passed over.
  test::TestProgram p;
  p.k.frame.help_texts.redim(1100);
  const std::string long_line(40000, 'a');
  test::write_file(p.home.path() / "h.lst",
                   "/2\r\n" + long_line + "\r\n/5000\r\nlost\r\n/1E309\r\nlost too\r\n/3\r\nthree\r\n");
  p.pf.files.open(p.home.str() + "h.lst", FileMode::Input, 5);
  load_help_texts(p.k);
  p.pf.files.close({5});
  const Table<Sjis>& t = p.k.frame.help_texts;
  EXPECT_EQ(t[2], long_line + "\n\r");
  EXPECT_EQ(t[3], "three\n\r");
  EXPECT_EQ(t[0], "");
}

TEST(SettingsFile, LongLinesAndValuesBeyondAnyNumberAreRead) {
  test::TestProgram p;
  read_settings_from(p, "ZD= 1E309 \r\n" + std::string(40000, 'x') + "\r\nTN= 100 \r\nZE= 2 \r\n");
  EXPECT_EQ(p.k.settings.ZD, 0);  // as if not given
  EXPECT_EQ(p.k.settings.TN, 100);
  EXPECT_EQ(p.k.settings.ZE, 2);
}

TEST(HelpNavigator, CaptionNamesThePreviousAndTheCurrentTopic) {
  test::TestProgram p;
  Kalvori& k = p.k;
  k.frame.help_texts.dim(1100);
  k.frame.help_texts[2] = "menu one\n\rmenu two\n\r";
  k.frame.help_texts[3] = "three\n\r";
  k.work.layout_scale = 1;
  k.work.mouse_y_factor = 1;
  k.work.help_topic = 2;
  show_help(k);
  EXPECT_EQ(p.backend.caption(Win::Main), "   menu one" + Sjis(28, ' ') + " 2");
  // Framed: the next show_help adds below and its caption starts with the framed title,
  // on the caption's one line.
  show_help_framed(k);
  k.work.help_topic = 3;
  show_help(k);
  EXPECT_EQ(p.backend.caption(Win::Main), "menu one   three" + Sjis(28, ' ') + " 3");
  show_help(k);  // the page is used up: a fresh page, its own topic only
  EXPECT_EQ(p.backend.caption(Win::Main), "   three" + Sjis(28, ' ') + " 3");

  k.work.no_help_file = 1;
  k.work.help_topic = 2;
  show_help(k);
  EXPECT_EQ(p.backend.caption(Win::Main), "   three" + Sjis(28, ' ') + " 3");
}

}  // namespace
}  // namespace kal

namespace kal {
namespace {

TEST(HelpFile, ShippedFileHasOnlyNumberedTopicLines) {
  // A text line beginning with "/" would start a topic of its own and send the rest of
  // its topic to the general text.
  std::string bytes = test::read_file(KALVORI_DATA_DIR "/KALVORI.lst");
  ASSERT_FALSE(bytes.empty());
  std::size_t start = 0;
  int topics = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    if (!line.empty() && line[0] == '/') {
      std::string n = sjis_trim(mid(line, 2, 5));
      EXPECT_FALSE(n.empty() && line.size() > 1) << line;
      for (char c : n) EXPECT_TRUE(c >= '0' && c <= '9') << line;
      ++topics;
    }
    start = end + 2;
  }
  EXPECT_GT(topics, 100);
}

}  // namespace
}  // namespace kal

namespace kal {
namespace {

TEST(HelpFile, EveryErrorOfTheFileLayerHasItsExplanation) {
  std::string bytes = test::read_file(KALVORI_DATA_DIR "/KALVORI.lst");
  std::map<int, std::vector<std::string>> topics;
  std::vector<std::string>* topic = nullptr;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    if (!line.empty() && line[0] == '/') {
      topic = &topics[std::atoi(line.c_str() + 1)];
    } else if (topic) {
      topic->push_back(line);
    }
    start = end + 2;
  }
  std::set<int> numbers = {5, 15, 50, 51, 52, 54, 55, 57, 58};  // the channel rules' own
  for (int err = 1; err < 134; ++err) numbers.insert(error_from_errno(err));
  for (int n : numbers) {
    auto it = topics.find(900 + n);
    ASSERT_NE(it, topics.end()) << n;
    ASSERT_GE(it->second.size(), 2u) << n;
    EXPECT_EQ(it->second[0], "エラー " + std::to_string(n));
    EXPECT_FALSE(sjis_trim(it->second[1]).empty()) << n;
  }
}

// The navigator of the standard screen (1280 x 1024 px at 96 DPI), measured as start-up
// measures it, then each layout in turn: every topic of the shipped help file, and the
// general text, must read whole inside the text strip that the clearing box covers and
// inside the window, so that no line runs past the edge and none is left behind there.
TEST(HelpFile, EveryShippedTopicFitsTheNavigatorOfEachLayout) {
  test::TestProgram p;
  Kalvori& k = p.k;
  Work& w = k.work;
  HeadlessBackend& be = p.backend;
  k.frame.help_texts.dim(1100);
  p.pf.files.open(KALVORI_DATA_DIR "/KALVORI.lst", FileMode::Input, 5);
  load_help_texts(k);
  p.pf.files.close({5});

  be.maximize(Win::View);
  w.view_initial_width = be.client_width(Win::View);
  w.view_initial_height = be.client_height(Win::View);
  be.maximize(Win::Nav);
  w.navigator_width = be.client_width(Win::Nav);
  w.navigator_height = be.client_height(Win::Nav);
  be.restore(Win::Nav);
  ScreenSizeChoice c = screen_size_rules(w.navigator_width, w.navigator_height, k.settings.MOX);
  w.layout_scale = c.layout_scale;
  w.mouse_y_factor = c.mouse_y_factor;
  w.navigator_font_size = c.navigator_font;
  w.no_help_file = 0;
  w.old_windows_flag = 0;
  // A one-byte character is half as wide as a row is high (navigator units); the
  // desktop draws the font at a whole number of pixels, which may be a little larger.
  const double row_h =
      std::max(c.navigator_font * 100.0 / 72.0, std::round(c.navigator_font * 96.0 / 72.0) * 100.0 / 96.0);
  const double col_w = row_h / 2;

  for (int layout : {0, 1, 2}) {
    k.settings.GAMEN = layout == 0 ? 2 : layout - 1;
    next_window_layout(k);
    ASSERT_EQ(k.settings.GAMEN, layout);
    // The strip that the clearing box covers, within the window's client area.
    const double width = std::min(223 * w.layout_scale, be.client_width(Win::Nav));
    const double height = be.client_height(Win::Nav);
    const int columns = static_cast<int>(width / col_w), rows = static_cast<int>(height / row_h);
    ASSERT_GE(columns, 30) << "layout " << layout;
    for (int topic = 0; topic <= 1100; ++topic) {
      const Sjis& text = k.frame.help_texts[topic];
      if (text.empty()) continue;
      int row_count = 0;
      std::size_t start = 0;
      while (start < text.size()) {
        std::size_t end = text.find("\n\r", start);
        if (end == Sjis::npos) end = text.size();
        Sjis line = text.substr(start, end - start);
        EXPECT_LE(static_cast<int>(line.size()), columns)
            << "layout " << layout << ", topic " << topic << ": " << test::utf8(line);
        ++row_count;
        start = end + 2;
      }
      EXPECT_LE(row_count, rows) << "layout " << layout << ", topic " << topic;
    }
  }
}

}  // namespace
}  // namespace kal
