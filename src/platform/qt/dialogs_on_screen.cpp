#include "platform/qt/dialogs_on_screen.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <algorithm>

namespace kal {

namespace {

// The dialog's frame moved and, where it can be, shrunk into the work area of its screen.
void keep_on_screen(QDialog* d) {
  if (!d->isVisible() || !d->screen()) return;
  const QRect area = d->screen()->availableGeometry();
  const QRect frame = d->frameGeometry();
  if (area.contains(frame)) return;
  // What the window manager's frame adds to the dialog's own size.
  const QSize extra = frame.size() - d->size();
  const QSize fits = (area.size() - extra).expandedTo(d->minimumSizeHint()).expandedTo(d->minimumSize());
  const QSize size = d->size().boundedTo(fits);
  if (size != d->size()) d->resize(size);
  const QSize outer = size + extra;
  const int x = std::clamp(frame.x(), area.left(), std::max(area.left(), area.right() + 1 - outer.width()));
  const int y = std::clamp(frame.y(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height()));
  if (QPoint(x, y) != frame.topLeft()) d->move(x, y);
}

}  // namespace

DialogsOnScreen::DialogsOnScreen() { qApp->installEventFilter(this); }

DialogsOnScreen::~DialogsOnScreen() { qApp->removeEventFilter(this); }

bool DialogsOnScreen::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Show:
    case QEvent::Resize:
    case QEvent::Move:
      break;
    default:
      return false;
  }
  auto* d = qobject_cast<QDialog*>(watched);
  if (!d || !d->isWindow()) return false;
  // Looked at once the event is done with: the dialog is not moved inside its own handler.
  QPointer<QDialog> dialog(d);
  QTimer::singleShot(0, d, [dialog] {
    if (dialog) keep_on_screen(dialog);
  });
  return false;
}

}  // namespace kal
