#include "platform/text_screen.h"

#include <algorithm>

#include "platform/errors.h"

namespace kal {

void TextScreen::clear() {
  flush_echo();
  for (auto& row : cells_)
    for (auto& c : row) c = Cell{' ', static_cast<std::uint8_t>(fg_), static_cast<std::uint8_t>(bg_)};
  col_ = 0;
  row_ = area_first_;
  changed();
}

void TextScreen::restore(const Snapshot& s) {
  flush_echo();
  cells_ = s.cells;
  col_ = s.col;
  row_ = s.row;
  area_first_ = s.area_first;
  area_rows_ = s.area_rows;
  fg_ = s.fg;
  bg_ = s.bg;
  mode_ = s.mode;
  changed();
}

void TextScreen::scroll_up() {
  ++scrolled_;
  int first = area_first_;
  int last = area_first_ + area_rows_ - 1;
  for (int r = first; r < last; ++r) cells_[r] = cells_[r + 1];
  for (auto& c : cells_[last]) c = Cell{' ', static_cast<std::uint8_t>(fg_), static_cast<std::uint8_t>(bg_)};
}

void TextScreen::flush_echo() {
  if (echo_row_ < 0) return;
  int row = echo_row_;
  echo_row_ = -1;
  if (!on_output) return;
  std::string text = row_text(row).substr(static_cast<std::size_t>(echo_col_));
  std::size_t end = text.find_last_not_of(' ');
  if (end != std::string::npos) on_output(std::string_view(text).substr(0, end + 1));
}

void TextScreen::newline() {
  flush_echo();
  if (on_output) on_output("\r\n");
  col_ = 0;
  int last = area_first_ + area_rows_ - 1;
  if (row_ >= last) {
    if (row_ == last) scroll_up();
    else if (row_ < kRows - 1) ++row_;
  } else {
    ++row_;
  }
  changed();
}

std::array<bool, TextScreen::kCols> TextScreen::trail_cells(int row) const {
  std::array<bool, kCols> trails{};
  for (int c = 0; c + 1 < kCols; ++c) {
    if (is_lead_byte(cells_[row][c].ch)) trails[static_cast<std::size_t>(++c)] = true;
  }
  return trails;
}

void TextScreen::put(std::string_view bytes) {
  if (bytes.empty()) return;
  if (echo_) {
    if (echo_row_ != row_) {
      flush_echo();
      echo_row_ = row_;
      echo_col_ = std::min(col_, kCols - 1);
    }
    echo_col_ = std::min(echo_col_, std::min(col_, kCols - 1));
  } else if (on_output) {
    on_output(bytes);
  }
  // A double-byte character the text covers one half of is blanked whole: the screen never
  // keeps half a character. `trails` marks the second bytes of the row as it stood before
  // this text reached it.
  int run_row = -1;
  std::array<bool, kCols> trails{};
  auto end_run = [&] {
    if (run_row >= 0 && col_ < kCols && trails[static_cast<std::size_t>(col_)])
      cells_[run_row][col_].ch = ' ';
    run_row = -1;
  };
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    bool dbcs = is_lead_byte(c) && i + 1 < bytes.size();
    int width = dbcs ? 2 : 1;
    if (col_ + width > kCols) {
      end_run();
      // Runs on to the next row; the transcript already has the text.
      auto keep = on_output;
      on_output = nullptr;
      int echoed = echo_row_;
      newline();
      echo_row_ = echoed;
      on_output = keep;
    }
    if (run_row != row_) {
      end_run();
      run_row = row_;
      trails = trail_cells(row_);
      if (col_ > 0 && trails[static_cast<std::size_t>(col_)]) cells_[row_][col_ - 1].ch = ' ';
    }
    cells_[row_][col_] = Cell{c, static_cast<std::uint8_t>(fg_), static_cast<std::uint8_t>(bg_)};
    ++col_;
    if (dbcs) {
      ++i;
      cells_[row_][col_] = Cell{static_cast<unsigned char>(bytes[i]), static_cast<std::uint8_t>(fg_),
                                static_cast<std::uint8_t>(bg_)};
      ++col_;
    }
  }
  end_run();
  if (col_ >= kCols) {
    // The cursor waits at the right edge; the next byte starts a new row.
    col_ = kCols;
  }
  changed();
}

void TextScreen::next_zone() {
  int next = (col_ / kZone + 1) * kZone;
  if (next >= kCols) {
    newline();
    return;
  }
  std::string pad(static_cast<std::size_t>(next - col_), ' ');
  put(pad);
}

void TextScreen::locate(int col, int row) {
  if (col != -1 && (col < 0 || col >= kCols)) throw_error(5);
  if (row != -1 && (row < 0 || row >= kRows)) throw_error(5);
  if (row != -1 && row != row_) flush_echo();
  if (col != -1) col_ = col;
  if (row != -1) row_ = row;
  changed();
}

int TextScreen::screen_char(int col, int row) const {
  if (col < 0 || col >= kCols || row < 0 || row >= kRows) return 0;
  return cells_[row][col].ch;
}

void TextScreen::console_area(int first, int rows) {
  if (first < 0 || rows < 1 || first + rows > kRows) throw_error(5);
  area_first_ = first;
  area_rows_ = rows;
}

int TextScreen::fit_region(int rows) {
  if (rows < 1 || rows > kRows) throw_error(5);
  int scrolled = 0;
  for (; row_ >= rows; --row_, ++scrolled) scroll_up();
  area_first_ = 0;
  area_rows_ = rows;
  if (scrolled) changed();
  return scrolled;
}

void TextScreen::set_color(int text, int back, int mode) {
  if (text > 15 || back > 15) throw_error(5);
  if (text >= 0) fg_ = text;
  if (back >= 0) bg_ = back;
  if (mode >= 0) mode_ = mode;
}

std::string TextScreen::row_text(int row) const {
  std::string s;
  for (const auto& c : cells_[row]) s.push_back(static_cast<char>(c.ch));
  return s;
}

}  // namespace kal
