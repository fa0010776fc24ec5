#include "route/route_tables.h"

#include <algorithm>
#include <memory>

#include "console/prompt.h"
#include "console/question.h"
#include "drawing/line_file.h"
#include "frame/frame.h"
#include "frame/kalvori.h"
#include "platform/number_text.h"
#include "platform/record_tables.h"
#include "points/file_dialogs.h"
#include "points/point_file.h"

namespace kal {

// The one writer of the route.
struct RouteWrites {
  template <class T>
  static Table<T>& column(RecordTable<T, RouteWrites>& t) {
    return t.table_;
  }
};

double set_route_value(RouteTables& r, double slot, double v, RouteLoc loc) {
  return RouteWrites::column(r.route_data).at(slot, loc) = v;
}
void set_route_label(RouteTables& r, double slot, std::string_view label, RouteLoc loc) {
  RouteWrites::column(r.route_labels).at(slot, loc) = label;
}
void set_alignment_value(RouteTables& r, double slot, double v, RouteLoc loc) {
  RouteWrites::column(r.vertical_alignment).at(slot, loc) = v;
}
void empty_route_data(RouteTables& r, long bound) { RouteWrites::column(r.route_data).redim(bound); }
void empty_route_labels(RouteTables& r, long bound) { RouteWrites::column(r.route_labels).redim(bound); }
void empty_vertical_alignment(RouteTables& r, long bound) {
  RouteWrites::column(r.vertical_alignment).redim(bound);
}
void put_route_back(RouteTables& r, RouteTables kept) {
  // (The tables' assignment is the writer's alone: the whole is made anew from the copy.)
  std::destroy_at(&r);
  std::construct_at(&r, std::move(kept));
}

Sjis route_point_label(Kalvori& k, const Sjis& name) {
  // "$ " and the name in ten bytes, twelve in all (records::kRouteLabel): what follows it
  // (" ｽﾀｰﾄ点", "IP.") stands at the thirteenth byte, where the readers look, whatever the
  // name's length. A longer name is cut before a character, never inside one, and said.
  bool shortened = false;
  const Sjis label = records::route_label(name, &shortened);
  if (shortened)
    k.pf.print(" 路線の点名 ", sjis_trim(name), " は 10 バイトまでなので ", sjis_trim(mid(label, 3)),
               " と記録します", nl);
  return label;
}

void load_profile_item_names(Kalvori& k) {
  static const char* const names[28] = {
      "空　　白",   "測　　点",   "単距離",     "追加距離",   "地盤高",   "斜距離",     "斜追加距離",
      "垂　　直",   "傾斜角度",   "渓流勾配",   "曲　　線",   "計画高",   "切　　土",   "盛　　土",
      "勾　　配",   "施工比較",   "短破線",     "長破線",     "一点鎖線", "二点鎖線",   "点　　線",
      "短破線勾配", "長破線勾配", "一点鎖勾配", "二点鎖勾配", "点線勾配", "擦付片勾配", "擦付拡幅"};
  for (long i = 0; i < 28; ++i) k.route.profile_item_names[i] = names[i];
}

namespace {

// Whether the table goes: Y or Enter clears it, N keeps it.
const Question kClearRouteMemory = yes_or_no_question("メモリーをクリアします[Y,N]Y ");

}  // namespace

bool confirm_route_memory_clear(Kalvori& k) { return ask_yes_or_no(k, kClearRouteMemory); }

[[noreturn]] void write_route_file(Kalvori& k) {
  Work& w = k.work;
  {
    // The chosen file is written; the job keeps its own name, kind and folder.
    JobNameUntilSaved job(k);
    w.file_extension = ".RSN";
    choose_save_file(k, WriteRoad::Alignment);
    if (!w.file_path.empty()) {
      // The chosen file itself is written (a name with two dots included).
      k.pf.files.recreate(w.file_path, 1, WritePurpose::UserOutput);
      write_line_file_tables(k);
    }
  }
  go_to(Entry::RouteMenu);
}

namespace {

// A route or an alignment typed and not saved is offered the job's save before a file's
// replaces it; false when the user keeps it.
bool may_replace_route(Kalvori& k) {
  if (!route_or_alignment_unsaved(k)) return true;
  Work& w = k.work;
  const double item = w.direction_angle, menu_item = w.menu_k;
  const Sjis extension = w.file_extension;
  const bool go_on =
      save_before_leaving_job(k, "路線・縦断データが保存されていません。保存してから読み込みますか",
                              "保存しないで読み込みますか", "測量カルボ");
  w.direction_angle = item;
  w.menu_k = menu_item;
  w.file_extension = extension;
  return go_on;
}

}  // namespace

[[noreturn]] void read_route_file(Kalvori& k) {
  Work& w = k.work;
  if (!may_replace_route(k)) go_to(Entry::RouteMenu);
  // The chosen file is read; the job keeps its own name, kind and folder (after the save
  // offered above, which may have given it a new one).
  JobNameUntilSaved job(k);
  w.file_extension = ".RSN";
  choose_open_file(k);
  if (w.file_path.empty()) go_to(Entry::RouteMenu);
  // The file is opened and read whole before the tables are emptied: a file that cannot
  // be opened or read leaves the route as it was.
  k.pf.files.open(w.file_path, FileMode::Input, 1);
  k.pf.files.eof(1);
  Sjis bytes = read_file_bytes(k, w.file_path);
  RouteTables& t = k.route;
  RouteTables before = t;
  empty_route_data(t, 999);
  empty_route_labels(t, 999);
  empty_vertical_alignment(t, 999);
  ReadReport report;
  report.file = k.settings.ZA + w.file_extension;
  // A write over the file would lose what the tables did not take as written: it asks first.
  report.of_file(k.pf.files, w.file_path);
  try {
    read_line_records(k, std::move(bytes), false, report);
  } catch (const ProgramError&) {
    put_route_back(t, std::move(before));
    throw;
  }
  k.pf.files.close({1});
  show_read_report(k, report);
  go_to(Entry::RouteMenu);
}

}  // namespace kal
