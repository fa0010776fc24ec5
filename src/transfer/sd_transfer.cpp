#include "transfer/sd_transfer.h"

#include <cmath>

#include "console/prompt.h"
#include "console/question.h"
#include "fieldbook/fieldbook.h"
#include "frame/frame.h"
#include "frame/help.h"
#include "platform/errors.h"
#include "platform/number_text.h"
#include "platform/record_tables.h"
#include "points/auto_names.h"
#include "points/coordinate_menu.h"
#include "points/point_file.h"
#include "points/point_list.h"
#include "transfer/com_port.h"

namespace kal {

namespace {

constexpr int kChannel = 1;
constexpr char kStx = 2;
constexpr char kEtx = 3;
constexpr char kDc2 = 18;

// The SD menu: Enter, 0 or a number past the items goes back to the transfer menu.
const Question kSdMenu{.label = " 1:ﾃﾞｰﾀ受信  2:ﾃﾞｰﾀ送信  3:座標受信  4:座標送信  5:SDﾌｧｲﾙ ",
                       .topic = 276,
                       .prompt = prompt_number,
                       .low = 0,
                       .high = kMenuAnswerCeiling,
                       .enter = Question::Enter::Leaves};

// The point list of the points sent (it puts its own "no."); Enter ends it.
const Question kSentPoints{.label = "no.",
                           .prompt = prompt_point_list,
                           .takes = Question::Takes::Text,
                           .enter = Question::Enter::Default};

}  // namespace

[[noreturn]] void sd_comm_menu(Kalvori& k) {
  Work& w = k.work;
  for (;;) {
    k.pf.print(nl);
    const Answer a = ask(k, kSdMenu);
    switch (a.is_value() ? menu_number(float_to_int16(a.value)) : 0) {
      case 1:
        // The whole line of another device as the record.
        w.menu_k = 1.1;
        receive_field_book(k);
      case 2:
        send_sd_data(k);
      case 3:
        receive_sd_coordinates(k);
      case 4:
        send_sd_coordinates(k);
      case 5:
        w.file_extension = ".SD";
        file_menu(k);
        break;
      default:
        go_to(Entry::RepeatLastProgram);
    }
  }
}

[[noreturn]] void send_sd_data(Kalvori& k) {
  Platform& pf = k.pf;
  open_com_port(k);
  pf.fprint(kChannel, Sjis(1, kStx), nl);
  // The STX line stands in the start line's place. A receive skips an empty line: an
  // empty record after it goes as one blank, so that every record keeps its place.
  for (double i = 0; i <= k.work.field_book_count; ++i) {
    const Sjis& record = k.fieldbook.field_book_records.at(i);
    pf.fprint(kChannel, record.empty() && i >= 1 ? Sjis(" ") : record, nl);
  }
  pf.fprint(kChannel, Sjis(1, kEtx), nl);
  // Only the port is closed: the results file stays open for the program.
  pf.files.close({kChannel});
  coordinate_menu(k);
}

std::optional<FieldMisfit> sd_coordinate_line(const Kalvori& k, double i, const Sjis& name, Sjis& line) {
  const PointTable& p = k.points;
  const std::vector<Sjis> values{records::kSdCoordinate.code,       name,
                                 number_to_string(p.point_x.at(i)), number_to_string(p.point_y.at(i)),
                                 number_to_string(p.point_z.at(i)), p.point_codes.at(i)};
  return write_record(records::kSdCoordinate, values, line);
}

bool is_sd_coordinate_record(std::string_view line) { return is_record(records::kSdCoordinate, line); }

bool store_sd_coordinate_line(Kalvori& k, const Sjis& line, double i, ReadReport& report, long line_number) {
  // Each field read whole by its slot: a long name moves no other.
  const RecordLayout& layout = records::kSdCoordinate;
  const std::vector<Sjis> f = read_record(layout, line);
  double xyz[3];
  const char* labels[] = {"X", "Y", "Z"};
  for (int j = 0; j < 3; ++j)
    xyz[j] = received_coordinate(f[static_cast<std::size_t>(&layout[labels[j]] - layout.fields.data())],
                                 report, line_number);
  if (!hold_read_figures(k, xyz, report, line_number)) return false;
  if (!hold_read_name(k, f[1], report, line_number)) return false;
  store_point(k, i, f[1], xyz[0], xyz[1], xyz[2]);
  set_point_code(k, i, f[5]);
  return true;
}

[[noreturn]] void receive_sd_coordinates(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  ask_start_number(k);
  open_com_port(k);
  pf.print("ｼﾞｭｼﾝOK", nl);
  w.help_topic = 213;
  show_help(k);
  // A line that holds no point is named by its place in the receive and left out.
  ReadReport report;
  report.heading = " 受信したデータに読めない所があります";
  long received = 0;
  for (;;) {
    Sjis line = pf.files.line_input(kChannel);
    handle_com_failure(k);
    ++received;
    w.read_line = line;
    pf.print(w.read_line, nl);
    if (!line.empty() && (line[0] == kDc2 || line[0] == kEtx)) {
      pf.files.close({kChannel});
      set_point_count(k, w.point_index - 1);
      show_read_report(k, report);
      after_point_file_read(k);
    }
    if (!is_sd_coordinate_record(line)) continue;
    if (slots_in(records::kSdCoordinate, line) < 3) {
      report.bad(received, "点名の後にコンマがない E30 を飛ばしました");
      continue;
    }
    if (w.point_index > k.points.point_capacity) {
      show_read_report(k, report);
      end_receive_at_capacity(k);
    }
    if (store_sd_coordinate_line(k, line, w.point_index, report, received)) w.point_index += 1;
  }
}

[[noreturn]] void send_sd_coordinates(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  w.help_topic = 277;
  show_help_framed(k);
  ask_labelled(k, kSentPoints, [] {});
  // A name the receiver would cut (at a comma) is sent under the name told here first.
  const std::vector<RenamedPoint> renamed = points_to_rename(k, NameFile::SdSend);
  tell_renamed_points(k, renamed, true);
  // Every record made before the port is opened: a value its record cannot hold (a code
  // holding a line end) is named, and nothing is sent.
  std::vector<Sjis> lines;
  std::size_t next_renamed = 0;
  for (double e = 0; e <= w.selection_last; ++e) {
    const double i = k.points.point_selection.at(e);
    const bool other = next_renamed < renamed.size() && renamed[next_renamed].entry == static_cast<long>(e);
    Sjis line;
    if (const auto bad = sd_coordinate_line(
            k, i, other ? renamed[next_renamed++].written : k.points.point_names.at(i), line)) {
      pf.color(2);
      pf.print(" ", bad->message(), "。何も送りません", nl);
      pf.color(7);
      play_sound(k, "chord.wav");
      go_to(Entry::RepeatLastProgram);
    }
    lines.push_back(std::move(line));
  }
  open_com_port(k);
  pf.fprint(kChannel, Sjis(1, kStx), nl);
  for (double e = 0; e <= w.selection_last; ++e) {
    const double i = k.points.point_selection.at(e);
    pf.print(i, zone, k.points.point_names.at(i), nl);
    pf.fprint(kChannel, lines[static_cast<std::size_t>(e)], nl);
  }
  pf.fprint(kChannel, Sjis(1, kEtx), nl);
  play_sound(k, "notify.wav");
  pf.files.close({kChannel});
  go_to(Entry::RepeatLastProgram);
}

}  // namespace kal
