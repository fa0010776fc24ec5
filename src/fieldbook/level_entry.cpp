// Level observations in the field book: the start of a run with its provisional
// height, the backsight readings, the foresight record, turning points and the end of
// the run, and the elevation reached so far shown during the input.
#include <vector>

#include "console/prompt.h"
#include "console/question.h"
#include "fieldbook/fieldbook.h"
#include "fieldbook/fieldbook_internal.h"
#include "frame/frame.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "platform/record_tables.h"
#include "points/point_file.h"
#include "points/point_input.h"
#include "points/point_name.h"
#include "results/results.h"
#include "traverse/traverse.h"

namespace kal {

using namespace fieldbook_detail;

namespace {

bool is_backsight(const Sjis& r) { return !r.empty() && r[0] == '^'; }
bool is_foresight(const Sjis& r) { return !r.empty() && r[0] == '\''; }

}  // namespace

// The distance of a levelling sight: a word is no distance of 0 (asked again, as at the
// foresight); Enter keeps the distance shown.
const Question kLevelSightDistance{.label = "S=",
                                   .topic = 299,
                                   .prompt = prompt_text,
                                   .enter = Question::Enter::Default,
                                   .below_low = " 座標が大きすぎます",
                                   .above_high = " 座標が大きすぎます"};

// The run's first backsight point: Enter leaves the run unstarted.
const Question kRunStart{.label = "BSﾃﾝﾒｲ=",
                         .topic = 296,
                         .prompt = prompt_point,
                         .takes = Question::Takes::Text,
                         .enter = Question::Enter::Leaves};
// The provisional height of the run's start: Enter keeps the one shown.
const Question kProvisionalHeight{.label = "仮標高=",
                                  .topic = 297,
                                  .prompt = prompt_text,
                                  .enter = Question::Enter::Default,
                                  .below_low = " 座標が大きすぎます",
                                  .above_high = " 座標が大きすぎます"};
// A backsight reading: "@" reads the bar-code level, the minus key takes a turning point
// back; Enter is no reading.
const Question kBacksightReading{.label = "BS=",
                                 .topic = 298,
                                 .prompt = prompt_text,
                                 .commands = {"@", "-", "\xb0"},
                                 .enter_refusal = " 後視の読みを入れて下さい"};

void fieldbook_detail::ask_level_sight_distance(Kalvori& k) {
  Work& w = k.work;
  for (;;) {
    const Answer a = ask_labelled(k, kLevelSightDistance,
                                  [&] { k.pf.print("S=" + number_to_string(w.drawing_scale) + " "); });
    if (!a.is_value()) return;
    // A distance on the left is recorded negative.
    const double recorded = k.fieldbook.field_book_side == "[L]" ? -a.value : a.value;
    if (!value_fits_record(k, recorded, sjis_trim(a.name()), records::kBookLevelSight, "距離")) continue;
    w.drawing_scale = a.value;
    return;
  }
}

void start_level_run(Kalvori& k) {
  Work& w = k.work;
  FieldBookState& fb = k.fieldbook;
  fb.field_book_name_column = static_cast<double>(records::kBookLevelSight["点名"].place);
  fb.level_provisional_height = 0;
  // The start point's name goes into the run's backsight record, whose name field holds 8
  // bytes: a longer one is refused with the field named and asked again.
  Answer start = ask(k, kRunStart);
  const LayoutField& name_field = records::kBookLevelSight["点名"];
  for (; !start.leaves(); start = ask(k, kRunStart)) {
    const auto misfit = check_field(records::kBookLevelSight, name_field, start.name());
    if (!misfit) break;
    k.pf.color(2);
    k.pf.print(misfit->message(), nl);
    k.pf.color(7);
    play_sound(k, "chord.wav");
  }
  if (start.leaves()) go_to(Entry::RepeatLastProgram);
  const Sjis name = start.name();
  fb.level_backsight_name = name;
  // The point is found as every point prompt finds it: a name that is a number ("10") is
  // the point stored under it (" 10").
  if (const long found = first_point_named(k.points, name, NameLookup::FieldBook); found > 0)
    fb.level_provisional_height = round_4_decimals(k.points.point_z.at(static_cast<double>(found)));
  // The height goes into the start record from its sign column: one wider than the
  // record's columns is refused with the field named and asked again.
  Sjis record;
  for (;;) {
    const Answer height = ask_labelled(k, kProvisionalHeight, [&] {
      k.pf.print(kProvisionalHeight.label + number_to_string(fb.level_provisional_height) + " ");
    });
    const double h = height.is_value() ? height.value : fb.level_provisional_height;
    const auto misfit = write_record(records::kBookLevelStart,
                                     std::vector<Sjis>{"*_", name, "H= ", format_4_decimals(h)}, record);
    if (!misfit) {
      fb.level_provisional_height = h;
      break;
    }
    k.pf.color(2);
    const Sjis shown = height.is_value() ? sjis_trim(height.name()) : sjis_trim(number_to_string(h));
    k.pf.print(FieldMisfit{misfit->field, shown, misfit->why}.message(), nl);
    k.pf.color(7);
    play_sound(k, "chord.wav");
  }
  w.quiet_prompt_flag = w.field_book_count + 2;
  set_field_book_count(w, w.field_book_count + 1);
  w.field_book_index = w.field_book_count;
  // The record ends with its height.
  set_field_book_record(fb, w.field_book_index, sjis_rtrim(record));
  set_field_book_note(fb, w.field_book_index, Sjis());
  k.pf.print(name);
  input_backsight_reading(k, false);
}

bool input_backsight_reading(Kalvori& k, bool may_take_back) {
  Work& w = k.work;
  FieldBookState& fb = k.fieldbook;
  for (;;) {
    w.drawing_scale = 0;
    const Answer reading = ask_labelled(k, kBacksightReading, [&] {
      k.pf.locate(27, -1);
      k.pf.print("[ﾊﾞ-ｺ-ﾄﾞ= @ ]");
      k.pf.locate(10, -1);
      k.pf.print("BS=");
    });
    if (reading.is_command("@")) {
      if (!read_barcode_level(k)) continue;
      break;
    }
    if (reading.is_command("-") || reading.is_command("\xb0")) {
      // The minus key takes back, as at the sight prompts: a turning point is not made;
      // the run's first backsight cannot be taken back.
      if (may_take_back) {
        k.pf.print("ﾀ-ﾝﾃﾝｦﾄﾘｹｼﾏｼﾀ", nl);
        return false;
      }
      k.pf.print("BSﾊｹｾﾏｾﾝ", nl);
      play_sound(k, "chord.wav");
      continue;
    }
    if (!level_reading_fits(k, reading)) continue;
    w.target_height = reading.value;
    break;
  }
  if (w.field_book_data_type == 2) ask_level_sight_distance(k);
  format_observation_fields(k);
  write_setup_record(k, level_record("^", fb.level_backsight_name, w));
  return true;
}

void end_level_run(Kalvori& k) {
  Work& w = k.work;
  FieldBookState& fb = k.fieldbook;
  if (!memory_has_room(k)) return;
  // The turning point is the foresight point of the last record (a foresight removed
  // with "-" is no longer in the book); without a foresight there is none.
  const Sjis& last = fb.field_book_records.at(w.field_book_count);
  if (w.field_book_count < 1 || last.empty() || last[0] != '\'') {
    k.pf.print("ﾀ-ﾝﾃﾝﾆﾃﾞｷﾙ ｶﾝｿｸﾃﾞ-ﾀｶﾞｱﾘﾏｾﾝ", nl);
    play_sound(k, "chord.wav");
    return;
  }
  const bool close_run = w.field_command == "E";
  const LayoutField& name_field = records::kBookLevelSight["点名"];
  fb.level_backsight_name = sjis_rtrim(mid(last, name_field.place, name_field.width));
  k.pf.print(fb.level_backsight_name);
  if (!input_backsight_reading(k, true)) return;
  set_field_book_count(w, w.field_book_count + 1);
  fb.field_book_point_total += 1;
  fb.field_book_setup_points += 1;
  w.field_book_index = w.field_book_count;
  if (close_run) {
    const double start = w.quiet_prompt_flag - 1;
    // Only a run's start record is closed (the memory may have been read anew since).
    if (start >= 1 && start < w.field_book_count && left(fb.field_book_records.at(start), 2) == "*_") {
      const Sjis& s = fb.field_book_records.at(start);
      const RecordLayout& closed = records::kBookLevelStartClosed;
      const std::vector<Sjis> values{
          "*_",
          sjis_rtrim(field_columns(records::kBookLevelStart["出発点"], s)),
          "-->",
          sjis_rtrim(field_columns(records::kBookLevelSight["点名"],
                                   fb.field_book_records.at(w.field_book_count - 1))),
          "H= ",
          sjis_rtrim(mid(s, records::kBookLevelStart["仮標高"].place))};
      Sjis record;
      // (A record of the build before whose height runs past its columns is left as it is.)
      if (!write_record(closed, values, record)) set_field_book_record(fb, start, sjis_rtrim(record));
    }
    fb.backsight_name = fb.x_text;
  }
}

void show_running_elevation(Kalvori& k) {
  Work& w = k.work;
  FieldBookState& fb = k.fieldbook;
  if (w.field_book_data_type == 0) return;
  const Table<Sjis>& records = fb.field_book_records;
  const double first = w.quiet_prompt_flag, last = w.field_book_count;
  if (first < 1 || first > last) return;
  const RecordLayout& sight = records::kBookLevelSight;
  auto reading = [&](double i) { return answer_number(field_columns(sight["標尺"], records.at(i))); };
  auto name = [&](double i) { return field_columns(sight["点名"], records.at(i)); };
  // The elevation of the point of each record: a backsight's point carries the height
  // reached before it and raises the instrument line by its reading; a foresight's
  // point lies its reading below the instrument line.
  std::vector<double> point_height;
  double line = 0, reached = fb.level_provisional_height;
  for (double i = first; i <= last; ++i) {
    if (is_backsight(records.at(i))) {
      point_height.push_back(reached);
      line = reached + reading(i);
      if (i < last || i == first) reached = line;
    } else {
      point_height.push_back(line - reading(i));
      reached = point_height.back();
      if (i < last && !is_backsight(records.at(i + 1))) reached = line;
    }
  }
  const double elevation = reached;
  const Sjis last_record = records.at(last);
  // The last point levelled before, at a foresight or at the run's first backsight.
  double earlier = -1;
  for (double j = last - 1; j >= first; --j) {
    if ((j == first || !is_backsight(records.at(j))) && name(j) == name(last)) {
      earlier = j;
      break;
    }
  }
  w.value_label = "       " + number_to_string(round_4_decimals(elevation));
  if (earlier >= 0) {
    const double earlier_height = point_height[static_cast<std::size_t>(earlier - first)];
    double before = earlier - 1;
    if (before > first && is_backsight(records.at(before))) before -= 1;
    w.cur_name = before < first ? Sjis() : sjis_rtrim(name(before));
    if (field_columns(records::kBookLevelStartClosed["矢印"], records.at(first - 1)) == "-->")
      w.value_label = number_to_string(round_4_decimals(earlier_height - elevation)) + " " +
                      number_to_string(round_4_decimals(elevation));
  }
  if (is_backsight(last_record)) {
    w.cur_name = fb.backsight_name;
  } else if (fb.ZN == 0 && is_foresight(last_record)) {
    // Only a foresight's point has the height reached; a note record keeps its own text.
    set_field_book_note(fb, last, "A" + print_using("#####.####", {elevation}));
  }
  fb.x_text = fb.y_text;
  fb.y_text = fb.backsight_name;
  fb.backsight_name = w.cur_name;
}

}  // namespace kal
