// The parcel prompt: the running total, the parcel list, and the answer that names a
// parcel of K.D, a new parcel to record, or a parcel not recorded; the listing of the
// parcels of K.D one after another.
#include <cmath>

#include "area/area.h"
#include "area/lot_file.h"
#include "console/outside_programs.h"
#include "console/prompt.h"
#include "console/question.h"
#include "console/view.h"
#include "frame/help.h"
#include "platform/number_text.h"
#include "points/point_list.h"

namespace kal {

namespace {

// The parcel's number, with the item's words ("Q" ends, "K" deletes a parcel, "V", "M",
// "=", "@" name one another way); the number of a parcel to delete.
const Question kLotNumber{.label = "地番= ",
                          .topic = 123,
                          .prompt = prompt_text,
                          .takes = Question::Takes::Text,
                          .enter = Question::Enter::Default,
                          .commands = {"Q", "K", "V", "M", "="}};
const Question kDeletedLotNumber{.label = "削除地番= ",
                                 .topic = 294,
                                 .prompt = prompt_text,
                                 .takes = Question::Takes::Text,
                                 .enter = Question::Enter::Default,
                                 .commands = {"V", "M"}};
// A parcel number not in the file: "Y" (Enter) a new closed parcel, "W" an open one,
// "N" none; any other answer (a point's name typed in haste) is asked again.
const Question kNewLot{.label = "新規 [Y,W,N]Y ",
                       .topic = 323,
                       .prompt = prompt_text,
                       .takes = Question::Takes::Text,
                       .enter = Question::Enter::Default,
                       .commands = letter_commands("YWN"),
                       .text_refusal = " Y か W か N を入れて下さい"};

constexpr double kTyped = 99;  // edit_col while the answer was typed

// The points of a block into the pending point list, entries 0 .. selection_last. For
// the coordinate triangles (menu choice 3) its triangles follow, three entries each:
// perimeter_last is then the last perimeter entry and triangle_list_end one less than
// the last triangle entry (perimeter_last - 1 for an empty list); a block without
// triangles leaves triangle_list_end = perimeter_last. Each record takes its recorded
// point while that point bears the recorded name, else the last point of the name. A
// record whose point is gone (deleted, or no point bears its name) is named to the user
// and false returned: the parcel is not computed with another point.
bool take_block_points(Kalvori& k, const LotBlock& b) {
  Work& w = k.work;
  LotTables& a = k.lots;
  bool full = false, missing = false;
  auto take = [&](const LotPointRef& ref) {
    const double point = lot_record_point(k, ref);
    if (point == 0 && a.parcel_delete_mode == 0) {
      k.pf.print(nl, "画地の点 ", sjis_trim(ref.name), " がないので計算しません", nl);
      missing = true;
      return;
    }
    // One entry stays free for the closing entry of a division.
    if (w.selection_last + 2 > k.points.point_selection.bound()) {
      if (!full) k.pf.print(nl, "点が一杯なので画地の点を全部は読み込めません", nl);
      full = true;
      return;
    }
    w.selection_last = w.selection_last + 1;
    k.points.point_selection.at(w.selection_last) = store_int16(point);
  };
  for (const LotPointRef& ref : b.boundary) take(ref);
  if (missing) return false;
  if (w.menu_k != 3) return true;
  if (!b.has_triangles) {
    a.triangle_list_end = a.perimeter_last;
    return true;
  }
  a.perimeter_last = w.selection_last;
  a.coordinate_triangle_state = 2;
  for (const auto& triangle : b.triangles)
    for (const LotPointRef& ref : triangle) take(ref);
  if (missing) return false;
  w.selection_pos = w.selection_last - 1;
  a.triangle_list_end = w.selection_pos;
  return true;
}

enum class Search { Taken, NotFound, PointMissing };

// Looks for the parcel file_path names (or, in a listing, the next parcel whose name
// begins with the listing's text). lot_type := the type of every block passed.
Search search_lot_file(Kalvori& k) {
  Work& w = k.work;
  LotTables& a = k.lots;
  Platform& pf = k.pf;
  std::vector<LotBlock> blocks = read_lot_blocks(k);
  w.selection_last = -1;
  a.lot_file_mode = 2;
  w.plot_lines_mode = 1;
  for (const LotBlock& b : blocks) {
    Sjis name = b.name;
    w.lot_type = b.type;
    if (name.empty()) name = "*" + sjis_trim(number_to_string(w.plot_lines_mode));
    w.plot_lines_mode = w.plot_lines_mode + 1;
    if (a.parcel_listing_mode == 1) {
      Sjis prefix = left_whole_chars(mid(w.file_path, 2), 20);
      if (w.plot_lines_mode <= a.parcel_listing_position ||
          prefix != left(name, static_cast<long>(w.file_path.size()) - 1))
        continue;
      a.parcel_listing_position = w.plot_lines_mode;
      w.work_x = 0;
      w.file_path = a.parcel_listing_prefix;
      if (name != "V") {
        pf.print(nl, " 地番  ", name, nl);
        a.heading_parcel_name = name;
        print_lot_heading(k);
      }
    } else if (lot_name_of_answer(w.file_path) != fitted_lot_name(name)) {
      // (A parcel is found by the name it is recorded under, a longer one as it is
      // shortened to be recorded.)
      continue;
    }
    if (!take_block_points(k, b)) return Search::PointMissing;
    pf.print(nl);
    return Search::Taken;
  }
  return Search::NotFound;
}

}  // namespace

bool select_lot(Kalvori& k) {
  Work& w = k.work;
  LotTables& a = k.lots;
  Platform& pf = k.pf;
  for (;;) {
    // The parcel just computed goes into the running total.
    w.lot_type.clear();
    w.selection_pos = 0;
    a.pending_lot_header.clear();
    a.last_lot_area = float_floor(a.last_lot_area * 100) / 100;
    a.parcel_area_total = a.parcel_area_total + a.last_lot_area;
    a.parcel_count_total = a.parcel_count_total + (a.last_lot_area > 0) - (a.last_lot_area < 0);
    // The area is stored once the labels are read: a parcel recorded just now gets its
    // land-survey row from its new label, and the row must be there to take the area.
    const double computed_area = a.last_lot_area;

    if (a.parcel_listing_mode != 0) store_lot_measured_area(k, computed_area);
    if (a.parcel_listing_mode == 0) {
      pf.print(nl);
      w.edit_col = kTyped;
      load_lot_file(k);
      store_lot_measured_area(k, computed_area);
      w.object_pick_mode = 1;
      // The parcel's number as answered (a command in its half-width upper-case form, a
      // parcel label clicked as its text), "" for Enter.
      Sjis typed;
      if (a.parcel_delete_mode == 0) {
        typed = ask_labelled(k, kLotNumber, [&] {
                  pf.locate(38, -1);
                  pf.print("[[=],Q,V,M,K,@･･]");
                  pf.locate(0, -1);
                  pf.print(kLotNumber.label);
                }).word();
      } else {
        typed = ask_labelled(k, kDeletedLotNumber, [&] {
                  pf.locate(49, -1);
                  pf.print("[V,M]");
                  pf.locate(0, -1);
                  pf.color(4);
                  pf.print(kDeletedLotNumber.label);
                }).word();
      }
      w.object_pick_mode = 0;
      Sjis upper = sjis_upper(typed);
      if (a.parcel_delete_mode == 1 && w.edit_col == kTyped && upper != "V") {
        typed = "@" + typed;
        upper = sjis_upper(typed);
      }
      if (upper == "K" && a.parcel_delete_mode == 0) {
        if (!delete_lot(k)) return false;
        a.parcel_delete_mode = 0;
        w.lot_block_flag = 0;
        continue;
      }
      if (typed == "=") {
        typed = "@=";
        w.edit_col = kTyped;
      } else {
        w.file_path = typed;
        pf.fprint(5, nl);
        if (upper == "Q") return false;
      }
      if (a.parcel_delete_mode == 0 && !typed.empty() && typed.back() == '=') {
        // "name=": the name without its mark (kept as the default of a later name
        // replacement, as a point list's mark is).
        typed.pop_back();
        w.replace_from_text = typed;
        w.file_path = typed;
        // Only parcels of the file are listed; "12=" names the parcel 12, not recorded.
        if (!w.file_path.empty() && w.file_path[0] == '@') {
          a.parcel_listing_mode = 1;
          a.parcel_listing_prefix = w.file_path;
        }
      }
    }

    if (w.work_x != w.tiny_value) {
      pf.fprint(5, "_", nl);
      pf.fprint(5, nl);
    }
    if (a.parcel_listing_mode == 0) {
      w.work_x = 0;
      a.lot_file_mode = 0;
      a.heading_parcel_name = w.file_path;
      print_lot_heading(k);
    }
    if (sjis_upper(w.file_path) == "V") {
      w.help_topic = 250;
      show_help(k);
      windows_not_topmost(k);
      pf.files.close({4});
      run_outside_program(k, k.settings.VZ, lot_file_path(k), true);
      w.lot_block_flag = 0;
      windows_topmost(k);
      check_lot_file(k);
      continue;
    }
    if (w.file_path.empty()) return true;
    if (w.edit_col != kTyped && w.file_path[0] != '@') w.file_path = "@" + w.file_path;
    if (w.file_path[0] != '@') {
      pf.files.close({4});
      pf.print(nl);
      return true;
    }
    const Search found = search_lot_file(k);
    if (found == Search::Taken) return true;
    if (found == Search::PointMissing) {
      // Asked again (in a listing, the next parcel); nothing goes into the total.
      pf.files.close({4});
      w.selection_last = -1;
      a.lot_file_mode = 0;
      a.last_lot_area = 0;
      if (a.parcel_listing_mode == 0) w.file_path.clear();
      continue;
    }

    pf.files.close({4});
    if (a.parcel_delete_mode == 1) return true;
    pf.print(nl);
    if (a.parcel_listing_mode == 1) {
      // The listing is over. Its last parcel is already in the total.
      a.parcel_listing_position = 0;
      a.parcel_listing_mode = 0;
      a.lot_file_mode = 0;
      a.last_lot_area = 0;
      w.file_path.clear();
      continue;
    }
    // A comma or a quote would split the parcel's record into other fields (its type
    // among them): such a name is not recorded.
    if (const std::optional<Sjis> refused = parcel_name_refusal(lot_name_of_answer(w.file_path))) {
      pf.color(10);
      pf.print(*refused, nl);
      pf.color(7);
      w.file_path.clear();
      continue;
    }
    // A longer name is recorded shortened before a character, and said.
    const std::string_view recorded = mid_view(w.file_path, left(w.file_path, 2) == "@@" ? 3 : 2);
    if (const std::optional<Sjis> said = lot_name_shortening(recorded)) {
      pf.color(10);
      pf.print(" ", *said, nl);
      pf.color(7);
    }
    const char answer = command_letter(ask(k, kNewLot));
    w.lot_type = answer == 'W' ? "2" : "1";
    if (left(w.file_path, 2) == "@@") w.file_path = mid(w.file_path, 2);
    if (answer == 'N') continue;
    a.lot_file_mode = 1;
    w.lot_block_flag = 0;
    start_lot_block(k, w.plot_lines_mode, lot_name_of_answer(w.file_path), w.lot_type);
    return true;
  }
}

}  // namespace kal
