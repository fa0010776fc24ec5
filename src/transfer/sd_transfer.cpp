#include "transfer/sd_transfer.h"

#include <cmath>

#include "console/prompt.h"
#include "console/question.h"
#include "fieldbook/fieldbook.h"
#include "frame/frame.h"
#include "frame/help.h"
#include "platform/errors.h"
#include "platform/number_text.h"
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
// The parts of a received "E30" line are read at most this long.
constexpr std::size_t kPartBytes = 99;

// The text after the first comma of `s` (empty without one), at most 99 bytes, cut at a
// character boundary.
Sjis after_comma(const Sjis& s) {
  std::size_t c = s.find(',');
  if (c == Sjis::npos) return {};
  return left_whole_chars(std::string_view(s).substr(c + 1), kPartBytes);
}

// The text before the first comma of `s` (all of it without one).
std::string_view before_comma(const Sjis& s) { return std::string_view(s).substr(0, s.find(',')); }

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
  for (double i = 0; i <= k.work.field_book_count; ++i)
    pf.fprint(kChannel, k.fieldbook.field_book_records.at(i), nl);
  pf.fprint(kChannel, Sjis(1, kEtx), nl);
  // Only the port is closed: the results file stays open for the program.
  pf.files.close({kChannel});
  coordinate_menu(k);
}

Sjis sd_coordinate_line(const Kalvori& k, double i, const Sjis& name) {
  const PointTable& p = k.points;
  return "E30SO," + name + "," + number_to_string(p.point_x.at(i)) + "," + number_to_string(p.point_y.at(i)) +
         "," + number_to_string(p.point_z.at(i)) + "," + p.point_codes.at(i) + ",";
}

void store_sd_coordinate_line(Kalvori& k, const Sjis& line, double i, ReadReport& report, long line_number) {
  PointTable& p = k.points;
  Sjis rest = after_comma(line);
  if (rest.find(',') == Sjis::npos) throw_error(5);
  const Sjis name(before_comma(rest));
  double xyz[3];
  for (double& v : xyz) {
    rest = after_comma(rest);
    v = received_coordinate(before_comma(rest), report, line_number);
  }
  store_point(k, i, name, xyz[0], xyz[1], xyz[2]);
  Sjis code = after_comma(rest);
  // The comma the send writes after the code is not part of it.
  if (!code.empty() && code.back() == ',') code.pop_back();
  p.point_codes.at(i) = code;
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
      k.points.point_count = w.point_index - 1;
      show_read_report(k, report);
      after_point_file_read(k);
    }
    if (line.compare(0, 3, "E30") != 0) continue;
    if (after_comma(line).find(',') == Sjis::npos) {
      report.bad(received, "点名の後にコンマがない E30 を飛ばしました");
      continue;
    }
    if (w.point_index > k.points.point_capacity) {
      show_read_report(k, report);
      end_receive_at_capacity(k);
    }
    store_sd_coordinate_line(k, line, w.point_index, report, received);
    w.point_index += 1;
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
  open_com_port(k);
  pf.fprint(kChannel, Sjis(1, kStx), nl);
  std::size_t next_renamed = 0;
  for (double e = 0; e <= w.selection_last; ++e) {
    double i = k.points.point_selection.at(e);
    pf.print(i, zone, k.points.point_names.at(i), nl);
    const bool other = next_renamed < renamed.size() && renamed[next_renamed].entry == static_cast<long>(e);
    pf.fprint(kChannel,
              sd_coordinate_line(k, i, other ? renamed[next_renamed++].written : k.points.point_names.at(i)),
              nl);
  }
  pf.fprint(kChannel, Sjis(1, kEtx), nl);
  play_sound(k, "notify.wav");
  pf.files.close({kChannel});
  go_to(Entry::RepeatLastProgram);
}

}  // namespace kal
