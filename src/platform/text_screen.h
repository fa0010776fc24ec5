// The main window's text buffer: 63 x 39 one-byte cells with colours, a cursor and a
// scrolling region. Both backends show this buffer; the headless one dumps it.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/sjis.h"

namespace kal {

struct Cell {
  unsigned char ch = ' ';
  std::uint8_t fg = 7;  // text colour code 0..15 (8..15 draw reversed)
  std::uint8_t bg = 0;  // background colour code
};

class TextScreen {
 public:
  static constexpr int kCols = 63;
  static constexpr int kRows = 39;
  static constexpr int kZone = 14;
  static constexpr int kCellW = 8;
  static constexpr int kCellH = 18;

  TextScreen() { clear(); }

  // Writes the bytes at the cursor; runs on to the next row at the right edge (a
  // double-byte character never splits across rows) and scrolls the region.
  void put(std::string_view bytes);
  void newline();    // CR LF
  void next_zone();  // to the next 14-column print zone
  // Error 5 outside 0..62 / 0..38; -1 keeps the coordinate as it is.
  void locate(int col, int row);
  int cursor_column() const { return col_; }
  int cursor_row() const { return row_; }
  // 0 outside the buffer.
  int screen_char(int col, int row) const;
  const Cell& cell(int col, int row) const { return cells_[row][col]; }
  // Error 5 when the region does not fit the 39 rows.
  void console_area(int first, int rows);
  // The region becomes the first `rows` rows (1..39). A cursor below them is brought to
  // their last row with the text above it, scrolled up; returns the rows scrolled.
  int fit_region(int rows);
  // The rows the text has been scrolled up since the screen was made: a text written on
  // row r when this was n stands on row r - (rows_scrolled() - n).
  long rows_scrolled() const { return scrolled_; }
  int area_first() const { return area_first_; }
  int area_rows() const { return area_rows_; }
  // -1 leaves a value as it is; a code above 15 is error 5.
  void set_color(int text, int back = -1, int mode = -1);
  int text_color() const { return fg_; }
  int back_color() const { return bg_; }
  int mode() const { return mode_; }
  void clear();

  // The cells with the cursor, the region and the colours: a screen put back as it stood
  // after something else has used the window.
  struct Snapshot {
    std::array<std::array<Cell, kCols>, kRows> cells;
    int col, row, area_first, area_rows, fg, bg, mode;
  };
  Snapshot snapshot() const { return {cells_, col_, row_, area_first_, area_rows_, fg_, bg_, mode_}; }
  void restore(const Snapshot& s);

  // Rows as text (CP932 bytes, trailing blanks kept).
  std::string row_text(int row) const;

  // Called with every text written (for the transcript); newline passes "\r\n".
  std::function<void(std::string_view)> on_output;

  // While a line is edited its text is written again at every key. Written in an echo
  // scope, it reaches on_output once: the edited part of the row as it stands when the
  // line ends (or the cursor leaves the row, or the screen is cleared).
  class EchoScope {
   public:
    explicit EchoScope(TextScreen& s) : s_(s), keep_(s.echo_) { s.echo_ = true; }
    ~EchoScope() { s_.echo_ = keep_; }
    EchoScope(const EchoScope&) = delete;
    EchoScope& operator=(const EchoScope&) = delete;

   private:
    TextScreen& s_;
    bool keep_;
  };
  // Called after any change (the desktop backend repaints).
  std::function<void()> on_change;

 private:
  // The cells of a row that hold the second byte of a double-byte character.
  std::array<bool, kCols> trail_cells(int row) const;
  void scroll_up();
  void flush_echo();
  void changed() {
    if (on_change) on_change();
  }
  std::array<std::array<Cell, kCols>, kRows> cells_{};
  int col_ = 0, row_ = 0;
  int area_first_ = 0, area_rows_ = kRows;
  int fg_ = 7, bg_ = 0, mode_ = 4;
  bool echo_ = false;
  int echo_row_ = -1, echo_col_ = 0;  // the row and first column echoed since the last flush
  long scrolled_ = 0;
};

}  // namespace kal
