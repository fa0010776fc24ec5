// The DXF import: the layer list and read modes, then the entities into points and
// connection lines.
#include "transfer/dxf_import.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <unordered_map>

#include "console/prompt.h"
#include "console/question.h"
#include "drawing/line_editor.h"
#include "frame/frame.h"
#include "frame/numeric.h"
#include "platform/drawing_records.h"
#include "platform/number_text.h"
#include "points/auto_names.h"
#include "points/file_dialogs.h"
#include "points/point_file.h"
#include "points/point_table.h"
#include "transfer/import_report.h"
#include "transfer/transfer_menu.h"

namespace kal {

namespace {

// The drawing ended where a value or a line was still to come.
struct CutShort {};
// A number of an entity that no number can hold, or no coordinate (its line and text),
// or a point of it that the import's scale puts beyond any coordinate (`scaled`, with the
// line of its last number): the entity is left out.
struct UnreadableNumber {
  long line;
  Sjis text;
  bool scaled = false;
};
// A table is full: the read stops there, keeping what it stored.
struct TableFull {
  Sjis message;
};

// Places of the layer table: 1..16 the listed or chosen layers, 17..31 the layers left out.
constexpr long kListLast = 16;
constexpr long kLeftOutFirst = 17;
constexpr long kTableLast = 32;

// The (colour, mode) pairs the layer names are listed in, in turn; then (1, 1).
constexpr int kListColours[16][2] = {{0, 1}, {7, 4},  {1, 1}, {9, 4},  {2, 1}, {10, 4}, {3, 1}, {11, 4},
                                     {4, 1}, {12, 4}, {5, 1}, {13, 4}, {6, 1}, {14, 4}, {7, 1}, {15, 4}};

// Line types by the names of their DXF line types (any other name is 0, continuous).
int line_type_of(const Sjis& name) {
  struct Entry {
    const char* name;
    int type;
  };
  static constexpr Entry kTypes[] = {
      {"DOT", 1},     {"DOT2", 1},     {"DOTX2", 1},    {"HIDDEN2", 2},  {"DASHED2", 2},  {"HIDDEN", 3},
      {"DASHED", 3},  {"HIDDENX2", 4}, {"DASHEDX2", 4}, {"DASHDOT", 5},  {"BORDER", 5},   {"BORDER2", 5},
      {"CENTER2", 5}, {"DASHDOT2", 5}, {"CENTER", 6},   {"BORDERX2", 6}, {"CENTERX2", 6}, {"DASHDOTX2", 6},
      {"DIVIDE", 7},  {"DIVIDE2", 7},  {"DIVIDEX2", 8}, {"PHANTOM", 8},  {"PHANTOM2", 8}, {"PHANTOMX2", 8},
  };
  for (const Entry& e : kTypes)
    if (name == e.name) return e.type;
  return 0;
}

// The drawing's text read a group at a time by the drawing's table: a group-code line (a
// whole number; -1 for a line that is none), then its value line, whole, without the
// blanks at its ends. A value is never taken for a group code, whatever it holds.
class DxfText {
 public:
  explicit DxfText(std::string_view bytes) : in_(bytes) {}
  bool eof() const { return in_.eof(); }
  long line_number() const { return in_.line_number(); }
  // The next group's code; the value of the group before, when nobody took it, is passed.
  int code() {
    if (value_due_) value();
    if (in_.eof()) throw CutShort{};
    const Sjis line = in_.line();
    value_due_ = true;
    return records::dxf_group_code(line).value_or(-1);
  }
  // The value of the group whose code was read last.
  Sjis value() {
    if (in_.eof()) throw CutShort{};
    value_due_ = false;
    const Sjis line = in_.line();
    const std::size_t first = line.find_first_not_of(' ');
    if (first == Sjis::npos) return Sjis();
    return line.substr(first, line.find_last_not_of(' ') + 1 - first);
  }

 private:
  TextCursor in_;
  bool value_due_ = false;
};

// The coordinates of a point as the import compares them: rounded to four decimals.
using RoundedPlace = std::array<double, 3>;

struct RoundedPlaceHash {
  std::size_t operator()(const RoundedPlace& p) const {
    std::uint64_t h = 0;
    for (double c : p) {
      // Adding zero makes a negative zero positive: equal coordinates hash alike.
      h = (h ^ std::bit_cast<std::uint64_t>(c + 0.0)) * 0x100000001B3ull;
      h ^= h >> 29;
    }
    return static_cast<std::size_t>(h);
  }
};

// The way of reading: Enter, 0 or a number past the items goes back to the transfer menu.
const Question kImportMode{.label = " 1:普通読込  2:1ﾚｲﾔｰ  3:ﾚｲﾔｰ選抜  4:ﾚｲﾔｰ間引き ",
                           .topic = 320,
                           .prompt = prompt_number,
                           .low = 0,
                           .high = kMenuAnswerCeiling,
                           .enter = Question::Enter::Leaves};
// The layers read (or left out), one name at a time: Enter ends the list.
const Question kLayerTaken{.label = "抜き出しレイヤー番号",
                           .topic = 321,
                           .prompt = prompt_number,
                           .takes = Question::Takes::Text,
                           .enter = Question::Enter::Leaves};
const Question kLayerLeftOut{.label = "間引きレイヤー",
                             .topic = 321,
                             .prompt = prompt_number,
                             .takes = Question::Takes::Text,
                             .enter = Question::Enter::Leaves};
// The drawing's scale: Enter is 1/1000.
const Question kImportScale{.label = "縮尺＝1/1000 ",
                            .topic = 316,
                            .prompt = prompt_text,
                            .low = 0,
                            .nonzero = true,
                            .enter = Question::Enter::Default,
                            .below_low = " 縮尺は 0 より大きい数です",
                            .above_high = " 縮尺が大きすぎます",
                            .zero_refusal = " 縮尺を数値(0以外)で入力して下さい"};
// The name of the first point read: Enter takes the name proposed, "Q" ends the import.
const Question kImportPointName{.label = "自動点名[Q]= ",
                                .topic = 154,
                                .prompt = prompt_text,
                                .takes = Question::Takes::Text,
                                .enter = Question::Enter::Default,
                                .commands = {"Q"}};

class DxfImport {
 public:
  explicit DxfImport(Kalvori& k) : k_(k), w_(k.work), names_(k.route.profile_item_names) {}
  [[noreturn]] void run();

 private:
  // The first pass: the layer names of the LAYER table, listed (and kept) as the mode
  // says. `full` empties the layer table first.
  void list_dxf_layers(bool full);
  // Modes 3 and 4: the layers to read, or to leave out, by name.
  void select_dxf_layers();
  // The layer of an entity on the named layer; false when the entity is dropped.
  bool layer_rule(const Sjis& name);
  void next_list_colour();
  // The second pass: the entities read one after another, an entity with a number that
  // cannot be read left out and named.
  void read_entities(DxfText& in);
  void read_entity_records(DxfText& in);
  void store_dxf_point();
  void store_dxf_segment();
  void complete_without_height();
  void append_vertex(double point, int type, double layer, const Sjis& arc);
  void room_for_vertices(double n);
  void make_circle();
  void make_arc();
  // An entity left out: the points it had stored already taken back, their slots as they
  // were, and the names go on from where they stood before it.
  void drop_entity_points();
  [[noreturn]] void finish(long cut_after_line, const Sjis& stopped);

  Kalvori& k_;
  Work& w_;
  Table<Sjis>& names_;
  Sjis bytes_;
  double mode_ = 0;
  Sjis entity_type_, last_line_;
  bool layer_flag_ = false;
  bool saw_group_ = false;
  bool saw_eof_ = false;
  int colour_ = 0;
  // The second pass.
  double x_ = 0, y_ = 0, z_ = 0, radius_ = 0, start_angle_ = 0, end_angle_ = 0;
  // The line of the last number read, to name an entity that its scaled points leave out.
  long last_number_line_ = 0;
  double coordinate_stage_ = 0;
  // A LINE's second end has been read and waits for its height group.
  bool line_end_read_ = false;
  int circle_stage_ = 0;
  int line_type_ = 0;
  Sjis line_type_name_;
  double layer_ = 1;
  double previous_point_ = 0, current_point_ = 0;
  Sjis auto_name_;
  // The points this import stored, by their rounded coordinates: the first one stored at
  // each place, which a later entity ending there joins.
  std::unordered_map<RoundedPlace, double, RoundedPlaceHash> stored_at_;
  // The points the entity in hand stored, each with what its slot held before, and the
  // name the entity's first point would take.
  struct Slot {
    double index, x, y, z;
    Sjis name, code;
  };
  std::vector<Slot> entity_points_;
  Sjis entity_first_name_;
  ReadReport unread_;
};

void DxfImport::next_list_colour() {
  if (colour_ < 16) {
    k_.pf.screen.set_color(kListColours[colour_][0], -1, kListColours[colour_][1]);
    ++colour_;
  } else {
    k_.pf.screen.set_color(1, -1, 1);
  }
}

void DxfImport::list_dxf_layers(bool full) {
  Platform& pf = k_.pf;
  DxfText in(bytes_);
  if (full)
    for (long i = 0; i <= kTableLast; ++i) names_.at(i).clear();
  pf.print("レイヤー 一覧", nl);
  long slot = 1;
  for (;;) {
    if (entity_type_ == "EOF" || last_line_ == "ENTITIES") {
      last_line_.clear();
      return;
    }
    int code = -1;
    try {
      code = in.code();
    } catch (const CutShort&) {
      return;
    }
    if (in.eof()) return;
    try {
      if (code == 0) {
        saw_group_ = true;
        entity_type_ = in.value();
        last_line_ = entity_type_;
        if (entity_type_ == "LAYER") layer_flag_ = true;
      } else if (code == 2) {
        last_line_ = in.value();
      }
      if (layer_flag_ && code == 2) {
        const Sjis name = last_line_;
        layer_flag_ = false;
        if (mode_ == 5) {
          bool left_out = false;
          for (long i = kLeftOutFirst; i <= kTableLast; ++i) left_out = left_out || names_.at(i) == name;
          if (left_out) continue;
        }
        if (mode_ == 3 || mode_ == 4) continue;
        names_.at(slot) = name;
        if (slot < kListLast) ++slot;
        next_list_colour();
        pf.print(" " + name + " ");
        pf.screen.set_color(7, -1, 4);
        pf.print(" ");
      }
    } catch (const CutShort&) {
      return;
    }
  }
}

void DxfImport::select_dxf_layers() {
  Platform& pf = k_.pf;
  auto up_one_row = [&] { pf.locate(-1, std::max(0, pf.screen.cursor_row() - 1)); };
  up_one_row();
  entity_type_.clear();
  list_dxf_layers(true);
  long slot = mode_ == 3 ? 1 : kLeftOutFirst;
  up_one_row();
  pf.print(Sjis(52, ' '));
  up_one_row();
  for (;;) {
    const Answer layer =
        mode_ == 3 ? ask_labelled(k_, kLayerTaken,
                                  [&] { pf.print(kLayerTaken.label, static_cast<double>(slot), "  "); })
                   : ask(k_, kLayerLeftOut);
    if (!layer.is_value() || slot == kListLast || slot == kTableLast) break;
    names_.at(slot) = layer.recorded_line();
    ++slot;
    up_one_row();
  }
  if (mode_ == 3) {
    for (long i = 1; i <= kListLast; ++i) pf.print(names_.at(i) + ",");
    return;
  }
  mode_ = 5;
  colour_ = 0;
  entity_type_.clear();
  pf.cls();
  list_dxf_layers(false);
}

bool DxfImport::layer_rule(const Sjis& name) {
  if (mode_ == 2) {
    layer_ = w_.layer_input;
    return true;
  }
  long place = kListLast;
  for (long i = 0; i < kListLast; ++i) {
    if (names_.at(i) == name) {
      place = i;
      break;
    }
  }
  if ((mode_ == 3 || mode_ == 5) && place == kListLast) return false;
  layer_ = place == kListLast ? 2 : place == 0 ? 1 : static_cast<double>(place);
  return true;
}

void DxfImport::store_dxf_point() {
  PointTable& p = k_.points;
  const double& factor = w_.drawing_scale;
  const double x = x_ * factor, y = y_ * factor, z = z_ * factor;
  // A figure the job's file could not hold is no coordinate either: no save could write it.
  const double xyz[] = {x, y, z};
  for (int a = 0; a < 3; ++a) {
    const double v = xyz[a];
    if (usable_coordinate(v) && job_file_holds(k_, a, v)) continue;
    const Sjis text = !std::isfinite(v)      ? Sjis("∞")
                      : usable_coordinate(v) ? picture_or_whole(v, 1, 4)
                                             : sjis_trim(number_to_string(v));
    throw UnreadableNumber{last_number_line_, text, true};
  }
  const RoundedPlace place = {round_4_decimals(x), round_4_decimals(y), round_4_decimals(z)};
  // A place that is not a number equals none, not even itself.
  const bool comparable = place[0] == place[0] && place[1] == place[1] && place[2] == place[2];
  if (comparable) {
    if (const auto found = stored_at_.find(place); found != stored_at_.end()) {
      previous_point_ = current_point_;
      current_point_ = found->second;
      return;
    }
  }
  if (w_.point_index > static_cast<double>(p.point_capacity))
    throw TableFull{"点の数が上限の " + sjis_trim(number_to_string(static_cast<double>(p.point_capacity))) +
                    " 点に達しました"};
  const double i = w_.point_index;
  entity_points_.push_back(
      {i, p.point_x.at(i), p.point_y.at(i), p.point_z.at(i), p.point_names.at(i), p.point_codes.at(i)});
  store_point(k_, i, auto_name_, x, y, z);
  set_point_code(k_, i, "");
  previous_point_ = current_point_;
  current_point_ = i;
  if (comparable) stored_at_.emplace(place, i);
  w_.point_index += 1;
  w_.cur_name = auto_name_;
  split_point_name(k_);
  next_point_name(k_);
  auto_name_ = w_.cur_name;
}

void DxfImport::room_for_vertices(double n) {
  const LineStore& l = k_.lines;
  if (l.line_vertex_count + n > static_cast<double>(l.line_vertex_point.bound()))
    throw TableFull{"結線の数が上限の " +
                    sjis_trim(number_to_string(static_cast<double>(l.line_vertex_point.bound()))) +
                    " に達しました"};
}

void DxfImport::append_vertex(double point, int type, double layer, const Sjis& arc) {
  LineStore& l = k_.lines;
  set_vertex_count(l, l.line_vertex_count + 1);
  const double v = l.line_vertex_count;
  set_vertex_point(l, v, store_int16(point));
  set_vertex_name(l, v, k_.points.point_names.at(point));
  set_vertex_type(l, v, static_cast<std::int16_t>(type));
  set_vertex_layer(l, v, store_int16(layer));
  set_vertex_arc(l, v, arc);
}

// A POINT without its height group, or a LINE whose second end came without one, is
// complete when the next entity starts: stored at Z 0, and the entity that starts is
// read as any other (one the scale puts beyond any coordinate is named and left out).
void DxfImport::complete_without_height() {
  const bool point = entity_type_ == "POINT" && coordinate_stage_ == 2;
  const bool segment = entity_type_ == "LINE" && coordinate_stage_ == 4 && line_end_read_;
  line_end_read_ = false;
  if (!point && !segment) return;
  z_ = 0;
  coordinate_stage_ = 0;
  try {
    if (point) store_dxf_point();
    else store_dxf_segment();
  } catch (const UnreadableNumber& bad) {
    drop_entity_points();
    unread_.bad(bad.line, "大きすぎて扱えない座標になる " + entity_type_ + " を飛ばしました: " + bad.text);
  }
}

void DxfImport::drop_entity_points() {
  PointTable& p = k_.points;
  for (auto slot = entity_points_.rbegin(); slot != entity_points_.rend(); ++slot) {
    store_point(k_, slot->index, slot->name, slot->x, slot->y, slot->z);
    set_point_code(k_, slot->index, slot->code);
    std::erase_if(stored_at_, [&](const auto& entry) { return entry.second == slot->index; });
    w_.point_index = slot->index;
  }
  if (!entity_points_.empty()) auto_name_ = entity_first_name_;
  entity_points_.clear();
}

void DxfImport::store_dxf_segment() {
  line_end_read_ = false;
  store_dxf_point();
  room_for_vertices(2);
  append_vertex(previous_point_, 9, 1, "");
  append_vertex(current_point_, line_type_, layer_, "");
  coordinate_stage_ = 0;
}

void DxfImport::make_circle() {
  room_for_vertices(2);
  append_vertex(current_point_, 9, 1, "");
  append_vertex(current_point_, line_type_, layer_, format_9_decimals(radius_ * w_.drawing_scale));
}

void DxfImport::make_arc() {
  const double cx = x_, cy = y_;
  const double start_bearing = 90 - start_angle_, end_bearing = 90 - end_angle_;
  x_ = cx + radius_ * cos_degrees(start_bearing);
  y_ = cy + radius_ * sin_degrees(start_bearing);
  store_dxf_point();
  x_ = cx + radius_ * cos_degrees(end_bearing);
  y_ = cy + radius_ * sin_degrees(end_bearing);
  store_dxf_point();
  double sweep = end_angle_ - start_angle_;
  if (sweep < 0) sweep += 360;
  const Sjis arc = number_to_string(-radius_ * w_.drawing_scale) + (sweep > 180 ? " 1" : " 0");
  room_for_vertices(2);
  append_vertex(previous_point_, 9, 1, "");
  append_vertex(current_point_, line_type_, layer_, arc);
}

// The cycle of the second pass: each group-code line read, the values it announces
// read, and a point, segment, circle or arc stored once its entity has all it needs.
void DxfImport::read_entities(DxfText& in) {
  for (;;) {
    try {
      read_entity_records(in);
      return;
    } catch (const UnreadableNumber& bad) {
      drop_entity_points();
      const char* why = bad.scaled ? "大きすぎて扱えない座標になる " : "読めない数値のある ";
      unread_.bad(bad.line, why + entity_type_ + " を飛ばしました: " + bad.text);
      entity_type_.clear();
      coordinate_stage_ = 0;
    }
  }
}

void DxfImport::read_entity_records(DxfText& in) {
  Platform& pf = k_.pf;
  int code = -1;
  bool in_entity = false;
  auto value = [&] { return in.value(); };
  auto number = [&] {
    const Sjis line = value();
    last_number_line_ = in.line_number();
    // By the drawing's one rule for numbers; one beyond what a double holds is beyond any
    // coordinate as well.
    const double v = records::dxf_number_value(line).value_or(HUGE_VAL);
    if (!usable_coordinate(v))
      throw UnreadableNumber{last_number_line_, quoted_line(sjis_shown(sjis_trim(line)))};
    return v;
  };
A:
  if (entity_type_ == "EOF") goto C;
  in_entity = false;
  circle_stage_ = 0;
  entity_type_.clear();
  {
  B:
    code = in.code();
  C:
    if (in.eof()) return;
    if (code == 0) {
      saw_group_ = true;
      if (in_entity) complete_without_height();
      entity_type_ = value();
      if (entity_type_ == "EOF") saw_eof_ = true;
      if (entity_type_ == "LINE" || entity_type_ == "POINT" || entity_type_ == "CIRCLE" ||
          entity_type_ == "ARC") {
        in_entity = true;
        entity_points_.clear();
        entity_first_name_ = auto_name_;
        pf.locate(8, -1);
        pf.print(entity_type_ + "   ", zone, w_.point_index);
      } else {
        in_entity = false;
        goto A;
      }
    }
    if (!in_entity) goto B;
    if (code == 6) {
      line_type_name_ = sjis_trim(value());
      line_type_ = line_type_of(line_type_name_);
    }
    if (code == 8) {
      if (!layer_rule(value())) goto A;
    }
    if (code == 10) {
      y_ = number();
      coordinate_stage_ = 1;
    }
    if (code == 20) {
      x_ = number();
      coordinate_stage_ = 1.5;
    }
    if (code == 30) {
      z_ = number();
      coordinate_stage_ = 3;
    } else if (coordinate_stage_ == 2) {
      z_ = 0;
      coordinate_stage_ = 3;
    }
    if (coordinate_stage_ == 1.5) coordinate_stage_ = 2;
    if (coordinate_stage_ == 3 && entity_type_ == "POINT") {
      coordinate_stage_ = 0;
      store_dxf_point();
      goto A;
    }
    if (entity_type_ == "POINT") goto B;
    if (code == 40) {
      radius_ = number();
      circle_stage_ = 1;
    }
    if (code == 50) {
      start_angle_ = number();
      circle_stage_ = 2;
    }
    if (code == 51) {
      end_angle_ = number();
      circle_stage_ = 3;
    }
    if (coordinate_stage_ == 3 && entity_type_ != "ARC") store_dxf_point();
    if (coordinate_stage_ == 3 && entity_type_ == "CIRCLE") {
      store_dxf_point();
      coordinate_stage_ = 0;
    }
    if (entity_type_ == "CIRCLE" && circle_stage_ == 1) {
      make_circle();
      coordinate_stage_ = 0;
      goto A;
    }
    if (entity_type_ == "CIRCLE") goto B;
    if (entity_type_ == "ARC" && circle_stage_ == 3) {
      make_arc();
      coordinate_stage_ = 0;
      goto A;
    }
    if (entity_type_ == "ARC") goto B;
    if (code == 11) {
      y_ = number();
      coordinate_stage_ = 4;
    }
    if (code == 21) {
      x_ = number();
      line_end_read_ = true;
      code = in.code();
      if (code == 0) {
        store_dxf_segment();
        goto C;
      }
    }
    if (code == 31) {
      z_ = number();
      store_dxf_segment();
      goto A;
    }
    goto B;
  }
}

[[noreturn]] void DxfImport::finish(long cut_after_line, const Sjis& stopped) {
  PointTable& p = k_.points;
  w_.cur_x = x_;
  w_.cur_y = y_;
  w_.cur_z = z_;
  // Points beyond the last one read stay counted: a start number inside the job does not
  // hide the points after it.
  raise_point_count(k_, w_.point_index - 1);
  if (!stopped.empty()) report_and_wait(k_, stopped + "。ここまでで読込みを止めました");
  unread_.file = file_name_of(w_.file_path);
  if (cut_after_line > 0) unread_.cut_short(cut_after_line);
  show_read_report(k_, unread_);
  after_point_file_read(k_);
}

[[noreturn]] void DxfImport::run() {
  Platform& pf = k_.pf;
  mode_ = 0;
  w_.file_extension = ".DXF";
  choose_file_to_use(k_);
  if (w_.file_path.empty()) transfer_menu(k_);
  bytes_ = read_file_bytes(k_, w_.file_path);
  layer_flag_ = false;
  colour_ = 0;
  entity_type_.clear();
  w_.layer_input = 1;
  pf.cls();
  list_dxf_layers(true);
  if (!saw_group_) {
    // Nothing in the file reads as a group code: it is not a drawing this import reads.
    report_and_wait(k_, " " + file_name_of(w_.file_path) + " はDXFファイルではありません");
    transfer_menu(k_);
  }
  name_nameless_job_after_chosen_file(k_);
  pf.color(7);
  pf.print(nl);
  const Answer mode = ask(k_, kImportMode);
  if (mode.is_value()) mode_ = menu_number(std::round(mode.value));
  if (mode_ == 2) {
    pf.print("読込レイヤーを選択してください", nl);
    w_.help_topic = 0;
    input_layer_number(k_);
  } else if (mode_ == 3 || mode_ == 4) {
    select_dxf_layers();
  } else if (mode_ != 1) {
    go_to(Entry::RepeatLastProgram);
  }
  // A scale no coordinate could be multiplied by is asked again, and so is one of 0 (an
  // answer that is no number reads as 0), which would put every entity on one point, and
  // a negative one, which would turn every coordinate and height to the other side.
  const Answer scale = ask_labelled(k_, kImportScale, [&] {
    pf.print("[1,10,20,30,50,100,200,250,300,400,500,600,1200,2000,5000] ", nl);
    pf.print(kImportScale.label);
  });
  double& scale_factor = w_.drawing_scale;
  scale_factor = (scale.is_value() ? scale.value : 1000) / 1000;
  w_.name_prefix = "D";
  w_.name_number = k_.points.point_count;
  next_point_name(k_);
  Sjis first_name = w_.cur_name;
  const Answer name =
      ask_labelled(k_, kImportPointName, [&] { pf.print(kImportPointName.label + first_name); });
  if (name.is_command("Q")) go_to(Entry::FinishComputation);
  // An answer of blanks names nothing: the proposed name is taken, as for Enter, rather
  // than a first point without a name and the proposed one on the point after it.
  if (name.is_value()) first_name = name.name();
  ask_start_number(k_);
  auto_name_ = first_name;
  entity_type_.clear();
  pf.print(nl);
  // A drawing written over the file would lose what the import did not take.
  unread_.of_file(k_.pf.files, w_.file_path);
  DxfText in(bytes_);
  long cut_after_line = 0;
  Sjis stopped;
  try {
    read_entities(in);
  } catch (const CutShort&) {
  } catch (const TableFull& full) {
    stopped = full.message;
    // The lines after the one it stopped at are not read.
    const long lines = static_cast<long>(std::count(bytes_.begin(), bytes_.end(), '\n'));
    unread_.passed_over(in.line_number(), std::max(1L, lines - in.line_number() + 1));
  }
  if (!saw_eof_ && stopped.empty()) cut_after_line = in.line_number();
  finish(cut_after_line, stopped);
}

}  // namespace

[[noreturn]] void read_dxf_file(Kalvori& k) { DxfImport(k).run(); }

}  // namespace kal
