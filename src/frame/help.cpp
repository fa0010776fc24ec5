#include "frame/help.h"

#include <cmath>

#include "platform/number_text.h"
#include "points/point_file.h"

namespace kal {

namespace {

const char kLf = '\n';
const char kCr = '\r';

void clear_text_area(Kalvori& k) {
  Work& w = k.work;
  DrawOp box{DrawOp::FilledBox};
  box.x1 = 0;
  box.y1 = 0;
  box.x2 = 223 * w.layout_scale;
  box.y2 = 1000 * w.layout_scale * w.mouse_y_factor;
  box.colour = 14;
  k.pf.draw(Win::Nav, box);
  w.nav_text_col = 0;
  w.nav_text_row = 0;
}

// Prints text in the navigator at its text cursor; LF CR pairs start new rows.
void nav_print(Kalvori& k, const Sjis& text, int colour) {
  Work& w = k.work;
  Sjis line;
  auto flush = [&] {
    if (line.empty()) return;
    // Cells of the navigator's font: a point is 100/72 of the navigator's units, a
    // one-byte character half as wide as it is high.
    double cell_h = w.navigator_font_size * 100.0 / 72.0;
    DrawOp op{DrawOp::Text};
    op.x1 = w.nav_text_col * cell_h / 2;
    op.y1 = w.nav_text_row * cell_h;
    op.colour = colour;
    op.text = line;
    k.pf.draw(Win::Nav, op);
    w.nav_text_col += static_cast<double>(line.size());
    line.clear();
  };
  for (char c : text) {
    if (c == kLf) {
      flush();
      w.nav_text_row += 1;
    } else if (c == kCr) {
      flush();
      w.nav_text_col = 0;
    } else {
      line += c;
    }
  }
  flush();
}

void show_from_step2(Kalvori& k) {
  Work& w = k.work;
  if (w.help_countdown <= 0) {
    clear_text_area(k);
    w.help_title.clear();
  }
  const Sjis& text = k.frame.help_texts.at(w.help_topic);
  Sjis first = help_first_line(text);
  // The framed title keeps its line end for the navigator; a caption is one line.
  Sjis title = w.help_title;
  if (!title.empty() && title.back() == kLf) title.pop_back();
  k.pf.be.set_caption(Win::Main, title + "   " + first + Sjis(28, ' ') + number_to_string(w.help_topic));
  w.help_title = text.empty() ? Sjis() : first + kLf;
  nav_print(k, w.help_title, 10);
  if (!text.empty()) nav_print(k, left_whole_chars(help_rest(text), 2000), 1);
  w.help_countdown -= 1;
  if (w.help_countdown <= 0) {
    if (w.help_topic != 2) {
      w.nav_text_row = 27;
      w.nav_text_col = 0;
    }
    nav_print(k, k.frame.help_texts.at(0), 0);
  }
}

}  // namespace

Sjis help_first_line(const Sjis& text) {
  std::size_t lf = text.find(kLf);
  return lf == Sjis::npos ? text : text.substr(0, lf);
}

Sjis help_rest(const Sjis& text) {
  std::size_t cr = text.find(kCr);
  return cr == Sjis::npos ? Sjis() : text.substr(cr);
}

void load_help_texts(Kalvori& k) {
  // Read whole: a line of any length is taken as it is.
  TextCursor in(k.pf.files.take_input(5));
  Table<Sjis>& texts = k.frame.help_texts;
  double topic = 0;
  while (!in.eof()) {
    Sjis line = in.line();
    if (!line.empty() && line[0] == '/') {
      // The lines under a number that is no topic of the table are passed over.
      try {
        topic = string_to_number(sjis_trim(mid(line, 2, 5)));
      } catch (const ProgramError&) {
        topic = -1;
      }
      if (topic != std::floor(topic) || topic < 0 || topic > texts.bound()) topic = -1;
    } else if (topic >= 0) {
      Sjis& t = texts.at(topic);
      t += line;
      t += kLf;
      t += kCr;
    }
  }
}

void show_help(Kalvori& k) {
  if (k.work.no_help_file == 1) return;
  show_from_step2(k);
}

void show_help_framed(Kalvori& k) {
  if (k.work.no_help_file == 1) return;
  k.work.help_countdown = 2;
  clear_text_area(k);
  show_from_step2(k);
}

}  // namespace kal
