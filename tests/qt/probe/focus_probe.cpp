// Another application on the same desktop: a window with a text field that the user
// activates and types in. Exits 0 when it kept the keyboard for the whole time it
// watched, 1 when it lost it, 2 when it never got it.
//
//   kalvori_focus_probe SECONDS
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <cstdio>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  double seconds = argc > 1 ? std::atof(argv[1]) : 2;
  QLineEdit edit;
  edit.setWindowTitle(QStringLiteral("focus probe"));
  edit.setGeometry(600, 600, 300, 40);
  edit.show();
  edit.raise();
  edit.activateWindow();
  if (!QTest::qWaitForWindowActive(&edit, 5000)) {
    std::fprintf(stderr, "focus probe: never became active\n");
    return 2;
  }
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < seconds * 1000) {
    QTest::qWait(20);
    if (!edit.isActiveWindow()) {
      std::fprintf(stderr, "focus probe: lost the keyboard after %lld ms\n",
                   static_cast<long long>(t.elapsed()));
      return 1;
    }
  }
  return 0;
}
