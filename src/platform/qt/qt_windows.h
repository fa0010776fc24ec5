// The three windows of the desktop backend and the painting of drawing operations.
#pragma once
#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRawFont>
#include <QRect>
#include <QStaticText>
#include <QVector>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/qt/qt_backend.h"
#include "platform/surface.h"

namespace kal {

// The face the text window and the drawings use (Debian's fonts-ipafont-gothic).
QString japanese_face();
// The Japanese Gothic (or Mincho) face among `families`, the font database's family
// names in whatever language the session runs: IPA, IPAex or Noto; "" when none is there.
QString japanese_face_among(const QStringList& families, bool mincho);
QString to_qstring(const Sjis& s);
// The face for a font the program names ("ＭＳ 明朝" and the like).
QString face_for(const Sjis& name);

// Drawing state of one surface (a window's kept picture or a printer page).
struct SurfaceState {
  // The font of the text operations, made again only when the size or face changes.
  struct FontCache {
    QString face;
    int pixels = 0;
    bool bold = false, italic = false;
    QFont font;
    double ascent = 0, height = 0;
    // Each text laid out once: its advance; its glyphs ready for a painter, or as runs
    // of whole pixels (x 0..4095 in bits 0-11, y 0..255 in bits 12-19, length 0..4095 in
    // bits 20-31, from the text's top-left corner) for a picture painted directly. Both
    // are made at the text's first drawing of that kind.
    struct Laid {
      double width = 0;
      std::unique_ptr<QStaticText> text;
      std::vector<std::uint32_t> runs;
      bool masked = false;
      int mask_w = 0, mask_h = 0;
    };
    // The texts laid out, by the program's bytes, kept in the order they first came: a
    // redraw asks for them in much the same order every time, so its lookups walk the
    // table from start to end rather than jump about the memory.
    class LaidTable {
     public:
      Laid* find(const Sjis& text, std::uint64_t hash);
      Laid& insert(const Sjis& text, std::uint64_t hash, Laid laid);
      std::size_t size() const { return entries_.size(); }
      void clear();
      static std::uint64_t hash_of(const Sjis& text);

     private:
      struct Entry {
        std::uint64_t hash;
        Sjis text;
        Laid laid;
      };
      std::vector<Entry> entries_;
      std::vector<std::uint32_t> slots_;  // entry index + 1; 0 free
    };
    LaidTable laid;
  };
  double cur_x = 0, cur_y = 0;  // logical units
  // Texts are set as whole pixels straight into the picture (the dynamic view, where
  // thousands of names and marks come at every redraw); otherwise drawn smoothed.
  bool pixel_text = false;
  // The most texts kept laid out at once. A window's redraws meet the same names again
  // and again; a printed page meets most of them once, and at the printer's resolution
  // each one kept costs far more.
  std::size_t laid_limit = 65536;
  // A printed page: the device keeps every drawing call of the page until the page ends,
  // and each call it is given costs it the painter's state written out again. Dots and
  // texts (thousands of each) are gathered and drawn together, without changing what
  // covers what.
  bool printed_page = false;
  // Dots and texts of a printed page not yet handed to the painter, in layers drawn in
  // order: a layer of dots of one colour (each a filled square), or of texts of one face
  // and colour (one run of glyphs, each glyph where its own text put it). A dot or text
  // joins the last layer of its kind, colour and face when no later layer of another
  // colour touches it (nothing it should cover, or be covered by, comes between; shapes of
  // one colour give the same picture in either order); else it begins a layer.
  // Any other drawing has them drawn first.
  struct PendingLayer {
    bool dots = false;
    QRgb colour = 0;
    QRawFont font;
    QVector<quint32> glyphs;
    QVector<QPointF> positions;
    std::vector<QRect> pixels;  // of the dots
    std::vector<QRectF> areas;  // of each dot, or of each text's ink widened by a pixel
    QRectF bound;               // of all of them
  };
  std::vector<PendingLayer> pending;
  std::size_t pending_items = 0;
  // The outlines of the glyphs met on the page, by face: where a dot or text falls within
  // a glyph's box, its outline decides whether it touches the glyph's ink.
  struct GlyphOutlines {
    QRawFont font;
    QHash<quint32, QPainterPath> paths;
  };
  std::vector<GlyphOutlines> outlines;
  int style = 0;     // line style 0..6
  double width = 0;  // logical units
  double font_points = 9;
  QString face;  // empty: the Japanese monospace face
  bool bold = false, italic = false;
  QColor back = Qt::white;  // background colour
  QColor ink = Qt::black;   // the drawing colour of the form
  FontCache font_cache;
  // The pen last made.
  struct PenCache {
    bool valid = false;
    QRgb rgb = 0;
    Qt::PenStyle style = Qt::SolidLine;
    double width = 0;
    QPen pen;
  };
  PenCache pen_cache;
};

// Paints one operation. dev_per_unit: device pixels per logical unit; dev_per_point:
// device pixels per typographic point; size: the device in pixels (for clipping).
// Returns the device rectangle the operation may have changed (empty when none).
QRect paint_op(QPainter& p, SurfaceState& s, const DrawOp& op, double dev_per_unit, double dev_per_point,
               QSize size);
// Draws the dots and texts of a printed page still waiting (before the page ends).
void draw_pending(QPainter& p, SurfaceState& s);

class TextWindow : public QWidget {
 public:
  explicit TextWindow(QtBackend& be);
  // The glyph of a cell's character (one byte, or a lead byte and its trail byte).
  QString glyph(unsigned char lead, unsigned char trail);
  // The text an input method is composing and its cursor (a character index): drawn at
  // the text cursor, underlined, until it is committed or given up.
  void set_preedit(const QString& text, int cursor);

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
  QString preedit_;
  int preedit_cursor_ = 0;
  // Where each character of the preedit stands: its cell rectangle, in the cells from
  // the text cursor on, wrapped at the right edge (a double-byte character takes two).
  QList<QRect> preedit_cells() const;
};

// The view and the navigator. Each keeps a picture as large as the screen (larger when
// the window reaches past it), so what was drawn survives when the window is made
// smaller and larger again; the window shows its top left part.
class GraphicsWindow : public QWidget {
 public:
  GraphicsWindow(QtBackend& be, Win w);
  ~GraphicsWindow() override;
  // Paints an operation into the kept picture and schedules a repaint of what changed.
  void draw(const DrawOp& op);
  // The client size; the kept picture grows to hold it and never shrinks.
  void set_client_size(QSize size);
  // The part of the kept picture the client area shows.
  QImage picture();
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
  void end_painting();
  void flush_pending();

  QtBackend& be_;
  Win w_;
  QImage image_;
  QSize client_;
  QRect pending_;     // drawn, not yet repainted
  QPainter painter_;  // open on image_ between operations; ended before the image is read
  SurfaceState state_;
};

}  // namespace kal
