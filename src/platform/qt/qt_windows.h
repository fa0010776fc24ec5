// The three windows of the desktop backend and the painting of drawing operations.
#pragma once
#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include "platform/qt/qt_backend.h"
#include "platform/surface.h"

namespace kal {

// The face the text window and the drawings use (Debian's fonts-ipafont-gothic).
QString japanese_face();
QString to_qstring(const Sjis& s);
// The face for a font the program names ("ＭＳ 明朝" and the like).
QString face_for(const Sjis& name);

// Drawing state of one surface (a window's kept picture or a printer page).
struct SurfaceState {
  double cur_x = 0, cur_y = 0;  // logical units
  int style = 0;                // line style 0..6
  double width = 0;             // logical units
  double font_points = 9;
  QString face;  // empty: the Japanese monospace face
  bool bold = false, italic = false;
  QColor back = Qt::white;  // background colour
  QColor ink = Qt::black;   // the drawing colour of the form
};

// Paints one operation. dev_per_unit: device pixels per logical unit; dev_per_point:
// device pixels per typographic point; size: the device in pixels (for clipping).
void paint_op(QPainter& p, SurfaceState& s, const DrawOp& op, double dev_per_unit, double dev_per_point,
              QSize size);

class TextWindow : public QWidget {
 public:
  explicit TextWindow(QtBackend& be);
  // The glyph of a cell's character (one byte, or a lead byte and its trail byte).
  QString glyph(unsigned char lead, unsigned char trail);

 protected:
  void paintEvent(QPaintEvent*) override;
  void keyPressEvent(QKeyEvent* e) override;
  void inputMethodEvent(QInputMethodEvent* e) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery q) const override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  QtBackend& be_;
  QFont font_;
  int ascent_ = 14;
  QHash<int, QString> glyphs_;
};

class GraphicsWindow : public QWidget {
 public:
  GraphicsWindow(QtBackend& be, Win w);
  // Paints an operation into the kept picture and schedules a repaint.
  void draw(const DrawOp& op);
  // Resizes the kept picture to the client size, keeping what it holds.
  void set_client_size(QSize size);
  const QImage& picture() const { return image_; }
  const SurfaceState& state() const { return state_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void keyPressEvent(QKeyEvent* e) override;
  void inputMethodEvent(QInputMethodEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  QtBackend& be_;
  Win w_;
  QImage image_;
  SurfaceState state_;
};

}  // namespace kal
