#include "transfer/coordinate_transfer.h"

#include "console/prompt.h"
#include "console/question.h"
#include "frame/frame.h"
#include "frame/help.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "platform/record_tables.h"
#include "points/auto_names.h"
#include "points/point_file.h"
#include "points/point_list.h"
#include "points/point_name.h"
#include "points/point_table.h"
#include "transfer/com_port.h"

namespace kal {

namespace {

constexpr int kChannel = 1;

// The coordinate texts of a received line, each read whole: from its first byte that is
// not a blank within its columns of the receive's table (past the text before it) up to
// the blank after it, which may stand past its columns: this program's own send puts
// each number one column to the right, its last digit where the receive has the blank
// between two fields. A text that runs on into the columns of the field after it cannot
// be told from that field: it is named by the line's number in the receive, and false
// given (the point is not read).
bool coordinate_texts(const Sjis& line, Sjis (&texts)[3], ReadReport& report, long line_number) {
  const RecordLayout& layout = records::kDReceiveLine;
  const char* const labels[3] = {"X", "Y", "Z"};
  std::size_t from = static_cast<std::size_t>(layout["点名"].width);
  for (int j = 0; j < 3; ++j) {
    const LayoutField& f = layout[labels[j]];
    std::size_t at = std::max(from, static_cast<std::size_t>(f.place - 1));
    const std::size_t last = static_cast<std::size_t>(f.place - 1 + f.width);
    while (at < last && at < line.size() && line[at] == ' ') ++at;
    std::size_t to = at;
    if (at < last)
      while (to < line.size() && line[to] != ' ') ++to;
    // The rest of its columns belongs to it too: more than a number there ("6.125 90") is
    // told as such.
    if (to < last && at < last) to = std::min(last, line.size());
    while (to > at && line[to - 1] == ' ') --to;
    texts[j] = at < line.size() ? line.substr(at, to - at) : Sjis();
    // The field after it starts one column past this one's blank.
    const std::size_t next = j < 2 ? static_cast<std::size_t>(layout[labels[j + 1]].place - 1) : Sjis::npos;
    if (next != Sjis::npos && to > next) {
      report.bad(line_number, Sjis(f.label) + " " + texts[j] +
                                  " が次の欄まで続いているので読めません（この点は読みませんでした）");
      return false;
    }
    from = to;
  }
  return true;
}

// A received line as the receive reads it: from its first non-blank character, without
// its trailing blanks (a quoted line: the text in the quotes). A comma or a colon does
// not end it: a name that holds one keeps it, and its coordinates are read from their
// columns as in any other line.
Sjis received_d_line(const Sjis& line) {
  std::size_t i = 0;
  while (i < line.size() && line[i] == ' ') ++i;
  if (i < line.size() && line[i] == '"') {
    const std::size_t end = line.find('"', i + 1);
    return line.substr(i + 1, end == Sjis::npos ? Sjis::npos : end - i - 1);
  }
  Sjis text = line.substr(i);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

// The D-format menu: Enter, 0 or a number past the items goes back to the transfer menu.
const Question kCoordinateCommMenu{.label = " 1:Dｿｳｼﾝ  2:Dｼﾞｭｼﾝ ",
                                   .topic = 149,
                                   .prompt = prompt_number,
                                   .low = 0,
                                   .high = kMenuAnswerCeiling,
                                   .enter = Question::Enter::Leaves};

// The point list of the points sent (it puts its own "no."); Enter ends it.
const Question kSentPoints{.label = "no.",
                           .prompt = prompt_point_list,
                           .takes = Question::Takes::Text,
                           .enter = Question::Enter::Default};

[[noreturn]] void coordinate_comm_menu(Kalvori& k) {
  two_item_menu(k, kCoordinateCommMenu, send_coordinates_d, receive_coordinates_d);
}

[[noreturn]] void send_coordinates_d(Kalvori& k) {
  ask_labelled(k, kSentPoints, [] {});
  // Nothing chosen sends nothing: the point list would otherwise send an empty point.
  if (k.work.selection_last < 0) go_to(Entry::RepeatLastProgram);
  // A coordinate too long for its column is refused before the port is opened: the
  // receive reads columns, and a longer line would give it other values.
  refuse_points_not_fitting(k, {"#######.###", "#######.###", round_coordinate}, true);
  // A name the receive would not give back as sent (longer than its 8 bytes) is named
  // with the name it is sent under before the port is opened.
  tell_renamed_points(k, points_to_rename(k, NameFile::SerialD), true);
  open_com_port(k);
  k.work.short_name_mode = 1;
  write_point_file(k);
  // Only the port is closed: the results file stays open for the program.
  k.pf.files.close({kChannel});
  go_to(Entry::RepeatLastProgram);
}

[[noreturn]] void receive_coordinates_d(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  PointTable& p = k.points;
  ask_start_number(k);
  open_com_port(k);
  pf.print("ｼﾞｭﾝﾋﾞ OK", nl);
  w.help_topic = 213;
  show_help(k);
  const double first = w.point_index;
  ReadReport report;
  report.heading = " 受信したデータに読めない所があります";
  long received = 0;
  for (;;) {
    Sjis field = received_d_line(pf.files.line_input(kChannel));
    ++received;
    // A failed read leaves the line read before.
    if (pf.rt.com_failed != 1) w.read_line = field;
    pf.print(w.read_line, nl);
    // A device that ends without an end line times out after its last point: once points
    // have come, a time-out between two lines is the end of its data, and they are kept.
    // One that breaks off inside a line has failed: that is told, and the whole lines
    // before it stay stored.
    const bool timed_out_after_points =
        pf.rt.com_failed == 1 && w.point_index > first && !pf.files.read_cut_short(kChannel);
    if (timed_out_after_points) pf.rt.com_failed = 0;
    handle_com_failure(k);
    // The end line of a data collector (byte 18) and the one this program sends (26).
    // An empty receive buffer after a line is no end: a device that sends slowly may not
    // have sent the rest yet, and the line just read would be lost.
    const bool end_line = w.read_line.size() == 1 && (w.read_line[0] == 18 || w.read_line[0] == 26);
    if (end_line || timed_out_after_points) {
      // The end on the time-out is told: the device may only have paused, and what it
      // sends after this is not received.
      if (timed_out_after_points) {
        play_sound(k, "chord.wav");
        pf.color(6);
        pf.print("  15秒間データが来ないので、ここで受信を終えました", nl);
        pf.color(7);
      }
      pf.files.close({kChannel});
      set_point_count(k, w.point_index - 1);
      show_read_report(k, report);
      after_point_file_read(k);
    }
    if (w.point_index > p.point_capacity) {
      show_read_report(k, report);
      end_receive_at_capacity(k);
    }
    // The name is its 8 columns: one whose last character runs past them has moved the
    // columns after it, and would be stored half a character short. Told and passed by.
    const RecordLayout& layout = records::kDReceiveLine;
    const LayoutField& name_field = layout["点名"];
    const auto name_end = static_cast<std::size_t>(name_field.width);
    if (w.read_line.size() > name_end && is_trail_position(w.read_line, name_end)) {
      report.bad(received,
                 FieldMisfit{&name_field, w.read_line.substr(0, name_end + 1), Misfit::TooLong}.message() +
                     "（この点は読みませんでした）");
      continue;
    }
    Sjis texts[3];
    if (!coordinate_texts(w.read_line, texts, report, received)) continue;
    const double i = w.point_index;
    double xyz[3];
    for (int a = 0; a < 3; ++a) xyz[a] = received_coordinate(texts[a], report, received);
    if (!hold_read_figures(k, xyz, report, received)) continue;
    // Each point is stored whole as it comes (its name in the form names are held in), so
    // that a receive that fails later leaves the points before it as a whole one would.
    store_point(k, i, held_name(field_text(layout, name_field, w.read_line)), xyz[0], xyz[1], xyz[2]);
    set_point_code(k, i, "98");
    mark_point_stored(k, i);
    w.point_index += 1;
  }
}

}  // namespace kal
