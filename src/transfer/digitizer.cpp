#include "transfer/digitizer.h"

#include <string>

#include "console/prompt.h"
#include "console/question.h"
#include "frame/frame.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "points/auto_names.h"
#include "points/point_file.h"
#include "points/point_table.h"
#include "transfer/com_port.h"
#include "transfer/read_points.h"
#include "traverse/traverse.h"

namespace kal {

namespace {

constexpr int kChannel = 1;

// The value of a coordinate item: the number at the start of its bytes 3 to 15. One that
// no coordinate can hold is named and taken as 0, as the readers take it.
double item_value(Kalvori& k, const Sjis& item, int axis) {
  const std::string_view text = mid_view(item, 3, 13);
  const double v = full_value(text);
  // A figure the job's file could not hold is taken so too.
  if (usable_coordinate(v) && job_file_holds(k, axis, v)) return v;
  k.pf.print(" ", kTooLargeNote, Sjis(sjis_trim_view(text)), nl);
  return 0;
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
      // A line that has gone (the device unplugged) is reported, not read again and again.
      handle_com_failure(k);
      if (item == "F0") break;
      if (item.empty() || item[0] != 'X') {
        pf.print(item, nl);
        continue;
      }
      Sjis y_item = pf.files.input_text_field(kChannel);
      handle_com_failure(k);
      const double i = w.point_index;
      if (i > p.point_capacity) {
        pf.files.close({kChannel});
        tell_table_full(k);
        go_to(Entry::FinishComputation);
      }
      const double x = item_value(k, item, 0);
      store_read_point(k, x, item_value(k, y_item, 1), pending);
      pf.print(print_using("#####  &        &X=#######.###  Y=#######.###",
                           {i, pending, p.point_x.at(i), p.point_y.at(i)}),
               nl);
      advance_read_point(k, pending);
    }
  }
}

}  // namespace kal
