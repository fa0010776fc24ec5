#include "transfer/digitizer.h"

#include <optional>
#include <string>

#include "console/prompt.h"
#include "console/question.h"
#include "frame/frame.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "platform/record_tables.h"
#include "points/auto_names.h"
#include "points/point_file.h"
#include "points/point_table.h"
#include "transfer/com_port.h"
#include "transfer/read_points.h"
#include "traverse/traverse.h"

namespace kal {

namespace {

constexpr int kChannel = 1;

// Whether a line of the device is the "X" line of a point: its code field, by the reply's
// table, is the table's code.
bool x_line(const Sjis& item) {
  const RecordLayout& reply = records::kDigitizerReply;
  return field_text(reply, reply["記号"], item) == reply.code;
}

// The value of a coordinate line by the reply's table: its number from column 3, read
// whole by the one number rule; a text that spells one number the rule does not take (an
// exponent, as the device's numbers have always been taken, or more whole digits than a
// field holds) is the number it spells. None when it is no number (the caller tells the
// line). One that no coordinate can hold is named in the report under `line`, and the
// point is not taken (figure_not_taken), as the readers leave such a point out.
std::optional<double> item_value(const Sjis& item, ReadReport& report, long line) {
  const RecordLayout& reply = records::kDigitizerReply;
  const Sjis field = field_text(reply, reply["座標"], item);
  const std::string_view text = sjis_trim_view(field);
  std::optional<double> v = field_number(text);
  if (!v && !text.empty() && text.find_first_not_of("0123456789+-.eE") == std::string_view::npos &&
      number_end(text, 0) == text.size())
    v = full_value_or_infinite(text);
  if (v && !usable_coordinate(*v)) return figure_not_taken(text, report, line);
  return v;
}

}  // namespace

// "N" goes back; "Y" (Enter) opens the port.
const Question kDigitizerReady = yes_or_no_question("読みとり機をつないでいますか。[Y,N]Y ", 153);
// The name of the next points read: Enter takes the name proposed, "Q" ends the reading.
const Question kDigitizerPointName{.label = "読取り自動点名[Q]=",
                                   .topic = 154,
                                   .prompt = prompt_text,
                                   .takes = Question::Takes::Text,
                                   .enter = Question::Enter::Default,
                                   .commands = {"Q"}};

[[noreturn]] void read_digitizer(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  PointTable& p = k.points;
  if (!ask_yes_or_no(k, kDigitizerReady)) go_to(Entry::FinishComputation);
  // With no port set the user is told so, and the transfer menu comes back.
  if (!instrument_port_ready(k)) go_to(Entry::RepeatLastProgram);
  begin_program(k);
  const int port = float_to_int16(k.settings.COX) - 1;
  pf.serial.set_speed(port, 1200);
  pf.files.open("COM" + std::to_string(port) + ":(f8n2X8)", FileMode::Append, kChannel);
  // The replies are counted as lines from the opening of the port: a point left out is
  // named by the line of its X.
  long received = 0;
  for (;;) {
    // The naming step: the first name and the start number of a series.
    next_point_name(k);
    Sjis pending = w.cur_name;
    const Answer name =
        ask_labelled(k, kDigitizerPointName, [&] { pf.print(kDigitizerPointName.label, pending); });
    if (name.is_command("Q")) {
      pf.files.close_all();
      go_to(Entry::FinishComputation);
    }
    // An answer of blanks names nothing: the proposed name is taken, as for Enter.
    if (name.is_value()) pending = name.name();
    ask_start_number(k);
    pf.print("読取り可能（EXIT=F0)", nl);
    for (;;) {
      Sjis item = pf.files.input_text_field(kChannel);
      ++received;
      // A line that has gone (the device unplugged) is reported, not read again and again.
      handle_com_failure(k);
      if (item == "F0") break;
      if (!x_line(item)) {
        pf.print(item, nl);
        continue;
      }
      const long x_at = received;
      Sjis y_item = pf.files.input_text_field(kChannel);
      ++received;
      handle_com_failure(k);
      const double i = w.point_index;
      if (i > p.point_capacity) {
        pf.files.close({kChannel});
        tell_table_full(k);
        go_to(Entry::FinishComputation);
      }
      ReadReport report;
      const std::optional<double> x = item_value(item, report, x_at);
      const std::optional<double> y = x ? item_value(y_item, report, x_at) : std::nullopt;
      // A reply the table cannot read, or a figure beyond a coordinate or the job's file:
      // it is shown, no point is stored for it, and the next point takes its name.
      const double xyz[3] = {x.value_or(0), y.value_or(0), 0};
      if (!y || !hold_read_figures(k, xyz, report, x_at)) {
        pf.color(2);
        for (const Sjis& note : report.notes) pf.print(note, nl);
        if (!y) pf.print(" 読めない応答なので、この点は読みませんでした: ", x ? y_item : item, nl);
        pf.color(7);
        continue;
      }
      store_read_point(k, *x, *y, pending);
      pf.print(print_using("#####  &        &X=#######.###  Y=#######.###",
                           {i, pending, p.point_x.at(i), p.point_y.at(i)}),
               nl);
      advance_read_point(k, pending);
    }
  }
}

}  // namespace kal
