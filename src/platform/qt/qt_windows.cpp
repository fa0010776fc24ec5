#include "platform/qt/qt_windows.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPolygonF>
#include <QTextLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "platform/cell_paint.h"
#include "platform/text_screen.h"

namespace kal {

namespace {

constexpr double kPi = 3.14159265358979;

QColor colour_of(std::uint32_t rgb) { return QColor::fromRgb(static_cast<QRgb>(rgb | 0xff000000u)); }

QColor drawing_colour(int code, const SurfaceState& s) {
  return code < 0 ? s.ink : colour_of(drawing_colour_rgb(code));
}

// The event numbers of the buttons: down, up, double click.
int press_event(Qt::MouseButton b) {
  switch (b) {
    case Qt::LeftButton:
      return 2;
    case Qt::RightButton:
      return 4;
    case Qt::MiddleButton:
      return 6;
    default:
      return 0;
  }
}
int double_click_event(Qt::MouseButton b) {
  switch (b) {
    case Qt::LeftButton:
      return 8;
    case Qt::RightButton:
      return 9;
    case Qt::MiddleButton:
      return 10;
    default:
      return 0;
  }
}

// Nothing thrown in a window's event handler may reach Qt.
template <class F>
void guarded(F&& f) noexcept {
  try {
    f();
  } catch (...) {
  }
}

// Sets the pen of the line style and width in the colour; a pen is made only when one of
// them changed since the last operation (thousands of lines share one).
const QPen& use_pen(QPainter& p, SurfaceState& s, const QColor& c, double dev_per_unit) {
  static const Qt::PenStyle styles[7] = {Qt::SolidLine,      Qt::DashLine, Qt::DotLine,  Qt::DashDotLine,
                                         Qt::DashDotDotLine, Qt::NoPen,    Qt::SolidLine};
  Qt::PenStyle st = s.style >= 0 && s.style <= 6 ? styles[s.style] : Qt::SolidLine;
  double w = s.width * dev_per_unit;
  if (w < 1.5) w = 0;  // the thinnest line of the device
  SurfaceState::PenCache& pc = s.pen_cache;
  if (!pc.valid || pc.rgb != c.rgba() || pc.style != st || pc.width != w) {
    pc.pen = QPen(c, w, st);
    pc.pen.setCapStyle(Qt::FlatCap);
    pc.rgb = c.rgba();
    pc.style = st;
    pc.width = w;
    pc.valid = true;
  }
  if (p.pen() != pc.pen) p.setPen(pc.pen);
  return pc.pen;
}

// The picture a painter paints on when it may be written directly: a 32-bit image
// without transformation or clipping (the view and the navigator); else null.
QImage* direct_image(QPainter& p) {
  QPaintDevice* d = p.device();
  if (!d || d->devType() != QInternal::Image) return nullptr;
  auto* image = static_cast<QImage*>(d);
  if (image->format() != QImage::Format_RGB32 && image->format() != QImage::Format_ARGB32) return nullptr;
  if (p.hasClipping() || !p.transform().isIdentity()) return nullptr;
  return image;
}

// The on/off pattern of the thin line styles in pixels (solid, dashed, dotted, dash-dot,
// dash-dot-dot), as masks of `length` bits taken from the lowest.
struct ThinPattern {
  std::uint32_t bits;
  int length;
};
constexpr ThinPattern kThinPatterns[5] = {{0x1, 1}, {0x0f, 6}, {0x1, 3}, {0x10f, 12}, {0x210f, 15}};

// A one-pixel line from a to b (Bresenham on the pixels the end points fall in) in the
// line style's pattern, which runs on from `phase` (and is left where it ended); the
// rectangle of pixels it may have changed.
QRect plot_thin_line(QImage& image, QPointF a, QPointF b, QRgb colour, int style = 0, int* phase = nullptr) {
  const ThinPattern pat = kThinPatterns[style >= 1 && style <= 4 ? style : 0];
  int ph = phase ? *phase : 0;
  int x0 = static_cast<int>(std::floor(a.x())), y0 = static_cast<int>(std::floor(a.y()));
  int x1 = static_cast<int>(std::floor(b.x())), y1 = static_cast<int>(std::floor(b.y()));
  const int w = image.width(), h = image.height();
  const qsizetype stride = image.bytesPerLine() / 4;
  auto* bits = reinterpret_cast<QRgb*>(image.bits());
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  QRect dirty = QRect(QPoint(std::min(x0, x1), std::min(y0, y1)), QPoint(std::max(x0, x1), std::max(y0, y1)));
  for (;;) {
    if (((pat.bits >> ph) & 1) && x0 >= 0 && y0 >= 0 && x0 < w && y0 < h) bits[y0 * stride + x0] = colour;
    if (++ph == pat.length) ph = 0;
    if (x0 == x1 && y0 == y1) break;
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
  if (phase) *phase = ph;
  return dirty;
}

// The pixels of a laid-out text, drawn once in the font, as runs.
void make_text_mask(SurfaceState::FontCache& fc, SurfaceState::FontCache::Laid& l, const QString& t) {
  l.mask_w = std::min(4095, static_cast<int>(std::ceil(l.width)) + 2);
  l.mask_h = std::min(255, static_cast<int>(std::ceil(fc.height)) + 1);
  QImage m(l.mask_w, l.mask_h, QImage::Format_ARGB32_Premultiplied);
  m.fill(Qt::transparent);
  {
    // Plain pixels, as every line of the view is drawn: a glyph is a set of whole pixels.
    QFont f = fc.font;
    f.setStyleStrategy(QFont::NoAntialias);
    QPainter q(&m);
    q.setFont(f);
    q.setPen(Qt::black);
    q.drawText(QPointF(0, fc.ascent), t);
  }
  for (int y = 0; y < l.mask_h; ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(m.constScanLine(y));
    for (int x = 0; x < l.mask_w;) {
      if (qAlpha(row[x]) < 128) {
        ++x;
        continue;
      }
      int x0 = x;
      while (x < l.mask_w && qAlpha(row[x]) >= 128) ++x;
      l.runs.push_back(static_cast<std::uint32_t>(x0) | static_cast<std::uint32_t>(y) << 12 |
                       static_cast<std::uint32_t>(x - x0) << 20);
    }
  }
  l.runs.shrink_to_fit();
  l.masked = true;
}

// The text's pixels set in the colour, its top-left corner at a; the rectangle changed.
QRect blit_text_mask(QImage& image, const SurfaceState::FontCache::Laid& l, QPointF a, QRgb colour) {
  const int x0 = static_cast<int>(std::floor(a.x() + 0.5)), y0 = static_cast<int>(std::floor(a.y() + 0.5));
  const int w = image.width(), h = image.height();
  if (x0 >= w || y0 >= h || x0 + l.mask_w <= 0 || y0 + l.mask_h <= 0) return {};
  const QRgb solid = colour | 0xff000000u;
  const qsizetype stride = image.bytesPerLine() / 4;
  auto* bits = reinterpret_cast<QRgb*>(image.bits());
  const bool inside = x0 >= 0 && y0 >= 0 && x0 + l.mask_w <= w && y0 + l.mask_h <= h;
  for (std::uint32_t r : l.runs) {
    const int dx = static_cast<int>(r & 0xfff), y = y0 + static_cast<int>((r >> 12) & 0xff);
    int from = 0, to = static_cast<int>(r >> 20);
    if (!inside) {
      if (y < 0 || y >= h) continue;
      from = std::max(0, -(x0 + dx));
      to = std::min(to, w - (x0 + dx));
    }
    QRgb* d = bits + y * stride + x0 + dx;
    for (int i = from; i < to; ++i) d[i] = solid;
  }
  return QRect(x0 - 1, y0 - 1, l.mask_w + 2, l.mask_h + 2);
}

// The pen of text: the colour alone.
void use_text_pen(QPainter& p, SurfaceState& s, const QColor& c) {
  SurfaceState::PenCache& pc = s.pen_cache;
  if (!pc.valid || pc.rgb != c.rgba() || pc.style != Qt::SolidLine || pc.width != 0) {
    pc.pen = QPen(c, 0, Qt::SolidLine);
    pc.pen.setCapStyle(Qt::FlatCap);
    pc.rgb = c.rgba();
    pc.style = Qt::SolidLine;
    pc.width = 0;
    pc.valid = true;
  }
  if (p.pen() != pc.pen) p.setPen(pc.pen);
}

// Cuts the segment to the rectangle (Liang-Barsky); false when nothing is left.
bool clip_segment(QPointF& a, QPointF& b, const QRectF& r) {
  double t0 = 0, t1 = 1;
  double dx = b.x() - a.x(), dy = b.y() - a.y();
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    double t = q[i] / p[i];
    if (p[i] < 0) {
      if (t > t1) return false;
      t0 = std::max(t0, t);
    } else {
      if (t < t0) return false;
      t1 = std::min(t1, t);
    }
  }
  QPointF a0 = a;
  a = QPointF(a0.x() + t0 * dx, a0.y() + t0 * dy);
  b = QPointF(a0.x() + t1 * dx, a0.y() + t1 * dy);
  return true;
}

double clamp_to(double v, double lo, double hi) { return std::isnan(v) ? lo : std::clamp(v, lo, hi); }

// Graphic text turned by quarter turns (clockwise as seen) about its top-left corner a,
// its height and average width scaled by the factors; the font is the surface's.
QRect paint_turned_text(QPainter& p, SurfaceState& s, const DrawOp& op, QPointF a, double k, QSize size) {
  const SurfaceState::FontCache& fc = s.font_cache;
  const QRectF bounds(-16, -16, size.width() + 32, size.height() + 32);
  QString t = to_qstring(op.text);
  double w = QFontMetricsF(fc.font, p.device()).horizontalAdvance(t);
  p.save();
  p.translate(a);
  p.rotate(90.0 * (op.turn & 3));
  p.scale(op.wfac, op.hfac);
  p.setPen(drawing_colour(op.colour, s));
  p.drawText(QPointF(0, fc.ascent), t);
  QRectF cells = p.transform().mapRect(QRectF(0, 0, w, fc.height));
  p.restore();
  s.pen_cache.valid = false;
  double adv = w * op.wfac / k;
  static const double dx[4] = {1, 0, -1, 0}, dy[4] = {0, 1, 0, -1};
  s.cur_x = op.x1 + adv * dx[op.turn & 3];
  s.cur_y = op.y1 + adv * dy[op.turn & 3];
  if (!bounds.intersects(cells)) return {};
  return cells.adjusted(-2, -2, 2, 2).toAlignedRect();
}

}  // namespace

std::uint64_t SurfaceState::FontCache::LaidTable::hash_of(const Sjis& text) {
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  return h;
}

SurfaceState::FontCache::Laid* SurfaceState::FontCache::LaidTable::find(const Sjis& text,
                                                                        std::uint64_t hash) {
  if (slots_.empty()) return nullptr;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const std::uint32_t e = slots_[i];
    if (e == 0) return nullptr;
    Entry& entry = entries_[e - 1];
    if (entry.hash == hash && entry.text == text) return &entry.laid;
  }
}

SurfaceState::FontCache::Laid& SurfaceState::FontCache::LaidTable::insert(const Sjis& text,
                                                                          std::uint64_t hash, Laid laid) {
  if ((entries_.size() + 1) * 2 > slots_.size()) {
    // Twice as many slots as entries at least: probes stay short.
    slots_.assign(std::max<std::size_t>(1024, slots_.size() * 2), 0);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t n = 0; n < entries_.size(); ++n) {
      std::size_t i = entries_[n].hash & mask;
      while (slots_[i] != 0) i = (i + 1) & mask;
      slots_[i] = static_cast<std::uint32_t>(n + 1);
    }
  }
  entries_.push_back(Entry{hash, text, std::move(laid)});
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = hash & mask;
  while (slots_[i] != 0) i = (i + 1) & mask;
  slots_[i] = static_cast<std::uint32_t>(entries_.size());
  return entries_.back().laid;
}

void SurfaceState::FontCache::LaidTable::clear() {
  entries_.clear();
  slots_.clear();
}

QString japanese_face_among(const QStringList& families, bool mincho) {
  // Each face by the family names its file gives: the English one, and the Japanese one
  // that fontconfig gives under a Japanese locale. The fixed-pitch IPA faces come first.
  static const std::vector<QStringList> gothic = {
      {QStringLiteral("IPAGothic"), QStringLiteral(u"IPAゴシック")},
      {QStringLiteral("IPAexGothic"), QStringLiteral(u"IPAexゴシック")},
      {QStringLiteral("Noto Sans Mono CJK JP")},
      {QStringLiteral("Noto Sans CJK JP")},
  };
  static const std::vector<QStringList> serif = {
      {QStringLiteral("IPAMincho"), QStringLiteral(u"IPA明朝")},
      {QStringLiteral("IPAexMincho"), QStringLiteral(u"IPAex明朝")},
      {QStringLiteral("Noto Serif CJK JP")},
  };
  // A family that comes from two foundries is listed once for each, as "name [foundry]".
  auto family = [](const QString& listed) {
    const qsizetype bracket = listed.indexOf(QStringLiteral(" ["));
    return bracket < 0 ? listed : listed.left(bracket);
  };
  for (const QStringList& names : mincho ? serif : gothic)
    for (const QString& listed : families)
      if (names.contains(family(listed), Qt::CaseInsensitive)) return listed;
  return QString();
}

QString japanese_face() {
  static const QString face = [] {
    const QString found = japanese_face_among(QFontDatabase::families(), false);
    return found.isEmpty() ? QStringLiteral("monospace") : found;
  }();
  return face;
}

QString face_for(const Sjis& name) {
  // The fonts the program names are the usual Japanese ones: a Mincho name gets the
  // installed Mincho face, every other name the Gothic one.
  if (sjis_to_utf8(name).find("明朝") == std::string::npos) return japanese_face();
  static const QString mincho = [] {
    const QString found = japanese_face_among(QFontDatabase::families(), true);
    return found.isEmpty() ? japanese_face() : found;
  }();
  return mincho;
}

QString to_qstring(const Sjis& s) { return QString::fromStdString(sjis_to_utf8(s)); }

void draw_pending(QPainter& p, SurfaceState& s) {
  for (const SurfaceState::PendingLayer& l : s.pending) {
    const QColor c = colour_of(l.colour);
    if (l.dots) {
      // The pen stays off: the next line or text sets its own (the device would write
      // the old one out again for nothing).
      const QBrush brush = p.brush();
      p.setPen(Qt::NoPen);
      p.setBrush(c);
      // Each a shape of its own, as a dot drawn alone would be.
      for (const QRect& r : l.pixels) p.drawRects(&r, 1);
      p.setBrush(brush);
    } else {
      if (p.pen().style() == Qt::NoPen || p.pen().color().rgb() != c.rgb()) use_text_pen(p, s, c);
      QGlyphRun run;
      run.setRawFont(l.font);
      run.setGlyphIndexes(l.glyphs);
      run.setPositions(l.positions);
      p.drawGlyphRun(QPointF(0, 0), run);
    }
  }
  s.pending.clear();
  s.pending_items = 0;
}

namespace {

// The outline of a glyph of the face, made once.
const QPainterPath& glyph_outline(SurfaceState& s, const QRawFont& font, quint32 glyph) {
  auto it = std::find_if(s.outlines.begin(), s.outlines.end(),
                         [&](const SurfaceState::GlyphOutlines& o) { return o.font == font; });
  if (it == s.outlines.end()) {
    s.outlines.push_back({font, {}});
    it = s.outlines.end() - 1;
  }
  auto found = it->paths.find(glyph);
  if (found == it->paths.end()) found = it->paths.insert(glyph, font.pathForGlyph(glyph));
  return *found;
}

// Whether the rectangle meets a dot of the layer, or comes within a pixel of the outline
// of one of its glyphs.
bool layer_touches(SurfaceState& s, const SurfaceState::PendingLayer& l, const QRectF& r) {
  if (!l.bound.intersects(r)) return false;
  for (std::size_t i = l.areas.size(); i-- > 0;) {
    if (!l.areas[i].intersects(r)) continue;
    if (l.dots) return true;
    const QPainterPath& outline = glyph_outline(s, l.font, l.glyphs[static_cast<qsizetype>(i)]);
    if (outline.intersects(r.translated(-l.positions[static_cast<qsizetype>(i)]).adjusted(-1, -1, 1, 1)))
      return true;
  }
  return false;
}

// The layer a dot or text covering `area` joins: the last one of its kind, colour and face
// with no later layer touching the area, else a new one at the end.
SurfaceState::PendingLayer& pending_layer(QPainter& p, SurfaceState& s, bool dots, QRgb colour,
                                          const QRawFont& font, const QRectF& bound,
                                          const std::vector<QRectF>& areas) {
  // Beyond these everything waiting is drawn (the lookups stay short).
  constexpr std::size_t kMostItems = 256, kMostLayers = 16;
  if (s.pending_items >= kMostItems) draw_pending(p, s);
  std::vector<SurfaceState::PendingLayer>& layers = s.pending;
  for (std::size_t r = layers.size(); r-- > 0;) {
    SurfaceState::PendingLayer& l = layers[r];
    if (l.dots == dots && l.colour == colour && (dots || l.font == font)) return l;
    // Shapes of one colour cover each other alike in either order.
    if (l.colour != colour && l.bound.intersects(bound) &&
        std::any_of(areas.begin(), areas.end(), [&](const QRectF& r) { return layer_touches(s, l, r); }))
      break;
  }
  if (layers.size() >= kMostLayers) draw_pending(p, s);
  SurfaceState::PendingLayer& l = layers.emplace_back();
  l.dots = dots;
  l.colour = colour;
  if (!dots) l.font = font;
  return l;
}

// A text of a printed page, its top-left corner at a, laid out as a text on its own and
// added to the texts waiting.
void queue_printed_text(QPainter& p, SurfaceState& s, const QString& t, QPointF a, QRgb colour) {
  QTextLayout layout(t, s.font_cache.font, p.device());
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  for (const QGlyphRun& run : layout.glyphRuns()) {
    const QRawFont font = run.rawFont();
    const QVector<quint32> glyphs = run.glyphIndexes();
    if (glyphs.isEmpty()) continue;
    QVector<QPointF> positions = run.positions();
    // The ink of each glyph, a pixel wider all round.
    std::vector<QRectF> ink(static_cast<std::size_t>(glyphs.size()));
    QRectF bound;
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
      positions[i] += a;
      ink[i] = font.boundingRect(glyphs[i]).translated(positions[i]).adjusted(-1, -1, 1, 1);
      bound |= ink[i];
    }
    SurfaceState::PendingLayer& l = pending_layer(p, s, false, colour, font, bound, ink);
    l.glyphs.append(glyphs);
    l.positions.append(positions);
    l.areas.insert(l.areas.end(), ink.begin(), ink.end());
    l.bound |= bound;
    ++s.pending_items;
  }
}

// A dot of a printed page, added to the dots waiting.
void queue_printed_dot(QPainter& p, SurfaceState& s, QRect pixel, QRgb colour) {
  const QRectF area(pixel);
  SurfaceState::PendingLayer& l = pending_layer(p, s, true, colour, QRawFont(), area, {area});
  l.pixels.push_back(pixel);
  l.areas.push_back(QRectF(pixel));
  l.bound |= QRectF(pixel);
  ++s.pending_items;
}

}  // namespace

QRect paint_op(QPainter& p, SurfaceState& s, const DrawOp& op, double k, double dev_per_point, QSize size) {
  // Far coordinates are cut before they reach the painter.
  const QRectF bounds(-16, -16, size.width() + 32, size.height() + 32);
  auto pt = [&](double x, double y) { return QPointF(x * k, y * k); };
  // What an operation touched, widened by the pen.
  if (p.testRenderHint(QPainter::Antialiasing)) p.setRenderHint(QPainter::Antialiasing, false);
  auto touched = [&](QRectF r, double pen) {
    double m = std::max(1.0, pen) + 1;
    return r.normalized().adjusted(-m, -m, m, m).toAlignedRect();
  };
  // Waiting dots and texts go before any drawing but another text or dot (a change of
  // style, width, font or background draws nothing).
  if (!s.pending.empty() && op.kind != DrawOp::Text && op.kind != DrawOp::GraphicText &&
      op.kind != DrawOp::Point && op.kind != DrawOp::LineStyle && op.kind != DrawOp::LineWidth &&
      op.kind != DrawOp::FontSize && op.kind != DrawOp::Background)
    draw_pending(p, s);
  switch (op.kind) {
    case DrawOp::Clear:
      p.fillRect(QRect(QPoint(0, 0), size), s.back);
      s.cur_x = s.cur_y = 0;
      return QRect(QPoint(0, 0), size);
    case DrawOp::Background:
      s.back = op.colour >= 0 ? colour_of(drawing_colour_rgb(op.colour)) : colour_of(op.rgb);
      return {};
    case DrawOp::Point: {
      QRect dirty;
      if (op.colour != -1) {
        QPointF a = pt(op.x1, op.y1);
        if (bounds.contains(a)) {
          const int x = static_cast<int>(std::floor(a.x())), y = static_cast<int>(std::floor(a.y()));
          const QRgb c = op.colour < 0 ? s.ink.rgb() : drawing_colour_rgb(op.colour) | 0xff000000u;
          QImage* image = direct_image(p);
          if (image && x >= 0 && y >= 0 && x < image->width() && y < image->height())
            reinterpret_cast<QRgb*>(image->bits())[y * (image->bytesPerLine() / 4) + x] = c;
          else if (!image && s.printed_page) {
            queue_printed_dot(p, s, QRect(x, y, 1, 1), c);
          } else if (!image) p.fillRect(QRect(x, y, 1, 1), QColor::fromRgb(c));
          dirty = QRect(x, y, 1, 1);
        }
      }
      s.cur_x = op.x1;
      s.cur_y = op.y1;
      return dirty;
    }
    case DrawOp::Line: {
      QPointF a = op.follow ? pt(s.cur_x, s.cur_y) : pt(op.x1, op.y1), b = pt(op.x2, op.y2);
      QRect dirty;
      if (s.style != 5 && clip_segment(a, b, bounds)) {
        QColor c = drawing_colour(op.colour, s);
        QImage* image = direct_image(p);
        if (image && s.width * k < 1.5) {
          // The thinnest line, straight into the picture's pixels.
          dirty = plot_thin_line(*image, a, b, c.rgb(), s.style);
        } else {
          const QPen& pen = use_pen(p, s, c, k);
          p.drawLine(a, b);
          dirty = touched(QRectF(a, b), pen.widthF());
        }
      }
      s.cur_x = op.x2;
      s.cur_y = op.y2;
      return dirty;
    }
    case DrawOp::Box:
    case DrawOp::FilledBox: {
      auto cx = [&](double v) { return clamp_to(v * k, bounds.left(), bounds.right()); };
      auto cy = [&](double v) { return clamp_to(v * k, bounds.top(), bounds.bottom()); };
      QRectF r = QRectF(QPointF(cx(op.x1), cy(op.y1)), QPointF(cx(op.x2), cy(op.y2))).normalized();
      QColor c = drawing_colour(op.colour, s);
      QRect dirty;
      if (op.kind == DrawOp::FilledBox) {
        // The box with its outline, both in the colour, corners included.
        QRectF f(std::floor(r.left()), std::floor(r.top()), std::floor(r.right()) - std::floor(r.left()) + 1,
                 std::floor(r.bottom()) - std::floor(r.top()) + 1);
        p.fillRect(f, c);
        dirty = touched(f, 0);
      } else if (s.style != 5) {
        const QPen& pen = use_pen(p, s, c, k);
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
        dirty = touched(r, pen.widthF());
      }
      s.cur_x = op.x2;
      s.cur_y = op.y2;
      return dirty;
    }
    case DrawOp::Circle: {
      s.cur_x = op.x1;
      s.cur_y = op.y1;
      double rx = std::abs(op.r * k), ry = std::abs(op.r * op.aspect * k);
      QPointF c = pt(op.x1, op.y1);
      if (s.style == 5 || !std::isfinite(rx) || !std::isfinite(ry)) return {};
      if (c.x() + rx < bounds.left() || c.x() - rx > bounds.right() || c.y() + ry < bounds.top() ||
          c.y() - ry > bounds.bottom())
        return {};
      // Fractions of a turn from +x towards +y (clockwise as seen); 1 counts as 0.
      double start = op.start >= 1 ? 0 : op.start, end = op.end >= 1 ? 0 : op.end;
      double span = start == end ? 1 : std::fmod(end - start + 1, 1.0);
      int n = static_cast<int>(std::ceil(span * 2 * kPi * std::max(rx, ry) / 2));
      n = std::clamp(n, 8, 4000);
      const QPen& pen = use_pen(p, s, drawing_colour(op.colour, s), k);
      if (op.filled) {
        // The ellipse, or the sector from the centre, filled and outlined in the colour.
        QPolygonF shape;
        if (span < 1) shape << c;
        for (int i = 0; i <= n; ++i) {
          double t = 2 * kPi * (start + span * i / n);
          shape << QPointF(c.x() + rx * std::cos(t), c.y() + ry * std::sin(t));
        }
        p.setBrush(pen.color());
        p.drawPolygon(shape);
        p.setBrush(Qt::NoBrush);
        return touched(QRectF(c.x() - rx, c.y() - ry, 2 * rx, 2 * ry).intersected(bounds), pen.widthF());
      }
      // Parametric angles, so an ellipse arc meets the same points as its chords. A circle
      // of the size the view draws goes to the painter as one polyline (its pattern runs
      // on round it); a huge one in clipped pieces.
      const bool near = std::abs(c.x()) + rx < 1e5 && std::abs(c.y()) + ry < 1e5;
      QImage* image = direct_image(p);
      const bool thin = image && s.width * k < 1.5;
      QPolygonF arc;
      if (near && !thin) arc.reserve(n + 1);
      // The points turn by one step each: a rotation instead of a sine and cosine each.
      const double t0 = 2 * kPi * start, dt = 2 * kPi * span / n;
      const double cd = std::cos(dt), sd = std::sin(dt);
      double u = std::cos(t0), v = std::sin(t0);
      int phase = 0;
      const QRgb rgb = pen.color().rgb();
      QPointF prev;
      for (int i = 0; i <= n; ++i) {
        if (i == n) {
          u = std::cos(t0 + 2 * kPi * span);
          v = std::sin(t0 + 2 * kPi * span);
        }
        QPointF q(c.x() + rx * u, c.y() + ry * v);
        if (thin) {
          QPointF a = prev, b = q;
          if (i > 0 && clip_segment(a, b, bounds)) plot_thin_line(*image, a, b, rgb, s.style, &phase);
        } else if (near) {
          arc << q;
        } else if (i > 0) {
          QPointF a = prev, b = q;
          if (clip_segment(a, b, bounds)) p.drawLine(a, b);
        }
        prev = q;
        const double nu = u * cd - v * sd;
        v = u * sd + v * cd;
        u = nu;
      }
      if (near && !thin) p.drawPolyline(arc);
      return touched(QRectF(c.x() - rx, c.y() - ry, 2 * rx, 2 * ry).intersected(bounds), pen.widthF());
    }
    case DrawOp::Text:
    case DrawOp::GraphicText: {
      SurfaceState::FontCache& fc = s.font_cache;
      static const QString gothic = japanese_face();
      const QString& face = s.face.isEmpty() ? gothic : s.face;
      int pixels = std::max(1, static_cast<int>(std::lround(s.font_points * dev_per_point)));
      // The same face is nearly always the same string: compared by its characters once.
      const bool same_face =
          fc.face.constData() == face.constData() || (fc.face == face && (fc.face = face, true));
      if (fc.pixels != pixels || !same_face || fc.bold != s.bold || fc.italic != s.italic) {
        fc.face = face;
        fc.pixels = pixels;
        fc.bold = s.bold;
        fc.italic = s.italic;
        fc.font = QFont(face);
        fc.font.setPixelSize(pixels);
        fc.font.setBold(s.bold);
        fc.font.setItalic(s.italic);
        QFontMetricsF fm(fc.font, p.device());
        fc.ascent = fm.ascent();
        fc.height = fm.height();
        fc.laid.clear();
      }
      const double x1 = op.follow ? s.cur_x : op.x1, y1 = op.follow ? s.cur_y : op.y1;
      QPointF a = pt(x1, y1);
      if (op.text.empty()) {
        s.cur_x = x1;
        s.cur_y = y1;
        return {};
      }
      if (op.kind == DrawOp::GraphicText && (op.turn != 0 || op.wfac != 1 || op.hfac != 1)) {
        draw_pending(p, s);
        if (p.font() != fc.font) p.setFont(fc.font);
        return paint_turned_text(p, s, op, a, k, size);
      }
      const std::uint64_t hash = SurfaceState::FontCache::LaidTable::hash_of(op.text);
      SurfaceState::FontCache::Laid* laid = fc.laid.find(op.text, hash);
      if (!laid) {
        // Names and labels come back at every redraw: each is converted and laid out once.
        if (fc.laid.size() >= s.laid_limit) fc.laid.clear();
        SurfaceState::FontCache::Laid l;
        l.width = QFontMetricsF(fc.font, p.device()).horizontalAdvance(to_qstring(op.text));
        laid = &fc.laid.insert(op.text, hash, std::move(l));
      }
      const double w = laid->width;
      QRectF cells(a.x(), a.y(), w, fc.height);
      QRect dirty;
      if (bounds.intersects(cells)) {
        const QRgb tc = op.kind == DrawOp::GraphicText
                            ? (op.colour < 0 ? s.ink.rgb() : drawing_colour_rgb(op.colour))
                        : op.colour < 0 ? s.ink.rgb()
                                        : text_colour_rgb(op.colour, op.mode);
        const bool reversed = op.kind == DrawOp::Text && text_reversed(op.colour, op.mode);
        if (reversed) {
          draw_pending(p, s);
          // Reversed: cells in the text colour, glyphs in the background colour.
          p.fillRect(cells, colour_of(tc));
        }
        const QRgb ink = reversed ? s.back.rgb() : tc;
        if (QImage* image = s.pixel_text ? direct_image(p) : nullptr) {
          // Thousands of names, marks and heights at every redraw: their pixels are set
          // straight into the picture.
          SurfaceState::FontCache::Laid& l = *laid;
          if (!l.masked) make_text_mask(fc, l, to_qstring(op.text));
          dirty = blit_text_mask(*image, l, a, ink);
        } else {
          if (p.font() != fc.font) p.setFont(fc.font);
          if (s.printed_page) {
            // Laid out on its own and gathered with the page's other dots and texts.
            queue_printed_text(p, s, to_qstring(op.text), a, colour_of(ink).rgb());
            s.cur_x = x1 + w / k;
            s.cur_y = y1;
            return touched(cells, 0);
          }
          use_text_pen(p, s, colour_of(ink));
          SurfaceState::FontCache::Laid& l = *laid;
          if (!l.text) {
            l.text = std::make_unique<QStaticText>(to_qstring(op.text));
            l.text->setTextFormat(Qt::PlainText);
            l.text->prepare(p.transform(), fc.font);
          }
          p.drawStaticText(a, *l.text);
          dirty = touched(cells, 0);
        }
      }
      s.cur_x = x1 + w / k;
      s.cur_y = y1;
      return dirty;
    }
    case DrawOp::Picture: {
      // Pictures are read again when their file changes.
      struct Loaded {
        QImage image;
        QDateTime modified;
        double ref_w = 0, ref_h = 0;  // units the whole picture covered first
      };
      static QHash<QString, Loaded> cache;
      QString path = to_qstring(op.text);
      QDateTime modified = QFileInfo(path).lastModified();
      Loaded& pic = cache[path];
      if (pic.image.isNull() || pic.modified != modified) {
        pic.image = QImage(path);
        pic.modified = modified;
      }
      if (pic.image.isNull()) return {};
      QRectF target = QRectF(pt(op.x1, op.y1), pt(op.x2, op.y2)).normalized();
      if (op.piece_w > 0 && op.piece_h > 0) {
        // A piece of the picture: its rectangle is in the units of the picture as it first covered a whole
        // window (the navigator's copy taken at start-up), else of the maximised navigator.
        double rw = pic.ref_w > 0 ? pic.ref_w : QtBackend::kScreenW * QtBackend::units_per_px(Win::Nav);
        double rh = pic.ref_h > 0
                        ? pic.ref_h
                        : (QtBackend::kScreenH - QtBackend::kFrameH) * QtBackend::units_per_px(Win::Nav);
        double fx = pic.image.width() / rw, fy = pic.image.height() / rh;
        QRectF source(op.piece_x * fx, op.piece_y * fy, op.piece_w * fx, op.piece_h * fy);
        p.drawImage(target, pic.image, source);
      } else {
        if (op.x1 == 0 && op.y1 == 0 && pic.ref_w == 0) {
          pic.ref_w = std::abs(op.x2);
          pic.ref_h = std::abs(op.y2);
        }
        p.drawImage(target, pic.image);
      }
      return touched(target.intersected(bounds), 0);
    }
    case DrawOp::LineStyle:
      s.style = std::clamp(op.colour, 0, 6);
      return {};
    case DrawOp::LineWidth:
      s.width = std::max(0.0, op.r);
      return {};
    case DrawOp::FontSize:
      if (op.r > 0) s.font_points = op.r;
      // A named font (the printer's) also carries bold (bit 1) and italic (bit 2).
      if (!op.text.empty()) {
        s.face = face_for(op.text);
        s.bold = (op.colour & 1) != 0;
        s.italic = (op.colour & 2) != 0;
      }
      return {};
  }
  return {};
}

// ---------------------------------------------------------------------------------------
// The text window.

TextWindow::TextWindow(QtBackend& be) : be_(be) {
  font_ = QFont(japanese_face());
  font_.setPixelSize(16);
  font_.setStyleHint(QFont::TypeWriter);
  font_.setKerning(false);
  QFontMetrics fm(font_);
  ascent_ = fm.ascent() + std::max(0, (TextScreen::kCellH - fm.height()) / 2);
  setAttribute(Qt::WA_InputMethodEnabled);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
}

QString TextWindow::glyph(unsigned char lead, unsigned char trail) {
  int key = lead << 8 | trail;
  auto it = glyphs_.find(key);
  if (it != glyphs_.end()) return *it;
  Sjis bytes(1, static_cast<char>(lead));
  if (trail) bytes.push_back(static_cast<char>(trail));
  bool ok = true;
  std::string u = sjis_to_utf8(bytes, &ok);
  QString g = ok ? QString::fromStdString(u) : QString();
  glyphs_.insert(key, g);
  return g;
}

void TextWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
  const TextScreen* s = be_.screen();
  if (!s) return;
  p.setFont(font_);
  constexpr int W = TextScreen::kCellW, H = TextScreen::kCellH;
  for (int row = 0; row < TextScreen::kRows; ++row) {
    for (int col = 0; col < TextScreen::kCols; ++col) {
      const Cell& c = s->cell(col, row);
      int width = 1;
      unsigned char trail = 0;
      if (is_lead_byte(c.ch) && col + 1 < TextScreen::kCols) {
        trail = s->cell(col + 1, row).ch;
        width = 2;
      }
      const CellPaint paint = cell_paint(c);
      p.fillRect(col * W, row * H, width * W, H, colour_of(paint.fill));
      if (c.ch != ' ') {
        QString g = width == 2 ? glyph(c.ch, trail) : glyph(c.ch, 0);
        if (!g.isEmpty()) {
          p.setPen(colour_of(paint.ink));
          p.drawText(QPointF(col * W, row * H + ascent_), g);
        }
      }
      col += width - 1;
    }
  }
  const QColor ink = colour_of(text_colour_rgb(s->text_color()));
  if (preedit_.isEmpty()) {
    // The cursor: a bar under the cell where the next byte goes.
    int col = std::min(s->cursor_column(), TextScreen::kCols - 1);
    int row = s->cursor_row();
    p.fillRect(col * W, row * H + H - 2, W, 2, ink);
    return;
  }
  // The text being composed, over the cells from the cursor on: underlined, with the
  // composing cursor as an upright bar before the character it stands at.
  const QList<QRect> cells = preedit_cells();
  const QColor paper = colour_of(drawing_colour_rgb(s->back_color()));
  const QList<uint> chars = preedit_.toUcs4();
  for (qsizetype i = 0; i < cells.size(); ++i) {
    const QRect& r = cells[i];
    const char32_t ch = chars[i];
    p.fillRect(r, paper);
    p.setPen(ink);
    p.drawText(QPointF(r.left(), r.top() + ascent_), QString::fromUcs4(&ch, 1));
    p.fillRect(r.left(), r.bottom(), r.width(), 1, ink);
  }
  QRect at = preedit_cursor_ < cells.size() ? cells[preedit_cursor_]
                                            : cells.back().translated(cells.back().width(), 0);
  p.fillRect(at.left(), at.top() + 1, 2, H - 3, ink);
}

QList<QRect> TextWindow::preedit_cells() const {
  QList<QRect> out;
  const TextScreen* s = be_.screen();
  if (!s) return out;
  constexpr int W = TextScreen::kCellW, H = TextScreen::kCellH;
  int col = std::min(s->cursor_column(), TextScreen::kCols - 1);
  int row = s->cursor_row();
  for (const uint code : preedit_.toUcs4()) {
    const char32_t ch = code;
    // One cell for what Shift-JIS holds in one byte, two for the rest.
    const std::string u = QString::fromUcs4(&ch, 1).toStdString();
    const int width = utf8_to_sjis(u).size() == 1 ? 1 : 2;
    if (col + width > TextScreen::kCols && row + 1 < TextScreen::kRows) {
      col = 0;
      ++row;
    }
    out.push_back(QRect(col * W, row * H, width * W, H));
    col += width;
  }
  return out;
}

void TextWindow::set_preedit(const QString& text, int cursor) {
  preedit_ = text;
  preedit_cursor_ = std::clamp(cursor, 0, static_cast<int>(text.toUcs4().size()));
  update();
}

void TextWindow::keyPressEvent(QKeyEvent* e) {
  guarded([&] { be_.key_pressed(e); });
}
void TextWindow::inputMethodEvent(QInputMethodEvent* e) {
  guarded([&] { be_.input_method_event(e); });
  e->accept();
}
QVariant TextWindow::inputMethodQuery(Qt::InputMethodQuery q) const {
  if ((q == Qt::ImCursorRectangle || q == Qt::ImAnchorRectangle) && !preedit_.isEmpty()) {
    const QList<QRect> cells = preedit_cells();
    return preedit_cursor_ < cells.size() ? cells[preedit_cursor_] : cells.back();
  }
  if (q == Qt::ImCursorRectangle || q == Qt::ImAnchorRectangle) {
    const TextScreen* s = be_.screen();
    int col = s ? std::min(s->cursor_column(), TextScreen::kCols - 1) : 0;
    int row = s ? s->cursor_row() : 0;
    return QRect(col * TextScreen::kCellW, row * TextScreen::kCellH, TextScreen::kCellW, TextScreen::kCellH);
  }
  if (q == Qt::ImEnabled) return true;
  if (q == Qt::ImFont) return font_;
  return QWidget::inputMethodQuery(q);
}
void TextWindow::mouseMoveEvent(QMouseEvent* e) {
  guarded([&] { be_.mouse_moved(Win::Main, e->position().x(), e->position().y()); });
}
void TextWindow::mousePressEvent(QMouseEvent* e) {
  guarded(
      [&] { be_.mouse_button(Win::Main, press_event(e->button()), e->position().x(), e->position().y()); });
}
void TextWindow::mouseReleaseEvent(QMouseEvent* e) {
  guarded([&] {
    int n = press_event(e->button());
    be_.mouse_button(Win::Main, n ? n + 1 : 0, e->position().x(), e->position().y());
  });
}
void TextWindow::mouseDoubleClickEvent(QMouseEvent* e) {
  guarded([&] {
    be_.mouse_button(Win::Main, double_click_event(e->button()), e->position().x(), e->position().y());
  });
}
void TextWindow::wheelEvent(QWheelEvent* e) {
  guarded([&] { be_.wheel_turned(Win::Main, e->angleDelta().y()); });
  e->accept();
}
void TextWindow::closeEvent(QCloseEvent* e) {
  e->ignore();
  guarded([&] { be_.close_asked(Win::Main); });
}
void TextWindow::changeEvent(QEvent* e) {
  if (e->type() == QEvent::WindowStateChange)
    guarded([&] { be_.state_changed(Win::Main, windowState() & Qt::WindowMinimized); });
  QWidget::changeEvent(e);
}

// ---------------------------------------------------------------------------------------
// The view and the navigator.

GraphicsWindow::GraphicsWindow(QtBackend& be, Win w) : be_(be), w_(w) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_InputMethodEnabled);
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  image_ = QImage(static_cast<int>(QtBackend::kScreenW), static_cast<int>(QtBackend::kScreenH),
                  QImage::Format_RGB32);
  image_.fill(state_.back);
  client_ = QSize(1, 1);
  state_.pixel_text = w == Win::View;
}

GraphicsWindow::~GraphicsWindow() { end_painting(); }

void GraphicsWindow::end_painting() {
  if (painter_.isActive()) painter_.end();
}

void GraphicsWindow::set_client_size(QSize size) {
  size = size.expandedTo(QSize(1, 1));
  if (size == client_) return;
  client_ = size;
  if (image_.width() < size.width() || image_.height() < size.height()) {
    end_painting();
    QImage next(image_.size().expandedTo(size), QImage::Format_RGB32);
    next.fill(state_.back);
    QPainter p(&next);
    p.drawImage(0, 0, image_);
    p.end();
    image_ = next;
  }
  update();
}

QImage GraphicsWindow::picture() {
  end_painting();
  return image_.copy(QRect(QPoint(0, 0), client_));
}

void GraphicsWindow::draw(const DrawOp& op) {
  // One painter stays open on the kept picture while the program draws: a redraw of
  // thousands of points and names is one painting, not thousands.
  if (!painter_.isActive()) painter_.begin(&image_);
  QRect dirty = paint_op(painter_, state_, op, 1.0 / QtBackend::units_per_px(w_), 96.0 / 72.0, image_.size());
  dirty &= QRect(QPoint(0, 0), client_);
  if (dirty.isEmpty()) return;
  // One repaint of the rectangle round everything drawn since the last one, asked for
  // when the program next lets the windows paint: a region of thousands of small
  // rectangles costs more than the drawing itself.
  if (pending_.isEmpty())
    QMetaObject::invokeMethod(
        this, [this] { flush_pending(); }, Qt::QueuedConnection);
  pending_ |= dirty;
}

void GraphicsWindow::flush_pending() {
  if (!pending_.isEmpty()) update(pending_);
  pending_ = QRect();
}

void GraphicsWindow::paintEvent(QPaintEvent* e) {
  end_painting();
  QPainter p(this);
  p.drawImage(e->rect(), image_, e->rect());
}

void GraphicsWindow::keyPressEvent(QKeyEvent* e) {
  guarded([&] { be_.key_pressed(e); });
}
void GraphicsWindow::inputMethodEvent(QInputMethodEvent* e) {
  guarded([&] { be_.input_method_event(e); });
  e->accept();
}
void GraphicsWindow::mouseMoveEvent(QMouseEvent* e) {
  guarded([&] { be_.mouse_moved(w_, e->position().x(), e->position().y()); });
}
void GraphicsWindow::mousePressEvent(QMouseEvent* e) {
  guarded([&] { be_.mouse_button(w_, press_event(e->button()), e->position().x(), e->position().y()); });
}
void GraphicsWindow::mouseReleaseEvent(QMouseEvent* e) {
  guarded([&] {
    int n = press_event(e->button());
    be_.mouse_button(w_, n ? n + 1 : 0, e->position().x(), e->position().y());
  });
}
void GraphicsWindow::mouseDoubleClickEvent(QMouseEvent* e) {
  guarded(
      [&] { be_.mouse_button(w_, double_click_event(e->button()), e->position().x(), e->position().y()); });
}
void GraphicsWindow::wheelEvent(QWheelEvent* e) {
  guarded([&] {
    be_.mouse_moved(w_, e->position().x(), e->position().y());
    be_.wheel_turned(w_, e->angleDelta().y());
  });
  e->accept();
}
void GraphicsWindow::closeEvent(QCloseEvent* e) {
  e->ignore();
  guarded([&] { be_.close_asked(w_); });
}
void GraphicsWindow::changeEvent(QEvent* e) {
  if (e->type() == QEvent::WindowStateChange)
    guarded([&] { be_.state_changed(w_, windowState() & Qt::WindowMinimized); });
  QWidget::changeEvent(e);
}

}  // namespace kal
