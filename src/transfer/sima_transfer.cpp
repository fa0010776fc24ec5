#include "transfer/sima_transfer.h"

#include "console/prompt.h"
#include "console/question.h"
#include "frame/frame.h"
#include "frame/help.h"
#include "platform/number_text.h"
#include "platform/record_tables.h"
#include "points/auto_names.h"
#include "points/point_file.h"
#include "points/point_list.h"
#include "transfer/com_port.h"
#include "transfer/sima_file.h"

namespace kal {

namespace {

constexpr int kChannel = 1;
constexpr char kCtrlZ = 26;

// The record code of a field: the field without the line ends that came before it and
// without blanks.
Sjis received_code(const Sjis& field) {
  Sjis code;
  for (char c : field)
    if (c != '\r' && c != '\n' && c != ' ') code += c;
  return code;
}

// The received stream read as SIMA records: its points stored from `first` on with the
// code "98". Returns the report of what could not be read.
ReadReport store_sima_points(Kalvori& k, Sjis stream, double first) {
  Work& w = k.work;
  ReadReport report;
  report.file = "SIMA";
  w.point_index = first;
  read_sima_records(k, std::move(stream), report, SimaRecords::Line);
  for (double i = first; i < w.point_index; ++i) set_point_code(k, i, "98");
  return report;
}

}  // namespace

// The point list of the points sent (it puts its own "no."); Enter ends it.
const Question kSentPoints{.label = "no.",
                           .prompt = prompt_point_list,
                           .takes = Question::Takes::Text,
                           .enter = Question::Enter::Default};

// The SIMA menu: Enter, 0 or a number past the items goes back to the transfer menu.
const Question kSimaCommMenu{.label = " 1:SIMAｿｳｼﾝ  2:SIMAｼﾞｭｼﾝ ",
                             .topic = 149,
                             .prompt = prompt_number,
                             .low = 0,
                             .high = kMenuAnswerCeiling,
                             .enter = Question::Enter::Leaves};

[[noreturn]] void sima_comm_menu(Kalvori& k) { two_item_menu(k, kSimaCommMenu, send_sima, receive_sima); }

[[noreturn]] void send_sima(Kalvori& k) {
  ask_labelled(k, kSentPoints, [] {});
  // Nothing chosen sends nothing, as the D send.
  if (k.work.selection_last < 0) go_to(Entry::RepeatLastProgram);
  // A coordinate too long for its field is refused, and a name the receive would not
  // give back as sent (one the record's 8 bytes would cut too) is named with the name it
  // is sent under, before the port is opened.
  refuse_sima_points_not_fitting(k, SimaRecords::Line);
  tell_renamed_points(k, points_to_rename(k, NameFile::SerialSima), true);
  const Sjis head = sima_head_record(k);
  open_com_port(k);
  end_cut_name_log(k, write_sima_points(k, SimaRecords::Line, head));
  // Only the port is closed: the results file stays open for the program.
  k.pf.files.close({kChannel});
  go_to(Entry::RepeatLastProgram);
}

bool read_sima_field(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  w.read_line.clear();
  Sjis shown;
  for (;;) {
    w.y_text = pf.files.input_chars(1, kChannel);
    if (pf.rt.com_failed == 1) {
      pf.print(shown);
      return false;
    }
    const char c = w.y_text[0];
    if (c == ',') break;
    // A blank belongs to its field (a name "A B" keeps it; the blanks that pad a field
    // are taken off when the records are read); the screen shows the fields without them.
    w.read_line += c;
    if (c == ' ') continue;
    // The stream is shown as it comes, a received line on a screen line.
    if (c == '\r') {
      pf.print(shown, nl);
      shown.clear();
    } else if (c != '\n') {
      shown += c;
    }
  }
  pf.print(shown, ",");
  return true;
}

[[noreturn]] void receive_sima(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  ask_start_number(k);
  open_com_port(k);
  pf.print("ｼﾞｭﾝﾋﾞ OK", nl);
  w.help_topic = 213;
  show_help(k);
  const double first = w.point_index;
  // Everything received up to the end record, blanks dropped; read as SIMA records when
  // the stream has ended.
  Sjis stream;
  // A record is known by its code, the field that starts a line (or the stream): a job's
  // or a point's name "A99" elsewhere in a record is a name, not the end record.
  bool first_field = true;
  for (;;) {
    if (!read_sima_field(k)) {
      // The lines that came whole are kept as points; the names stay as they came, and
      // the failure counts the table again.
      std::size_t end = stream.find_last_of("\r\n");
      store_sima_points(k, stream.substr(0, end == Sjis::npos ? 0 : end + 1), first);
      handle_com_failure(k);
    }
    stream += w.read_line + ",";
    // A field that starts a line starts a record, whatever the record before it lacked.
    const bool starts_record = first_field || w.read_line.find_first_of("\r\n") != Sjis::npos;
    first_field = false;
    if (!starts_record) continue;
    if (received_code(w.read_line) == records::kSimaPointsEnd.code) break;
  }
  // After the end record: a Ctrl+Z or the end of what is waiting ends the stream. A
  // time-out there is an end too, not a failure.
  for (;;) {
    w.read_line = pf.files.input_chars(1, kChannel);
    if (pf.rt.com_failed == 1) {
      pf.rt.com_failed = 0;
      break;
    }
    if (w.read_line[0] == kCtrlZ || pf.files.eof(kChannel)) break;
  }
  pf.files.close({kChannel});
  ReadReport report = store_sima_points(k, std::move(stream), first);
  set_point_count(k, w.point_index - 1);
  show_read_report(k, report);
  after_point_file_read(k);
}

}  // namespace kal
