#include "platform/printer.h"

#include <cfloat>
#include <cmath>

#include "platform/errors.h"

namespace kal {

namespace {

// A coordinate as the drawing calls take it: single precision; outside that range is
// error 6.
double single(double v) {
  if (!(std::fabs(v) <= FLT_MAX)) throw_error(6);
  return static_cast<double>(static_cast<float>(v));
}

}  // namespace

double Backend::printer_text_width(const Sjis& /*face*/, double points, const Sjis& text) {
  return fixed_text_width(points * 254.0 / 72, text);
}

bool Printer::dialog() {
  if (!be_.print_dialog()) return false;
  device_ = true;
  return true;
}

void Printer::select_default() {
  if (device_) throw_error(1001);
  be_.use_default_printer();
  device_ = true;
}

void Printer::release() {
  if (in_doc_) abort_doc();
  device_ = false;
}

Sjis Printer::document_name(const Sjis& job) { return left_whole_chars(job, 30); }

void Printer::start_doc(const Sjis& name) {
  if (name.size() > 31) throw_error(5);
  if (!device_) throw_error(1000);
  if (in_doc_) abort_doc();
  in_doc_ = true;
  in_page_ = false;
  points_ = 10;
  bold_ = italic_ = false;
  face_.clear();
}

void Printer::start_page() {
  if (!in_doc_) throw_error(1000);
  // A page still open goes out as it is: nothing drawn is lost.
  if (in_page_) end_page();
  be_.begin_print_page();
  in_page_ = true;
  cur_x_ = cur_y_ = 0;
  // The page keeps the font of the job so far.
  add_font();
}

void Printer::end_page() {
  if (!in_page_) return;
  in_page_ = false;
  be_.end_print_page();
}

Sjis Printer::end_doc() {
  if (!in_doc_) throw_error(1000);
  end_page();
  in_doc_ = false;
  return be_.end_print_job();
}

void Printer::abort_doc() {
  in_page_ = false;
  if (!in_doc_) return;
  in_doc_ = false;
  be_.abort_print_job();
}

double Printer::device_caps(int index) {
  if (index < 0 || index > 108) throw_error(1005);
  double width = 0, height = 0;
  be_.printable_area_mm(width, height);
  if (index == 4) return width;
  if (index == 6) return height;
  return 0;
}

void Printer::need_page() {
  if (!in_page_) start_page();
}

void Printer::add(const DrawOp& op) {
  need_page();
  be_.print_op(op);
}

void Printer::font_name(const Sjis& face) {
  if (face.size() > 31) throw_error(5);
  face_ = face;
  if (in_page_) add_font();
}

void Printer::font_size(double points) {
  points_ = points;
  if (in_page_) add_font();
}

void Printer::font_style(bool bold, bool italic) {
  if (bold == bold_ && italic == italic_) return;
  bold_ = bold;
  italic_ = italic;
  if (in_page_) add_font();
}

void Printer::add_font() {
  DrawOp f{DrawOp::FontSize};
  f.r = points_;
  f.text = face_;
  // A named face also carries bold (bit 1) and italic (bit 2).
  f.colour = (bold_ ? 1 : 0) | (italic_ ? 2 : 0);
  add(f);
}

void Printer::line_style(int style) {
  if (style < 0 || style > 6) throw_error(6);
  DrawOp op{DrawOp::LineStyle};
  op.colour = style;
  add(op);
}

void Printer::line_width(double width) {
  DrawOp op{DrawOp::LineWidth};
  op.r = width;
  add(op);
}

void Printer::move_to(double x, double y) {
  cur_x_ = single(x);
  cur_y_ = single(y);
}

void Printer::point(double x, double y, int colour) {
  if (colour > 15) throw_error(5);
  DrawOp op{DrawOp::Point};
  op.x1 = single(x);
  op.y1 = single(y);
  op.colour = colour;
  add(op);
  cur_x_ = op.x1;
  cur_y_ = op.y1;
}

void Printer::line(double x1, double y1, double x2, double y2, int colour) {
  add_two_point(DrawOp::Line, x1, y1, x2, y2, colour);
}

void Printer::line_to(double x2, double y2, int colour) { line(cur_x_, cur_y_, x2, y2, colour); }

void Printer::box(double x1, double y1, double x2, double y2, int colour, bool filled) {
  add_two_point(filled ? DrawOp::FilledBox : DrawOp::Box, x1, y1, x2, y2, colour);
}

void Printer::add_two_point(DrawOp::Kind kind, double x1, double y1, double x2, double y2, int colour) {
  if (colour > 15) throw_error(5);
  DrawOp op{kind};
  op.x1 = single(x1);
  op.y1 = single(y1);
  op.x2 = single(x2);
  op.y2 = single(y2);
  op.colour = colour;
  add(op);
  cur_x_ = op.x2;
  cur_y_ = op.y2;
}

void Printer::circle(double x, double y, double r, int colour, double start, double end) {
  if (colour > 15) throw_error(5);
  if (!(start >= 0 && start <= 1 && end >= 0 && end <= 1)) throw_error(5);
  DrawOp op{DrawOp::Circle};
  op.x1 = single(x);
  op.y1 = single(y);
  op.r = single(r);
  op.start = start;
  op.end = end;
  op.colour = colour;
  add(op);
  cur_x_ = op.x1;
  cur_y_ = op.y1;
}

void Printer::text(int colour, const Sjis& s) {
  if (colour > 15) throw_error(5);
  DrawOp op{DrawOp::Text};
  op.x1 = cur_x_;
  op.y1 = cur_y_;
  op.colour = colour;
  op.text = s;
  add(op);
  cur_x_ += text_width(s);
}

void Printer::graphic_text(double x, double y, const Sjis& s, int colour, int turn) {
  if (colour > 15 || turn < 0 || turn >= 4) throw_error(5);
  DrawOp op{DrawOp::GraphicText};
  op.x1 = single(x);
  op.y1 = single(y);
  op.colour = colour;
  op.turn = turn;
  op.text = s;
  add(op);
  static const double dx[4] = {1, 0, -1, 0}, dy[4] = {0, 1, 0, -1};
  const double w = text_width(s);
  cur_x_ = op.x1 + w * dx[turn];
  cur_y_ = op.y1 + w * dy[turn];
}

double Printer::text_width(const Sjis& s) const { return be_.printer_text_width(face_, points_, s); }

}  // namespace kal
