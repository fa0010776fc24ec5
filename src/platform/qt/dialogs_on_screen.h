// Dialogs kept within the screen: a dialog that would stand partly off the work area
// (centred over a window at the top of a small screen, or grown by a part it shows) is
// moved onto it, and made smaller where it is larger than the screen and can be.
#pragma once
#include <QObject>

namespace kal {

class DialogsOnScreen : public QObject {
 public:
  // Watches every dialog of the application while it lives.
  DialogsOnScreen();
  ~DialogsOnScreen() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace kal
