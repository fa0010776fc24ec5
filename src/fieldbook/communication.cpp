// The field book over the serial port (channel 1): receiving records line by line into
// the memory, and sending the memory line by line.
#include <cmath>

#include "console/prompt.h"
#include "console/question.h"
#include "fieldbook/fieldbook.h"
#include "frame/frame.h"
#include "frame/help.h"
#include "platform/number_text.h"
#include "platform/record_tables.h"
#include "points/coordinate_menu.h"
#include "points/point_file.h"
#include "transfer/com_port.h"
#include "traverse/traverse.h"

namespace kal {

namespace {

constexpr int kChannel = 1;
constexpr int kTransferProgram = 8;
// A received line longer than any record is cut here (at a character boundary).
constexpr std::size_t kMaxReceivedLine = 250;

Sjis capped(const Sjis& line) { return left_whole_chars(line, kMaxReceivedLine); }

// In the field-book mode a sight carries its note from column 45, as in a field-book
// file; other records (a leg with its instrument height from column 45) stay whole. A
// note longer than the memory takes from a link is shortened at a character and said,
// with the line of the receive.
void store_received(Kalvori& k, double index, const Sjis& line, bool whole_line, ReadReport& report,
                    long received) {
  FieldBookState& fb = k.fieldbook;
  if (whole_line || line[0] != '\'') {
    set_field_book_record(fb, index, line);
    set_field_book_note(fb, index, Sjis());
  } else {
    const LayoutField& note = records::kBookReceivedLine["備考"];
    const FieldBookLine sight = split_sight_line(line);
    set_field_book_record(fb, index, sight.record);
    set_field_book_note(fb, index, fitted_value(note, sight.note));
    if (shortens(note, sight.note)) report.bad(received, shortened_message(note, sight.note));
  }
}

}  // namespace

// Receive (1, or 1.1 from another device) or send; any other number goes back, as Enter
// and Q do.
const Question kCommunicationMenu{.label = " 1:Yｼﾞｭｼﾝ  1.1:他ｼﾞｭｼﾝ  2:Yｿｳｼﾝ ",
                                  .topic = 151,
                                  .prompt = prompt_number,
                                  .enter = Question::Enter::Leaves,
                                  .commands = {"Q"}};

[[noreturn]] void field_book_communication(Kalvori& k) {
  Work& w = k.work;
  const Answer item = ask(k, kCommunicationMenu);
  if (item.leaves()) go_to(Entry::RepeatLastProgram);
  w.menu_k = item.value;
  const double choice = std::floor(w.menu_k + 0.5);
  if (choice == 1) receive_field_book(k);
  if (choice == 2) send_field_book(k);
  go_to(Entry::RepeatLastProgram);
}

[[noreturn]] void receive_field_book(Kalvori& k) {
  Work& w = k.work;
  FieldBookState& fb = k.fieldbook;
  const bool whole_line = std::floor(10 * w.menu_k + 0.5) == 11;
  const bool was_empty = w.field_book_count == 0;
  const double last = static_cast<double>(fb.field_book_records.bound());
  open_com_port(k);
  k.pf.print("ｼﾞｭｼﾝOK", nl);
  w.help_topic = 213;
  show_help(k);
  bool start_line_seen = false;
  long refused = 0;
  // An observation the calculation could not read is named by its line in the receive
  // and left out, as the file reader leaves it out.
  ReadReport report;
  report.heading = " 受信したデータに読めない所があります";
  long received = 0;
  bool station_left_out = false;
  for (;;) {
    Sjis line = k.pf.files.line_input(kChannel);
    handle_com_failure(k);
    ++received;
    // The end line of another device (byte 18 or 3), and the one this program sends
    // (byte 26).
    if (!line.empty() && (line[0] == 18 || line[0] == 3 || line[0] == 26)) break;
    if (line.size() > kMaxReceivedLine) {
      // No record is that long: what follows the cut is lost, and said so.
      report.bad(received, "長すぎる行(" + sjis_trim(number_to_string(static_cast<double>(line.size()))) +
                               "バイト)の " +
                               sjis_trim(number_to_string(static_cast<double>(kMaxReceivedLine))) +
                               " バイトから後を捨てました");
      line = capped(line);
    }
    k.pf.print(line, nl);
    if (line.empty()) continue;
    if (!start_line_seen) {
      start_line_seen = true;
      if (was_empty) store_received(k, 0, line, whole_line, report, received);
      continue;
    }
    if (w.field_book_count >= last) {
      ++refused;
      continue;
    }
    // A station whose height the calculation could not read is left out with its sights,
    // as the file reader leaves it out.
    if (!whole_line) {
      if (const auto bad = unreadable_station_height(line)) {
        report.bad(received, "読めない数値のある器械点とその観測を飛ばしました: " + *bad);
        station_left_out = true;
        continue;
      }
      if (station_left_out && line[0] != '*') continue;
      station_left_out = false;
    }
    if (!whole_line && (line[0] == 'T' || line[0] == '\'')) {
      if (const auto bad = unreadable_observation_value(line)) {
        // A leg left out leaves out the sights of the station it leads to as well, which
        // would otherwise be computed from the station before it.
        const bool leg = line[0] == 'T';
        report.bad(received, (leg ? "読めない数値のある移器記録とその後の観測を飛ばしました: "
                                  : "読めない数値のある観測を飛ばしました: ") +
                                 *bad);
        station_left_out = station_left_out || leg;
        continue;
      }
      if (const auto cut = sight_cut_inside_character(line)) {
        report.bad(received, *cut);
        continue;
      }
    }
    set_field_book_count(w, w.field_book_count + 1);
    store_received(k, w.field_book_count, line, whole_line, report, received);
  }
  k.pf.files.close({kChannel});
  show_read_report(k, report);
  if (refused > 0) {
    k.pf.color(2);
    k.pf.print(sjis_trim(number_to_string(static_cast<double>(refused))) +
                   " 件は野帳メモリーに入らないので受け取りませんでした",
               nl);
    k.pf.color(7);
    play_sound(k, "chord.wav");
  }
  go_to(Entry::Program, kTransferProgram);
}

[[noreturn]] void send_field_book(Kalvori& k) {
  Work& w = k.work;
  FieldBookState& fb = k.fieldbook;
  open_com_port(k);
  // The receive skips an empty line: an empty station line (a memory read from a file)
  // or an empty record goes as one blank, so that every record keeps its place.
  for (double i = 0; i <= w.field_book_count; ++i) {
    const Sjis& record = fb.field_book_records.at(i);
    k.pf.fprint(kChannel, record.empty() ? Sjis(" ") : record, nl);
  }
  k.pf.fprint(kChannel, Sjis(1, '\x1a'), nl);
  // Only the port is closed: the results file stays open for the program.
  k.pf.files.close({kChannel});
  coordinate_menu(k);
}

}  // namespace kal
