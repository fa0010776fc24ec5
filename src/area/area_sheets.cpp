// The calculation sheets of the coordinate area: by the coordinate method and by double
// meridian distances, each with or without the lengths of the sides. Coordinates are
// rounded to the coordinate unit first and the sheet computes from the rounded values.
#include <cmath>
#include <vector>

#include "area/area.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "results/results.h"

namespace kal {

namespace {

// The forms of the area sheets.
const BookForm kSheetSum{"面積 座標求積 合計", "合計     #############.######", {{"合計"}}};
const BookForm kSheetArea{"面積 座標求積 面積", "面積     #############.####### ㎡", {{"面積"}}};
const BookForm kRectangularRow{"面積 座標求積 行",
                               "&        &@########.### ########.### ########.### ###########.######",
                               {{"測点"}, {"測点の続き"}, {"Ｘ"}, {"Ｙ"}, {"Yn+1-Yn-1"}, {"Xn･(Yn+1-Yn-1)"}}};
const BookForm kDmdRow{"面積 倍横距 行",
                       "&        &@########.### ########.### ######.### ######.### ###########.######",
                       {{"測点"}, {"測点の続き"}, {"Ｘ"}, {"Ｙ"}, {"X-X"}, {"倍横距"}, {"倍面積"}}};
const BookForm kSideLength{"面積 座標求積 距離", "#####.###", {{"距離"}}};

struct SheetPoint {
  Sjis head, tail;  // bytes 1-10 and 11-16 of the name
  double x = 0, y = 0;
};

// The boundary's points with their rounded coordinates. A double-byte character cut at
// the 16th byte is left out (a blank in its place) so no broken character is written.
std::vector<SheetPoint> sheet_points(const Kalvori& k) {
  const PointTable& p = k.points;
  std::vector<SheetPoint> out;
  long n = static_cast<long>(k.work.selection_pos);
  for (long i = 0; i < n; ++i) {
    double number = p.point_selection[i];
    const Sjis& name = p.point_names.at(number);
    Sjis cut = left_whole_chars(name, 16);
    if (cut.size() < std::min<std::size_t>(name.size(), 16)) cut += ' ';
    out.push_back({left(cut, 10), mid(cut, 11), round_coordinate(k, p.point_x.at(number)),
                   round_coordinate(k, p.point_y.at(number))});
  }
  return out;
}

double side_length(const SheetPoint& a, const SheetPoint& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}

// The totals at output column `column`: the sum and the area, or "開放画地".
void print_totals(Kalvori& k, int column, double sum) {
  Files& f = k.pf.files;
  f.tab(5, column);
  if (k.work.lot_type == "2") {
    k.pf.fprint(5, "開放画地", nl);
    return;
  }
  k.pf.fprint(5, book_line(k, kSheetSum, {sum}), nl);
  f.tab(5, column);
  k.pf.fprint(5, book_line(k, kSheetArea, {std::fabs(sum / 2)}), nl);
}

}  // namespace

void print_area_sheet_rectangular(Kalvori& k) {
  Platform& pf = k.pf;
  const bool lengths = k.work.area_sheet_form == 2;
  std::vector<SheetPoint> pts = sheet_points(k);
  const std::size_t n = pts.size();
  pf.fprint(5, "  測点          Ｘ           Ｙ       Yn+1-Yn-1      Xn･(Yn+1-Yn-1)",
            lengths ? "   距離" : "", nl);
  double sum = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const SheetPoint& p = pts[(i + n - 1) % n];
    const SheetPoint& q = pts[(i + 1) % n];
    const SheetPoint& c = pts[i];
    double d = q.y - p.y;
    double t = c.x * d;
    sum = sum + t;
    Sjis row = book_line(k, kRectangularRow, {c.head, c.tail, c.x, c.y, d, t});
    if (lengths) append_book_line(k, row, kSideLength, {side_length(p, c)});
    pf.fprint(5, row, nl);
  }
  print_totals(k, 38, sum);
}

void print_area_sheet_dmd(Kalvori& k) {
  Platform& pf = k.pf;
  const bool lengths = k.work.area_sheet_form == 4;
  std::vector<SheetPoint> pts = sheet_points(k);
  const std::size_t n = pts.size();
  pf.fprint(5, "   測点         Ｘ           Ｙ         X-X       倍横距          倍面積",
            lengths ? "       距離" : "", nl);
  double sum = 0, dmd = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const SheetPoint& a = pts[(i + n - 1) % n];
    const SheetPoint& b = pts[i < 2 ? n - 1 : i - 2];
    const SheetPoint& c = pts[i];
    double dx = c.x - a.x;
    dmd = dmd + c.y - b.y;
    double e = dmd * dx;
    sum = sum + e;
    Sjis row = book_line(k, kDmdRow, {c.head, c.tail, c.x, c.y, dx, dmd, e});
    if (lengths) append_book_line(k, row, kSideLength, {side_length(a, c)});
    pf.fprint(5, row, nl);
  }
  print_totals(k, 47, sum);
}

}  // namespace kal
