// The printer object: one per running program, created with no device. A job is a
// document of pages; every drawing call becomes one operation on the open page in 0.1 mm
// from the top-left corner of the printable area (y downwards), which the backend
// receives at once: a page of a whole job's drawing is never held here. Positions are handed over as
// single-precision values, as the drawing calls of the windows take them.
#pragma once
#include "platform/backend.h"
#include "platform/sjis.h"

namespace kal {

class Printer {
 public:
  explicit Printer(Backend& backend) : be_(backend) {}

  // The print dialog: true when confirmed; the chosen printer becomes the device.
  bool dialog();
  // The system's default printer; a device already held is error 1001.
  void select_default();
  // The printer last chosen in the print dialog again (the default one when none was).
  void select_chosen() { device_ = true; }
  // Frees the device; a job still open is abandoned. Harmless when none is held.
  void release();
  bool has_device() const { return device_; }
  // Where a printer that writes PDF files puts those of the following jobs.
  void output_folder(const Sjis& folder) { be_.set_print_folder(folder); }

  // The document name of a job: the first 30 bytes of the job name, never ending in
  // half a double-byte character.
  static Sjis document_name(const Sjis& job);
  // A job named `name` (over 31 bytes is error 5; no device is error 1000).
  void start_doc(const Sjis& name);
  void start_page();  // the current point goes back to (0, 0)
  void end_page();
  // The job goes to the printer; gives the PDF file written, or "" for a real printer.
  Sjis end_doc();
  void abort_doc();  // the job is abandoned: nothing of it is printed
  bool in_doc() const { return in_doc_; }

  // Capability 4: width, 6: height of the printable area in millimetres (any index
  // 0..108 is accepted, others are error 1005; the rest read 0).
  double device_caps(int index);

  // State.
  void font_name(const Sjis& face);
  void font_size(double points);
  void font_style(bool bold, bool italic);
  double font_points() const { return points_; }
  void line_style(int style);  // 0 solid .. 5 invisible; outside 0..6 is error 6
  void line_width(double width);
  double cur_x() const { return cur_x_; }
  double cur_y() const { return cur_y_; }
  void move_to(double x, double y);

  // Drawing. Colours are graphics colour codes, except for text (a text colour code).
  void point(double x, double y, int colour);
  void line(double x1, double y1, double x2, double y2, int colour);
  void line_to(double x2, double y2, int colour);  // from the current point
  void box(double x1, double y1, double x2, double y2, int colour, bool filled);
  // Start and end are fractions of a turn clockwise as seen from +x (outside 0..1 is
  // error 5); equal ones draw the whole circle.
  void circle(double x, double y, double r, int colour, double start = 0, double end = 0);
  // Text with its top-left corner at the current point, which moves to the text's end.
  void text(int colour, const Sjis& s);
  // Graphic text with its top-left corner at (x, y), turned `turn` quarter turns
  // clockwise as seen (0..3, else error 5).
  void graphic_text(double x, double y, const Sjis& s, int colour, int turn);
  // Width of the text in the current font, in 0.1 mm.
  double text_width(const Sjis& s) const;

 private:
  void need_page();
  void add(const DrawOp& op);
  void add_font();  // the current face and size as one operation
  // A line or a box from (x1, y1) to (x2, y2), which becomes the current point.
  void add_two_point(DrawOp::Kind kind, double x1, double y1, double x2, double y2, int colour);

  Backend& be_;
  bool device_ = false, in_doc_ = false, in_page_ = false;
  Sjis face_;
  double points_ = 10;
  bool bold_ = false, italic_ = false;
  double cur_x_ = 0, cur_y_ = 0;
};

}  // namespace kal
