#include "points/duplicates.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "console/prompt.h"
#include "console/question.h"
#include "platform/number_text.h"
#include "points/point_delete.h"
#include "points/point_links.h"
#include "points/point_name.h"

namespace kal {

namespace {

// Every pair i < j of points of one name is looked at in the order of i, then j. A
// renaming ("*" in front) takes j out of the name of i at once, and may give it the
// name of a later i; so the points are kept by their current names.
void rename_and_remove(Kalvori& k, long last, bool remove) {
  Work& w = k.work;
  Platform& pf = k.pf;
  PointTable& p = k.points;
  // The lines and route points of the renamed points take their new names, and those of
  // each removed copy go to the point kept in its place, whatever name the copy was given
  // on the way.
  // The copies are marked once the renames are taken whole: a rename refused leaves every
  // point as it was, its code too.
  PointRenames renames(k, last);
  std::vector<long> copies;
  std::vector<bool> going(static_cast<std::size_t>(std::max(last, 0L)) + 1, false);
  for (long i = 1; i <= last; ++i) {
    const Sjis name = std::as_const(p).point_names[i];
    for (long j : points_named(p, name, NameLookup::Namesakes)) {
      if (j <= i || j > last) continue;
      renames.give_name(static_cast<double>(j), "*" + name);
      pf.print(std::as_const(p).point_names[j], ",");
      if (remove && p.point_x[i] == p.point_x[j] && p.point_y[i] == p.point_y[j] &&
          p.point_z[i] == p.point_z[j] && !going[static_cast<std::size_t>(j)] && !marked_for_deletion(k, j)) {
        going[static_cast<std::size_t>(j)] = true;
        copies.push_back(j);
        renames.keep_on(j, i);
        w.selection_last += 1;
        pf.print(p.point_names[i], ",");
      }
    }
  }
  renames.finish();
  for (long j : copies) mark_point_for_deletion(k, static_cast<double>(j));
}

// Without renaming the names stay as they are: point j is removed by the first point
// before it of the same name and coordinates (unless already marked), and the marks are
// made in the order of that first point, then j.
void remove_copies(Kalvori& k, long last) {
  Work& w = k.work;
  Platform& pf = k.pf;
  PointTable& p = k.points;
  auto plain = [](double v) { return v == 0 ? 0.0 : v; };  // -0 equals 0
  std::map<std::tuple<Sjis, double, double, double>, long> first;
  std::vector<std::pair<long, long>> copies;
  for (long j = 1; j <= last; ++j) {
    double x = p.point_x[j], y = p.point_y[j], z = p.point_z[j];
    if (x != x || y != y || z != z) continue;  // a NaN equals nothing
    auto [it, added] = first.try_emplace({p.point_names[j], plain(x), plain(y), plain(z)}, j);
    if (!added && !marked_for_deletion(k, j)) copies.emplace_back(it->second, j);
  }
  std::sort(copies.begin(), copies.end());
  PointRenames renames(k, last);
  for (auto [i, j] : copies) {
    mark_point_for_deletion(k, j);
    renames.keep_on(j, i);
    w.selection_last += 1;
    pf.print(p.point_names[i], ",");
  }
  renames.finish();
}

}  // namespace

const Question kDuplicateAction{.label = "1:同点削除  2:同名変更  3:１＋２ ",
                                .topic = 260,
                                .prompt = prompt_number,
                                .takes = Question::Takes::Choice,
                                .enter = Question::Enter::Default,
                                .choices = {1, 2, 3}};

[[noreturn]] void edit_duplicate_points(Kalvori& k) {
  Work& w = k.work;
  PointTable& p = k.points;
  // Enter is 1; a word is no choice (it was read as 0, the deletion of copies).
  const Answer choice = ask(k, kDuplicateAction);
  const double v = choice.is_value() ? choice.value : 1;
  w.selection_last = 0;
  const long last = static_cast<long>(float_floor(p.point_count));
  if (v >= 2) rename_and_remove(k, last, v != 2);
  else remove_copies(k, last);
  compact_point_table(k);
}

}  // namespace kal
