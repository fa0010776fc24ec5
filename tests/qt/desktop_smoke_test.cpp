// The desktop windows on Qt's offscreen platform: keys, the input method, clicks and the
// wheel sent as Qt events, the text buffer and its glyphs, pixels drawn in the view,
// close requests, and one whole run of the program driven through the real windows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QWheelEvent>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "console/outside_programs.h"
#include "console/prompt.h"
#include "frame/session.h"
#include "platform/qt/qt_backend.h"
#include "platform/qt/qt_windows.h"
#include "points/file_dialogs.h"
#include "support/instrument_simulator.h"
#include "support/offscreen_screen.h"
#include "support/program.h"

namespace kal {
namespace {

namespace fs = std::filesystem;

struct Desktop : ::testing::Test {
  QtBackend be;
  Platform pf{be};
  QWidget* main() const { return be.widget(Win::Main); }
  QWidget* view() const { return be.widget(Win::View); }
  std::vector<int> keys() {
    std::vector<int> out;
    for (int k; (k = be.read_key()) >= 0;) out.push_back(k);
    return out;
  }
  // The events the handlers saw, in order, after enough safe points to take them all.
  std::vector<int> seen;
  void arm_mouse(std::initializer_list<int> events) {
    for (int e : events) {
      pf.rt.on_mouse_event(e, [this, e] { seen.push_back(e); });
      pf.rt.mouse_event_switch(e, true);
    }
  }
  void run_safe_points() {
    for (int i = 0; i < 60; ++i) pf.safe_point();
  }
};

// This file's literals are UTF-8; the program's texts are Shift-JIS.
std::string sj(const char* utf8) { return utf8_to_sjis(utf8); }

std::vector<int> bytes_of(const std::string& s) {
  std::vector<int> out;
  for (unsigned char c : s) out.push_back(c);
  return out;
}

bool same_rgb(QRgb a, QColor b) {
  return qRed(a) == b.red() && qGreen(a) == b.green() && qBlue(a) == b.blue();
}

TEST_F(Desktop, TypedKeysArriveAsShiftJisBytesAndKeyCodes) {
  QTest::keyClicks(main(), "a1,Z");
  EXPECT_EQ(keys(), bytes_of("a1,Z"));

  struct Case {
    Qt::Key key;
    int code;
  };
  const Case cases[] = {{Qt::Key_Return, 13},   {Qt::Key_Enter, 13},    {Qt::Key_Escape, 27},
                        {Qt::Key_Backspace, 8}, {Qt::Key_Tab, 9},       {Qt::Key_Delete, 127},
                        {Qt::Key_Insert, 18},   {Qt::Key_Home, 11},     {Qt::Key_End, 21},
                        {Qt::Key_PageUp, 19},   {Qt::Key_PageDown, 20}, {Qt::Key_Right, 28},
                        {Qt::Key_Left, 29},     {Qt::Key_Up, 30},       {Qt::Key_Down, 31}};
  for (const Case& c : cases) {
    QTest::keyClick(main(), c.key);
    EXPECT_EQ(keys(), std::vector<int>{c.code}) << "key " << c.key;
  }

  // Japanese committed by the input method: lead byte first, then the trail byte.
  QInputMethodEvent im;
  im.setCommitString(QStringLiteral(u"測点ｱ"));
  QCoreApplication::sendEvent(main(), &im);
  EXPECT_EQ(keys(), bytes_of(sj("測点ｱ")));
  EXPECT_EQ(keys(), std::vector<int>{});

  // Keys typed while the view has the focus reach the program too.
  QTest::keyClicks(view(), "7");
  EXPECT_EQ(keys(), bytes_of("7"));
}

TEST_F(Desktop, ScreenEditingOvertypesWholeCharactersTypedInTheWindow) {
  // Backspace on the empty line starts the screen editing on 点; Left puts the highlight
  // on 準, and 野 from the input method replaces it whole.
  Kalvori k(pf);
  test::configure(k);
  pf.print(sj("ﾃﾝﾒｲ=基準点"));
  QTest::keyClick(main(), Qt::Key_Backspace);
  QTest::keyClick(main(), Qt::Key_Left);
  QInputMethodEvent im;
  im.setCommitString(QStringLiteral(u"野"));
  QCoreApplication::sendEvent(main(), &im);
  QTest::keyClick(main(), Qt::Key_Return);
  prompt_text(k);
  EXPECT_EQ(k.work.input_text, sj("基野点"));
  EXPECT_EQ(pf.screen.row_text(0).substr(0, 11), sj("ﾃﾝﾒｲ=基野点"));
}

TEST_F(Desktop, TextBeingComposedIsDrawnUnderlinedAtThePrompt) {
  // "ﾃﾝﾒｲ=? " then きじゅ composed with the composing cursor after き, typed in the text
  // window and then in the view: drawn from the text cursor in the text window each time,
  // with no byte reaching the program until the text is committed.
  pf.screen.put(sj("ﾃﾝﾒｲ=? "));
  const int x0 = pf.screen.cursor_column() * 8;  // column 7
  for (QWidget* w : {main(), view()}) {
    QList<QInputMethodEvent::Attribute> attrs{{QInputMethodEvent::Cursor, 1, 1}};
    QInputMethodEvent composing(QStringLiteral(u"きじゅ"), attrs);
    QCoreApplication::sendEvent(w, &composing);
    EXPECT_EQ(keys(), std::vector<int>{});
    QImage img = main()->grab().toImage();
    auto lit = [&](int x, int y) { return qGray(img.pixel(x, y)) > 128; };
    auto strokes = [&](int from, int width) {  // glyph pixels above the underline
      int n = 0;
      for (int y = 0; y < 16; ++y)
        for (int x = from; x < from + width; ++x) n += lit(x, y);
      return n;
    };
    for (int cell = 0; cell < 3; ++cell) EXPECT_GT(strokes(x0 + cell * 16 + 3, 12), 10) << cell;
    // Underlined across the six cells, and no further.
    for (int x = x0; x < x0 + 48; ++x) EXPECT_TRUE(lit(x, 17)) << x;
    EXPECT_FALSE(lit(x0 + 52, 17));
    // The composing cursor: an upright bar where じ begins.
    int bar = 0;
    for (int y = 2; y < 15; ++y) bar += lit(x0 + 16, y);
    EXPECT_EQ(bar, 13);

    QInputMethodEvent done;
    done.setCommitString(QStringLiteral(u"基準"));
    QCoreApplication::sendEvent(w, &done);
    EXPECT_EQ(keys(), bytes_of(sj("基準")));
    img = main()->grab().toImage();
    int left = 0;
    for (int y = 0; y < 18; ++y)
      for (int x = x0 + 8; x < x0 + 48; ++x) left += lit(x, y);
    EXPECT_EQ(left, 0);  // nothing composed is left on the screen
  }
}

TEST_F(Desktop, FunctionKeysAreRecordedOnlyWhenOn) {
  int ran = 0;
  pf.rt.on_function_key(5, [&] { ++ran; });
  QTest::keyClick(main(), Qt::Key_F5);
  EXPECT_EQ(pf.rt.pending_count(), 0);  // armed but off
  pf.rt.function_key_switch(5, true);
  QTest::keyClick(main(), Qt::Key_F5);
  QTest::keyClick(main(), Qt::Key_F5);  // already pending: dropped
  EXPECT_EQ(pf.rt.pending_count(), 1);
  run_safe_points();
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(keys(), std::vector<int>{});  // never a key byte
}

TEST_F(Desktop, TextBufferIsPaintedWithJapaneseGlyphsInItsCells) {
  pf.screen.put(sj("測量X"));
  pf.screen.set_color(10);
  pf.screen.put("A");
  // The cells hold the bytes: the double-byte characters take two cells each.
  std::string first = sj("測");
  EXPECT_EQ(pf.screen.screen_char(0, 0), static_cast<unsigned char>(first[0]));
  EXPECT_EQ(pf.screen.screen_char(1, 0), static_cast<unsigned char>(first[1]));
  EXPECT_EQ(pf.screen.screen_char(4, 0), 'X');
  EXPECT_EQ(pf.screen.screen_char(5, 0), 'A');

  QImage img = main()->grab().toImage();
  ASSERT_GE(img.width(), 63 * 8);
  ASSERT_GE(img.height(), 39 * 18);
  auto lit = [&](int x0, int w) {  // pixels of glyph strokes (white on black) in row 0
    int n = 0;
    for (int y = 0; y < 18; ++y)
      for (int x = x0; x < x0 + w; ++x)
        if (qGray(img.pixel(x, y)) > 128) ++n;
    return n;
  };
  EXPECT_GT(lit(0, 16), 20);    // 測: a dense glyph over two cells
  EXPECT_GT(lit(16, 16), 10);   // 量
  EXPECT_GT(lit(32, 8), 5);     // X
  EXPECT_EQ(lit(6 * 8, 8), 0);  // a blank cell stays black
  // Code 10: a reversed red cell with the glyph in the background colour.
  int red = 0;
  for (int y = 0; y < 18; ++y)
    for (int x = 40; x < 48; ++x)
      if (same_rgb(img.pixel(x, y), QColor(255, 0, 0))) ++red;
  EXPECT_GT(red, 8 * 18 / 2);
  EXPECT_LT(red, 8 * 18);
}

TEST_F(Desktop, ViewDrawsInTenthsOfMillimetres) {
  be.show_window(Win::View, true);
  be.maximize(Win::View);
  DrawOp bg{DrawOp::Background};
  bg.colour = 15;
  pf.draw(Win::View, bg);
  pf.draw(Win::View, DrawOp{DrawOp::Clear});
  // 254 units are 96 px (25.4 mm at 96 DPI).
  DrawOp line{DrawOp::Line};
  line.x1 = 0, line.y1 = 254, line.x2 = 2540, line.y2 = 254, line.colour = 5;
  pf.draw(Win::View, line);
  DrawOp box{DrawOp::FilledBox};
  box.x1 = 508, box.y1 = 508, box.x2 = 762, box.y2 = 762, box.colour = 9;
  pf.draw(Win::View, box);
  // A quarter arc from straight below the centre, clockwise as seen, to its left.
  DrawOp arc{DrawOp::Circle};
  arc.x1 = 2540, arc.y1 = 1270, arc.r = 254, arc.start = 0.25, arc.end = 0.5, arc.colour = 3;
  pf.draw(Win::View, arc);

  QImage img = be.picture(Win::View);
  EXPECT_EQ(img.width(), 1280);
  EXPECT_EQ(img.height(), 1024 - 30);
  EXPECT_TRUE(same_rgb(img.pixel(500, 96), QColor(255, 0, 0)));
  EXPECT_TRUE(same_rgb(img.pixel(500, 100), QColor(255, 255, 255)));
  EXPECT_TRUE(same_rgb(img.pixel(240, 240), QColor(0, 255, 0)));
  EXPECT_TRUE(same_rgb(img.pixel(300, 240), QColor(255, 255, 255)));
  auto blue_near = [&](double x, double y) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (same_rgb(img.pixel(static_cast<int>(x) + dx, static_cast<int>(y) + dy), QColor(0, 0, 255)))
          return true;
    return false;
  };
  // Centre (960, 480) px, radius 96 px: the arc passes 135 degrees below-left and not
  // the opposite side.
  double d = 96 / std::sqrt(2.0);
  EXPECT_TRUE(blue_near(960 - d, 480 + d));
  EXPECT_TRUE(blue_near(960, 480 + 96));
  EXPECT_FALSE(blue_near(960 + d, 480 - d));
  EXPECT_FALSE(blue_near(960 + d, 480 + d));
  // The window shows its kept picture.
  QImage shown = view()->grab().toImage();
  EXPECT_TRUE(same_rgb(shown.pixel(500, 96), QColor(255, 0, 0)));
}

TEST_F(Desktop, NavigatorShowsPicturesAndPiecesOfThem) {
  // A picture of four coloured quarters, laid over the navigator and then one quarter
  // of it copied into a corner, as the illustration tiles are.
  test::TempDir folder;
  fs::path file = folder.path() / "quarters.png";
  QImage quarters(2, 2, QImage::Format_RGB32);
  quarters.setPixel(0, 0, qRgb(255, 0, 0));
  quarters.setPixel(1, 0, qRgb(0, 255, 0));
  quarters.setPixel(0, 1, qRgb(0, 0, 255));
  quarters.setPixel(1, 1, qRgb(255, 255, 255));
  ASSERT_TRUE(quarters.save(QString::fromStdString(file.string())));
  be.show_window(Win::Nav, true);
  DrawOp whole{DrawOp::Picture};
  whole.text = utf8_to_sjis(file.string());
  whole.x2 = 400, whole.y2 = 400;  // 0.01 inch: 384 px
  pf.draw(Win::Nav, whole);
  QImage img = be.picture(Win::Nav);
  EXPECT_TRUE(same_rgb(img.pixel(10, 10), QColor(255, 0, 0)));
  EXPECT_TRUE(same_rgb(img.pixel(300, 100), QColor(0, 255, 0)));
  EXPECT_TRUE(same_rgb(img.pixel(100, 230), QColor(0, 0, 255)));  // the window is 262 px high
  DrawOp tile{DrawOp::Picture};
  tile.text = whole.text;
  tile.piece_x = 200, tile.piece_y = 200, tile.piece_w = 200, tile.piece_h = 200;  // the lower right quarter
  tile.x1 = 0, tile.y1 = 0, tile.x2 = 100, tile.y2 = 100;
  pf.draw(Win::Nav, tile);
  img = be.picture(Win::Nav);
  EXPECT_TRUE(same_rgb(img.pixel(10, 10), QColor(255, 255, 255)));
  EXPECT_TRUE(same_rgb(img.pixel(90, 90), QColor(255, 255, 255)));
  EXPECT_TRUE(same_rgb(img.pixel(110, 10), QColor(255, 0, 0)));
}

TEST_F(Desktop, ClicksAndTheWheelAreRecordedInEachWindowsUnits) {
  be.show_window(Win::View, true);
  arm_mouse({2, 3, 4, 5, 11});
  QTest::mouseClick(view(), Qt::LeftButton, {}, QPoint(96, 192));
  EXPECT_DOUBLE_EQ(be.mouse_state(Win::View, 0), 254);
  EXPECT_DOUBLE_EQ(be.mouse_state(Win::View, 1), 508);
  EXPECT_DOUBLE_EQ(be.mouse_state(Win::Main, 0), 0);  // the main window's stays
  be.set_pointer_row_scale(2);
  EXPECT_DOUBLE_EQ(be.mouse_state(Win::View, 1), 254);
  QTest::mouseClick(main(), Qt::RightButton, {}, QPoint(40, 36));
  EXPECT_DOUBLE_EQ(be.mouse_state(Win::Main, 0), 40);
  EXPECT_DOUBLE_EQ(be.mouse_state(Win::Main, 1), 36);
  for (int i = 0; i < 2; ++i) {
    QWheelEvent wheel(QPointF(10, 10), view()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view(), &wheel);
  }
  EXPECT_DOUBLE_EQ(be.mouse_state(Win::Main, 14), 240);
  EXPECT_DOUBLE_EQ(be.mouse_state(Win::Main, 14), 0);
  run_safe_points();
  EXPECT_EQ(seen, (std::vector<int>{2, 3, 4, 5, 11}));
}

TEST_F(Desktop, CloseBoxesBecomeCloseRequests) {
  be.show_window(Win::View, true);
  std::vector<Win> asked;
  pf.rt.close_procedure = [&](Win w) { asked.push_back(w); };
  EXPECT_FALSE(view()->close());  // refused by the window; the program decides
  EXPECT_FALSE(main()->close());
  EXPECT_TRUE(view()->isVisible());
  EXPECT_TRUE(main()->isVisible());
  EXPECT_TRUE(asked.empty());  // nothing runs inside Qt's handler
  run_safe_points();
  EXPECT_EQ(asked, (std::vector<Win>{Win::View, Win::Main}));
}

// A prompt with no key sleeps until the user acts: the waiting pass wakes on what the
// program must see (a key, a close box, an event still to be taken, a forced stop), never
// on a clock. A loop that reads an instrument between keys gets its pass back at once.
TEST_F(Desktop, AWaitingPassLastsUntilTheProgramHasSomethingToSee) {
  arm_mouse({1});
  pf.rt.close_procedure = [](Win) {};
  auto nothing = [] {};
  auto waiting = [&] { be.idle_pass(); };
  struct Case {
    const char* what;
    std::function<void()> before;  // done before the pass begins
    std::function<void()> during;  // done 0.3 s into the pass
    std::function<void()> pass;
    bool lasts;              // the pass lasts until what is done during it
    std::vector<int> typed;  // what the program reads after it
  };
  const Case cases[] = {
      {"a key", nothing, [&] { QTest::keyClick(main(), Qt::Key_A); }, waiting, true, {'a'}},
      {"a close box", nothing, [&] { main()->close(); }, waiting, true, {}},
      {"a forced stop", nothing, [&] { pf.rt.record_break(); }, waiting, true, {}},
      {"a movement still to be taken", [&] { pf.rt.record_mouse_event(1); }, nothing, waiting, false, {}},
      {"an instrument reading loop", nothing, nothing, [&] { be.reading_pass(); }, false, {}},
  };
  for (const Case& c : cases) {
    c.before();
    bool done = false;
    QTimer act;
    act.setSingleShot(true);
    QObject::connect(&act, &QTimer::timeout, [&] {
      done = true;
      c.during();
    });
    act.start(300);
    // A pass that does not end by itself is ended by a typed 'z' after 5 s.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] { QTest::keyClick(main(), Qt::Key_Z); });
    guard.start(5000);
    c.pass();
    EXPECT_EQ(done, c.lasts) << c.what;
    EXPECT_EQ(keys(), c.typed) << c.what;
    try {
      run_safe_points();
    } catch (const EndProgram&) {
    }
  }
}

// The program's waits on the outside world sleep until it answers: a serial line until
// the instrument's bytes come, an outside program until it ends. The desktop does not wake
// in slices meanwhile.
TEST_F(Desktop, WaitsOnTheSerialLineAndOutsideProgramsWakeWhenTheyAnswer) {
  long wakes = 0;
  QObject counting;  // the count ends with the test
  QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, &counting,
                   [&] { ++wakes; });

  test::TempDir home;
  test::InstrumentSimulator sim;
  sim.map_port(home.path(), 2);
  pf.folders.windows = home.str() + "windows/";
  sim.run({test::InstrumentSimulator::delay(600), test::InstrumentSimulator::send("12.345\r")});
  pf.files.open("COM2:(F8N1X8,RD10000)", FileMode::Input, 1);
  wakes = 0;
  EXPECT_EQ(pf.files.line_input(1), "12.345");
  EXPECT_LT(wakes, 10);  // in 10 ms slices it would be some 60
  pf.files.close({1});
  EXPECT_EQ(sim.fault(), "");

  wakes = 0;
  EXPECT_EQ(be.run_program("sleep", {"0.6"}, true), 0);
  EXPECT_LT(wakes, 10);  // in 20 ms slices it would be some 30
}

// Runs `answer` on the next modal dialog of type D while `call` waits in it.
template <class D, class Call, class Answer>
auto answered(Call call, Answer answer) {
  // Answered again at every tick until the dialog has gone; one that will not go is
  // cancelled after five seconds, so the test fails instead of hanging.
  QTimer t;
  int ticks = 0;
  QObject::connect(&t, &QTimer::timeout, [&] {
    if (auto* d = qobject_cast<D*>(QApplication::activeModalWidget())) {
      if (++ticks > 500) static_cast<QDialog*>(d)->reject();
      else answer(d);
    }
  });
  t.start(10);
  return call();
}

// Types `path` into the open file dialog, once the user has looked at it for a moment.
void choose_in_dialog(QFileDialog* d, const fs::path& path, int& looks) {
  if (++looks < 5) return;
  looks = 0;
  auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(edit, nullptr);
  edit->setText(QString::fromStdString(path.string()));
  QTest::keyClick(edit, Qt::Key_Return);
}

// A job in a folder named in Japanese with a blank: the editor of an LF-ended
// programs.ini and a program chosen from a Japanese folder each get the path of the file
// as it stands on the disk.
TEST_F(Desktop, OutsideProgramsGetJapanesePathsAsTheyStandOnTheDisk) {
  test::TempDir home;
  Kalvori k(pf);
  test::configure(k);
  const fs::path site = home.path() / "現場 A", tools = site / "道具", said = home.path() / "args.txt";
  fs::create_directories(tools);
  fs::create_directories(home.path() / "windows");
  pf.folders.windows = home.str() + "windows/";
  const fs::path job = site / "job.PRN", drawing = site / "job.DXF";
  test::write_file(job, "\x1a\r\n");
  test::write_file(drawing, "  0\r\nEOF\r\n");
  // The stand-in writes each argument it is given on a line of its own.
  const std::string recorder =
      "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >" + said.string() + "\n";
  for (const fs::path& p : {home.path() / "editor", tools / "記録 CAD"}) {
    test::write_file(p, recorder);
    fs::permissions(p, fs::perms::owner_all);
  }
  test::write_file(home.path() / "windows" / "programs.ini",
                   "; written on Linux\nNOTEPAD.EXE=" + (home.path() / "editor").string() +
                       " --wait\nEXCEL.EXE=libreoffice --calc\n");
  auto args = [&] {
    std::vector<std::string> lines;
    std::ifstream in(said);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    fs::remove(said);
    return lines;
  };
  int looks = 0;
  // A box saying a program is missing is answered and kept.
  QStringList boxes;
  auto quietly = [&](auto call) {
    answered<QMessageBox>([&] { return call(), 0; },
                          [&](QMessageBox* b) {
                            boxes << b->text();
                            b->reject();
                          });
  };

  // The job chosen in the open dialog, edited in NOTEPAD.EXE.
  k.work.file_extension = ".PRN";
  k.settings.VZ = "NOTEPAD.EXE";
  quietly([&] {
    answered<QFileDialog>([&] { return edit_job_file(k), 0; },
                          [&](QFileDialog* d) { choose_in_dialog(d, job, looks); });
  });
  EXPECT_EQ(args(), (std::vector<std::string>{"--wait", job.string()}));

  // The CAD program chosen as a file from its Japanese folder, started on the drawing.
  const fs::path cad = tools / "記録 CAD";
  k.settings.VX = answered<QFileDialog>([&] { return choose_program_file(k); },
                                        [&](QFileDialog* d) { choose_in_dialog(d, cad, looks); });
  EXPECT_EQ(k.settings.VX, sj(cad.string().c_str()));
  k.pf.rt.arm(ErrorHandler::Main);
  quietly([&] {
    try {
      run_outside_program(k, k.settings.VX, sj(drawing.string().c_str()), true);
    } catch (const ProgramError& e) {
      ADD_FAILURE() << "error " << e.number;
    }
  });
  EXPECT_EQ(boxes.join(QStringLiteral("\n")).toStdString(), "");
  std::vector<std::string> got = args();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], drawing.string());
  EXPECT_TRUE(fs::is_regular_file(got[0]));
}

TEST_F(Desktop, MessageBoxesAndFileDialogsAnswerAsTheProgramExpects) {
  auto ok = [](QMessageBox* b) { QTest::keyClick(b, Qt::Key_Return); };
  auto cancel = [](QMessageBox* b) { QTest::keyClick(b, Qt::Key_Escape); };
  EXPECT_EQ(answered<QMessageBox>(
                [&] { return be.message_box(sj("終了します"), "KALVORI", BoxKind::Question); }, ok),
            0);
  EXPECT_EQ(answered<QMessageBox>(
                [&] { return be.message_box(sj("終了します"), "KALVORI", BoxKind::Question); }, cancel),
            1);

  test::TempDir folder;
  const fs::path& dir = folder.path();
  { std::ofstream(dir / "job.sen") << "x"; }
  FileDialogRequest rq;
  rq.title = sj("ﾌｧｲﾙ読込");
  rq.extension = ".SEN";
  rq.folder = dir.string();
  int looks = 0;
  Sjis chosen =
      answered<QFileDialog>([&] { return be.file_dialog(rq); },
                            [&](QFileDialog* d) {
                              // Offered first: the kind asked for, case-blind.
                              EXPECT_TRUE(d->selectedNameFilter().startsWith(QStringLiteral("SEN (")))
                                  << d->selectedNameFilter().toStdString();
                              // The user looks at the list for a moment, then types the name and presses
                              // Enter.
                              if (++looks < 20) return;
                              auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                              ASSERT_NE(edit, nullptr);
                              edit->setText(QStringLiteral("job.sen"));
                              QTest::keyClick(edit, Qt::Key_Return);
                            });
  EXPECT_EQ(chosen, (dir / "job.sen").string());
  Sjis none = answered<QFileDialog>([&] { return be.file_dialog(rq); }, [](QFileDialog* d) { d->reject(); });
  EXPECT_EQ(none, "");
}

// Choosing the CAD program: programs here have no ".exe", so the executable files are
// offered first (with the folders to walk through), and every file next.
TEST_F(Desktop, ProgramChooserOffersTheExecutablesAndThenAllFiles) {
  test::TempDir folder;
  const fs::path& dir = folder.path();
  std::ofstream(dir / "cadprog") << "#!/bin/sh\n";
  fs::permissions(dir / "cadprog", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  std::ofstream(dir / "notes.txt") << "x";
  fs::create_directory(dir / "bin");
  FileDialogRequest rq;
  rq.title = sj("ﾌｧｲﾙ読込");
  rq.extension = ".EXE";
  rq.programs = true;
  rq.folder = dir.string();
  QStringList filters, first, all;
  int ticks = 0;
  answered<QFileDialog>([&] { return be.file_dialog(rq); },
                        [&](QFileDialog* d) {
                          auto* list = d->findChild<QTreeView*>(QStringLiteral("treeView"));
                          ASSERT_NE(list, nullptr);
                          QStringList names;
                          for (int r = 0; r < list->model()->rowCount(list->rootIndex()); ++r)
                            names << list->model()->index(r, 0, list->rootIndex()).data().toString();
                          // The folder is read in the background: a moment to settle.
                          if (++ticks % 30 != 0 || !names.contains(QStringLiteral("bin"))) return;
                          if (first.isEmpty()) {
                            filters = d->nameFilters();
                            first = names;
                            // The user picks the next kind in the list.
                            auto* kinds = d->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
                            ASSERT_NE(kinds, nullptr);
                            QTest::keyClick(kinds, Qt::Key_Down);
                          } else {
                            all = names;
                            d->reject();
                          }
                        });
  ASSERT_EQ(filters.size(), 2);
  EXPECT_EQ(filters[0], QStringLiteral(u"実行ファイル (*)"));
  EXPECT_EQ(filters[1], QStringLiteral(u"すべてのファイル (*)"));
  EXPECT_TRUE(first.contains(QStringLiteral("cadprog"))) << first.join(' ').toStdString();
  EXPECT_FALSE(first.contains(QStringLiteral("notes.txt"))) << first.join(' ').toStdString();
  EXPECT_TRUE(all.contains(QStringLiteral("cadprog"))) << all.join(' ').toStdString();
  EXPECT_TRUE(all.contains(QStringLiteral("notes.txt"))) << all.join(' ').toStdString();
}

TEST_F(Desktop, FileDialogColumnsAreJapaneseAndWideEnough) {
  FileDialogRequest rq;
  rq.title = sj("ﾌｧｲﾙ読込");
  rq.extension = ".SEN";
  rq.folder = fs::temp_directory_path().string();
  QStringList titles;
  bool wide = true;
  answered<QFileDialog>([&] { return be.file_dialog(rq); },
                        [&](QFileDialog* d) {
                          auto* list = d->findChild<QTreeView*>(QStringLiteral("treeView"));
                          ASSERT_NE(list, nullptr);
                          d->setViewMode(QFileDialog::Detail);
                          QCoreApplication::processEvents();
                          QHeaderView* header = list->header();
                          for (int c = 0; c < 4; ++c) {
                            QString t = header->model()->headerData(c, Qt::Horizontal).toString();
                            titles << t;
                            if (header->sectionSize(c) < header->fontMetrics().horizontalAdvance(t))
                              wide = false;
                          }
                          d->reject();
                        });
  EXPECT_EQ(titles, (QStringList{QStringLiteral(u"名前"), QStringLiteral(u"サイズ"), QStringLiteral(u"種類"),
                                 QStringLiteral(u"更新日時")}));
  EXPECT_TRUE(wide);
}

TEST_F(Desktop, WindowGeometryIsKeptInEachWindowsUnits) {
  EXPECT_DOUBLE_EQ(be.client_width(Win::Main), 504);
  EXPECT_DOUBLE_EQ(be.client_height(Win::Main), 39 * 18);
  be.move_window(Win::Nav, 0, 100);
  be.resize_window(Win::Nav, 500, 400);  // 0.01 inch: 480 x 384 px
  EXPECT_DOUBLE_EQ(be.window_width(Win::Nav), 500);
  EXPECT_NEAR(be.client_width(Win::Nav), (480 - 8) * 100.0 / 96, 1e-9);
  EXPECT_EQ(be.picture(Win::Nav).size(), QSize(472, 354));
  be.minimize(Win::Nav);
  EXPECT_TRUE(be.is_minimized(Win::Nav));
  be.restore(Win::Nav);
  EXPECT_FALSE(be.is_minimized(Win::Nav));
  be.set_caption(Win::View, sj("ダイナミックビュー"));
  EXPECT_EQ(view()->windowTitle(), QStringLiteral(u"ダイナミックビュー"));
}

TEST_F(Desktop, MainWindowTakesTheKeysBackOnlyFromThisApplication) {
  // While another application is active the keyboard stays there; once this one is
  // active again (a click in the view or the navigator), the main window takes it.
  EXPECT_FALSE(QtBackend::may_take_focus(false, false));
  EXPECT_FALSE(QtBackend::may_take_focus(false, true));
  EXPECT_FALSE(QtBackend::may_take_focus(true, true));  // already active: nothing to do
  EXPECT_TRUE(QtBackend::may_take_focus(true, false));

  auto becomes_active = [](QWidget* w) {
    for (int i = 0; i < 200 && !w->isActiveWindow(); ++i) QTest::qWait(10);
    return w->isActiveWindow();
  };
  be.attach(pf);
  be.show_window(Win::View, true);
  view()->activateWindow();  // the user clicks in the view
  ASSERT_TRUE(becomes_active(view()));
  be.activate(Win::Main);
  EXPECT_TRUE(becomes_active(main()));
}

TEST_F(Desktop, QtsOwnDialogsSpeakJapanese) {
  ASSERT_TRUE(load_japanese_translations()) << "qt6-translations-l10n is missing";
  QMessageBox box(QMessageBox::Question, QStringLiteral("KALVORI"), QStringLiteral("?"),
                  QMessageBox::Ok | QMessageBox::Cancel);
  EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral(u"キャンセル"));
  QFileDialog dlg;
  dlg.setOption(QFileDialog::DontUseNativeDialog);
  auto* buttons = dlg.findChild<QDialogButtonBox*>();
  ASSERT_NE(buttons, nullptr);
  EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral(u"キャンセル"));
}

// The Japanese faces are found by the family names the font database gives, which follow
// the session's language: English ones under the C locale, Japanese ones under ja_JP.
TEST(JapaneseFace, FoundByItsFamilyNameInAnyLocale) {
  struct Case {
    const char* what;
    QStringList families;
    QString gothic, mincho;
  } cases[] = {
      {"IPA fonts, C locale",
       {"DejaVu Sans", "IPAPGothic", "IPAGothic", "IPAPMincho", "IPAMincho"},
       "IPAGothic",
       "IPAMincho"},
      {"IPA fonts, Japanese locale",
       {"DejaVu Sans", "IPA Pゴシック", "IPAゴシック", "IPA P明朝", "IPA明朝"},
       "IPAゴシック",
       "IPA明朝"},
      {"IPAex fonts, Japanese locale", {"IPAex明朝", "IPAexゴシック"}, "IPAexゴシック", "IPAex明朝"},
      {"the fixed-pitch IPA face before IPAex", {"IPAexゴシック", "IPAGothic"}, "IPAGothic", ""},
      {"one family from two foundries",
       {"IPAゴシック [IPA]", "IPAゴシック [Other]"},
       "IPAゴシック [IPA]",
       ""},
      {"Noto fonts",
       {"Noto Sans CJK JP", "Noto Serif CJK JP", "Noto Sans Mono CJK JP"},
       "Noto Sans Mono CJK JP",
       "Noto Serif CJK JP"},
      {"no Japanese font", {"DejaVu Sans", "DejaVu Serif"}, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(japanese_face_among(c.families, false).toStdString(), c.gothic.toStdString());
    EXPECT_EQ(japanese_face_among(c.families, true).toStdString(), c.mincho.toStdString());
  }
  // This machine's fonts, in the language this run was started in (the test is run once
  // more under LANG=ja_JP.UTF-8).
  const QStringList installed = QFontDatabase::families();
  if (installed.filter(QStringLiteral("IPA")).isEmpty()) GTEST_SKIP() << "no IPA font installed";
  EXPECT_NE(japanese_face(), QStringLiteral("monospace")) << installed.join(", ").toStdString();
  EXPECT_TRUE(face_for(utf8_to_sjis("ＭＳ 明朝")).contains(QStringLiteral("IPA")))
      << installed.join(", ").toStdString();
}

TEST_F(Desktop, RuntimeFolderIsMadeWhenTheSessionHasNone) {
  QByteArray kept = qgetenv("XDG_RUNTIME_DIR");
  qunsetenv("XDG_RUNTIME_DIR");
  ensure_runtime_folder();
  std::string dir = qEnvironmentVariable("XDG_RUNTIME_DIR").toStdString();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(fs::status(dir).permissions() & fs::perms::all, fs::perms::owner_all);
  static QStringList warnings;
  warnings.clear();
  QtMessageHandler old =
      qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) { warnings << m; });
  QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  qInstallMessageHandler(old);
  EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QStringLiteral("; ")).toStdString();
  if (kept.isEmpty()) qunsetenv("XDG_RUNTIME_DIR");
  else qputenv("XDG_RUNTIME_DIR", kept);
}

TEST_F(Desktop, NavigatorKeepsItsPictureWhenMadeSmallerAndLargerAgain) {
  be.show_window(Win::Nav, true);
  be.resize_window(Win::Nav, 800, 400);
  DrawOp box{DrawOp::FilledBox};
  box.x1 = 600, box.y1 = 100, box.x2 = 700, box.y2 = 200, box.colour = 9;  // 576..672 px
  pf.draw(Win::Nav, box);
  be.resize_window(Win::Nav, 250, 400);  // a layout with a narrow navigator
  EXPECT_EQ(be.picture(Win::Nav).width(), 240 - 8);
  be.resize_window(Win::Nav, 800, 400);
  QImage img = be.picture(Win::Nav);
  EXPECT_TRUE(same_rgb(img.pixel(620, 140), QColor(0, 255, 0)));
  // The window shows it too.
  QImage shown = be.widget(Win::Nav)->grab().toImage();
  EXPECT_TRUE(same_rgb(shown.pixel(620, 140), QColor(0, 255, 0)));
}

// ---------------------------------------------------------------------------------------
// One run of the program in the real windows.

bool screen_has(const Platform& pf, const std::string& text) {
  for (int r = 0; r < TextScreen::kRows; ++r)
    if (pf.screen.row_text(r).find(text) != std::string::npos) return true;
  return false;
}

TEST_F(Desktop, PagesOfOnePrintOutFormOneDocument) {
  if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a real printer is set up";
  // Without a printer the job goes to a PDF file in the current folder.
  test::TempDir folder;
  const fs::path& dir = folder.path();
  pf.files.change_directory(dir.string());
  DrawOp font{DrawOp::FontSize};
  font.r = 11;
  font.text = sj("ＭＳ 明朝");
  font.colour = 3;  // bold italic
  DrawOp text{DrawOp::Text};
  text.x1 = 100;
  text.y1 = 100;
  text.colour = 0;
  text.text = sj("測量 1");
  for (int n = 0; n < 2; ++n) {
    be.begin_print_page();
    be.print_op(font);
    be.print_op(text);
    be.end_print_page();
  }
  be.end_print_job();
  std::vector<fs::path> pdfs;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".pdf") pdfs.push_back(e.path());
  ASSERT_EQ(pdfs.size(), 1u);
  std::ifstream in(pdfs[0], std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(bytes.find("/Count 2"), std::string::npos);
}

TEST_F(Desktop, PrintWritesTheFileTheDialogShowed) {
  if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a real printer is set up";
  test::TempDir folder;
  const fs::path& dir = folder.path();
  pf.files.change_directory(dir.string());
  QString shown;
  bool ok = answered<QPrintDialog>([&] { return be.print_dialog(); },
                                   [&](QPrintDialog* d) {
                                     shown = be.pending_pdf_file();
                                     d->accept();
                                   });
  ASSERT_TRUE(ok);
  ASSERT_FALSE(shown.isEmpty());
  // The user reads the dialog for a while: the page is printed a second later.
  QTest::qWait(1100);
  DrawOp text{DrawOp::Text};
  text.x1 = 100, text.y1 = 100, text.text = "1";
  be.begin_print_page();
  be.print_op(text);
  be.end_print_page();
  be.end_print_job();
  EXPECT_TRUE(fs::exists(shown.toStdString())) << shown.toStdString();
  int pdfs = 0;
  for (const auto& e : fs::directory_iterator(dir)) pdfs += e.path().extension() == ".pdf";
  EXPECT_EQ(pdfs, 1);
}

// The print dialog's own "print to file" named as the user typed it there: the program is
// told the file, and refuses the job's point file with its word as a save dialog does.
TEST_F(Desktop, PrintToFileNamesTheFileTypedInTheDialog) {
  if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a real printer is set up";
  test::TempDir folder;
  Kalvori k(pf);
  test::configure(k);
  pf.files.change_directory(folder.str());
  const std::string job = folder.str() + "J.PRN";
  test::write_file(job, "\x1a\r\n");
  k.work.job_file_path = job;
  bool typed = false;
  bool ok =
      answered<QPrintDialog>([&] { return be.print_dialog(); },
                             [&](QPrintDialog* d) {
                               // The file name field shows the file proposed.
                               for (QLineEdit* e : d->findChildren<QLineEdit*>())
                                 if (!typed && !e->text().isEmpty() && e->text() == be.pending_pdf_file()) {
                                   e->setText(QString::fromStdString(job));
                                   typed = true;
                                 }
                               d->accept();
                             });
  ASSERT_TRUE(ok);
  ASSERT_TRUE(typed);
  EXPECT_EQ(be.print_file(), utf8_to_sjis(job));
  EXPECT_FALSE(print_file_taken(k));
  EXPECT_NE(pf.screen.row_text(pf.screen.cursor_row() - 1).find(sj("J.PRN はジョブの座標ファイルです")),
            std::string::npos);
  EXPECT_EQ(test::read_file(job), "\x1a\r\n");
}

std::string rect_text(const QRect& r) {
  return std::to_string(r.width()) + " x " + std::to_string(r.height()) + " at (" + std::to_string(r.x()) +
         ", " + std::to_string(r.y()) + ")";
}

// The screen the windows run on, less what the desktop keeps for itself (its work area).
QRect work_area() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// The print dialog with its options shown stands within the screen, its buttons
// included, over the main window as the program shows it.
TEST_F(Desktop, PrintDialogWithItsOptionsLiesWithinTheScreen) {
  be.attach(pf);
  be.move_window(Win::Main, 0, 0);
  be.resize_window(Win::Main, 512, 177);
  const QRect screen = work_area();
  QRect frame;
  std::vector<QRect> buttons;
  int ticks = 0;
  bool opened = false;
  answered<QPrintDialog>([&] { return be.print_dialog(); },
                         [&](QPrintDialog* d) {
                           if (!opened) {
                             for (QPushButton* b : d->findChildren<QPushButton*>())
                               if (b->text().contains(QStringLiteral(">>"))) {
                                 b->click();
                                 opened = true;
                               }
                             return;
                           }
                           if (++ticks < 25) return;  // the window manager has placed it again
                           frame = d->frameGeometry();
                           for (QDialogButtonBox* box : d->findChildren<QDialogButtonBox*>())
                             for (QAbstractButton* b : box->buttons())
                               if (b->isVisible())
                                 buttons.emplace_back(b->mapToGlobal(QPoint(0, 0)), b->size());
                           d->reject();
                         });
  ASSERT_TRUE(opened);
  EXPECT_TRUE(screen.contains(frame)) << rect_text(frame) << " on " << rect_text(screen);
  ASSERT_FALSE(buttons.empty());
  for (const QRect& b : buttons)
    EXPECT_TRUE(screen.contains(b)) << rect_text(b) << " on " << rect_text(screen);
}

// The program run in the real windows from a fresh home, with the user acting every 20 ms
// meanwhile; a run that is stuck for a minute is ended instead of hanging the test.
struct ProgramRun {
  test::TempDir home;
  FolderSetup setup = prepare_folders(home.str(), KALVORI_DATA_DIR, home.str());
  QtBackend be;
  Platform pf{be};
  ProgramRun() {
    pf.folders = setup.folders;
    pf.files.set_work_folder(setup.folders.work);
    pf.files.change_directory(setup.folders.start);
  }
  ~ProgramRun() { release_folders(setup); }
  int run(const std::function<void()>& user) {
    EXPECT_TRUE(setup.error.empty()) << setup.error;
    auto started = std::chrono::steady_clock::now();
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
      if (std::chrono::steady_clock::now() - started > std::chrono::seconds(60)) pf.rt.record_break();
      else user();
    });
    driver.start(20);
    return run_kalvori(pf);
  }
};

TEST(DesktopProgram, MenuAppearsAnswersAreTypedAndEndQuits) {
  ProgramRun r;
  QtBackend& be = r.be;
  Platform& pf = r.pf;

  // The user: waits for the menu, clicks the view, closes the main window and thinks
  // better of it, then chooses END and confirms.
  int step = 0;
  QStringList boxes, titles;
  std::vector<QMessageBox::Icon> icons;
  std::vector<QMessageBox::StandardButtons> buttons;
  int status = r.run([&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      boxes.push_back(box->text());
      titles.push_back(box->windowTitle());
      icons.push_back(box->icon());
      buttons.push_back(box->standardButtons());
      QTest::keyClick(box, boxes.size() == 1 ? Qt::Key_Escape : Qt::Key_Return);
      return;
    }
    QWidget* m = be.widget(Win::Main);
    switch (step) {
      case 0:
        if (screen_has(pf, sj("プログラムＮＯ="))) ++step;
        break;
      case 1:
        QTest::mouseClick(be.widget(Win::View), Qt::LeftButton, {}, QPoint(200, 300));
        m->close();
        ++step;
        break;
      case 2:
        if (boxes.size() == 1) ++step;
        break;
      case 3:
        QTest::keyClicks(m, "11");
        QTest::keyClick(m, Qt::Key_Return);
        ++step;
        break;
      default:
        break;
    }
  });

  EXPECT_EQ(status, 0);
  EXPECT_EQ(step, 4);
  ASSERT_EQ(boxes.size(), 2);
  EXPECT_TRUE(boxes[0].contains(QStringLiteral(u"終了してもいいですか"))) << boxes[0].toStdString();
  EXPECT_TRUE(boxes[1].contains(QStringLiteral(u"終了します"))) << boxes[1].toStdString();
  // The close box asks under the program's name with a question mark, END under its own
  // title with the information icon; both offer OK and Cancel.
  EXPECT_EQ(titles, (QStringList{QStringLiteral(u"測量カルボ"), QStringLiteral(u"測量カル")}));
  EXPECT_EQ(icons, (std::vector<QMessageBox::Icon>{QMessageBox::Question, QMessageBox::Information}));
  const QMessageBox::StandardButtons ok_cancel = QMessageBox::Ok | QMessageBox::Cancel;
  EXPECT_EQ(buttons, (std::vector<QMessageBox::StandardButtons>{ok_cancel, ok_cancel}));
  EXPECT_TRUE(screen_has(pf, "11"));
  // The view's caption reads out the clicked position.
  EXPECT_TRUE(be.widget(Win::View)->windowTitle().startsWith(QStringLiteral("X=")))
      << be.widget(Win::View)->windowTitle().toStdString();
  EXPECT_TRUE(be.widget(Win::Nav)->isVisible());
  EXPECT_DOUBLE_EQ(be.mouse_state(Win::View, 0), 200 * 254.0 / 96);
}

// The three windows of the layout the program starts in and of each one F3 steps to, back
// to the first, stand within the screen the program runs on, frames included; the size of
// the view the program draws for is the size the view has.
TEST(DesktopProgram, EveryLayoutLiesWithinTheScreen) {
  ProgramRun r;
  const QRect screen = work_area();
  int layouts = 0, ticks = 0;
  std::vector<std::string> outside;
  int status = r.run([&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      QTest::keyClick(box, Qt::Key_Return);
      return;
    }
    if (layouts > 3 || !screen_has(r.pf, sj("プログラムＮＯ="))) return;
    if (++ticks < 25) return;  // the window manager has framed and placed the windows
    ticks = 0;
    const char* names[] = {"main", "view", "navigator"};
    for (Win w : {Win::Main, Win::View, Win::Nav}) {
      QWidget* wd = r.be.widget(w);
      if (!wd->isVisible()) continue;
      const std::string which =
          "layout " + std::to_string(layouts + 1) + " shown, " + names[static_cast<int>(w)] + ": ";
      if (!screen.contains(wd->frameGeometry()))
        outside.push_back(which + rect_text(wd->frameGeometry()) + " on " + rect_text(screen));
      if (w == Win::View) {
        const double px = 96 / 254.0;
        EXPECT_NEAR(r.be.client_width(w) * px, wd->width(), 1) << which;
        EXPECT_NEAR(r.be.client_height(w) * px, wd->height(), 1) << which;
      }
    }
    QWidget* m = r.be.widget(Win::Main);
    if (++layouts <= 3) {
      QTest::keyClick(m, Qt::Key_F3);
    } else {
      QTest::keyClicks(m, "11");
      QTest::keyClick(m, Qt::Key_Return);
    }
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(layouts, 4);
  std::string said;
  for (const std::string& o : outside) said += o + "\n";
  EXPECT_EQ(said, "");
}

// On two screens, the one holding (0, 0) not the primary one: the three windows stand on
// the primary screen in every layout F3 steps to. Once the user has taken the main window
// to the other screen, a window the program maximises brings all three there, and the
// next layout keeps them there. (Run with tests/support/two_screens.json.)
TEST(DesktopProgram, AllThreeWindowsStayOnOneScreen) {
  if (QGuiApplication::screens().size() < 2) GTEST_SKIP() << "one screen only";
  ProgramRun r;
  QScreen* primary = QGuiApplication::primaryScreen();
  QScreen* other = QGuiApplication::screens().at(QGuiApplication::screens().at(0) == primary ? 1 : 0);
  ASSERT_EQ(QGuiApplication::screenAt(QPoint(0, 0)), other);
  const char* names[] = {"main", "view", "navigator"};
  std::vector<std::string> strays;
  auto all_on = [&](QScreen* screen, const std::string& when) {
    for (Win w : {Win::Main, Win::View, Win::Nav}) {
      QWidget* wd = r.be.widget(w);
      // (The client area: a maximised window's side frames stand just off the screen.)
      if (wd->isVisible() && !screen->availableGeometry().contains(wd->geometry()))
        strays.push_back(when + ", " + names[static_cast<int>(w)] + ": " + rect_text(wd->geometry()) +
                         " not on " + rect_text(screen->availableGeometry()));
    }
  };
  int step = 0, ticks = 0;
  int status = r.run([&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      QTest::keyClick(box, Qt::Key_Return);
      return;
    }
    if (!screen_has(r.pf, sj("プログラムＮＯ=")) || ++ticks < 25) return;
    ticks = 0;
    QWidget* m = r.be.widget(Win::Main);
    ++step;
    if (step <= 4) {
      // The start layout and the three F3 steps to it again.
      all_on(primary, "layout " + std::to_string(step));
      if (step < 4) QTest::keyClick(m, Qt::Key_F3);
    }
    if (step == 4) {
      m->move(other->availableGeometry().topLeft() + QPoint(100, 100));
    } else if (step == 5) {
      r.be.maximize(Win::View);
      all_on(other, "the view maximised");
      r.be.restore(Win::View);
      QTest::keyClick(m, Qt::Key_F3);
    } else if (step == 6) {
      all_on(other, "the next layout");
      QTest::keyClicks(m, "11");
      QTest::keyClick(m, Qt::Key_Return);
    }
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(step, 6);
  std::string said;
  for (const std::string& s : strays) said += s + "\n";
  EXPECT_EQ(said, "");
}

// F6 at the main menu's prompt: the first time the user cancels, the second time one
// copy is printed and the box is left with Esc; the prompt goes on after each. The copy is a PDF file in the
// job's folder, named in a box of its own.
TEST(DesktopProgram, HardCopyBoxIsLeftWithCancelOrEsc) {
  if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a real printer is set up";
  ProgramRun r;
  QtBackend& be = r.be;
  Platform& pf = r.pf;
  const test::TempDir& home = r.home;

  int step = 0, asked = 0;
  QStringList told;
  int status = r.run([&] {
    QWidget* m = be.widget(Win::Main);
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      if (box->text().contains(QStringLiteral(u"終了します"))) {
        QTest::keyClick(box, Qt::Key_Return);
      } else if (!box->text().contains(QStringLiteral(u"ハードコピーします"))) {
        told << box->text();
        QTest::keyClick(box, Qt::Key_Return);
      } else if (++asked > 6) {
        // A box that cannot be left: the copies fail from now on, and the run goes on.
        fs::remove_all(home.path());
        QTest::keyClick(box, Qt::Key_Return);
      } else if (step == 1) {
        QAbstractButton* cancel = box->button(QMessageBox::Cancel);
        if (cancel) cancel->click();
        else QTest::keyClick(box, Qt::Key_Escape);
      } else {
        QTest::keyClick(box, asked == 2 ? Qt::Key_Return : Qt::Key_Escape);
      }
      return;
    }
    // F6 at the main menu's prompt, F6 again once the first box is left, and END once
    // the second is: the prompt still takes what is typed.
    if (step == 0 && screen_has(pf, sj("プログラムＮＯ="))) {
      QTest::keyClick(m, Qt::Key_F6);
      ++step;
    } else if (step == 1 && asked == 1) {
      QTest::keyClick(m, Qt::Key_F6);
      ++step;
    } else if (step == 2 && asked == 3) {
      QTest::keyClicks(m, "11");
      QTest::keyClick(m, Qt::Key_Return);
      ++step;
    }
  });

  EXPECT_EQ(status, 0);
  EXPECT_EQ(step, 3);
  EXPECT_EQ(asked, 3);  // cancelled; then OK, and Esc
  std::vector<fs::path> pdfs;
  for (const auto& e : fs::directory_iterator(home.path()))
    if (e.path().extension() == ".pdf") pdfs.push_back(e.path());
  ASSERT_EQ(pdfs.size(), 1u);
  ASSERT_EQ(told.size(), 1);
  EXPECT_TRUE(told[0].contains(QString::fromStdString(pdfs[0].string()))) << told[0].toStdString();
}

}  // namespace
}  // namespace kal

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  kal::test::offscreen_on_virtual_screen();
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);
  return RUN_ALL_TESTS();
}
