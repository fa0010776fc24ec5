#include "transfer/com_port.h"

#include <cmath>

#include "console/prompt.h"
#include "console/question.h"
#include "frame/frame.h"
#include "platform/number_text.h"
#include "points/point_table.h"
#include "results/results.h"
#include "traverse/traverse.h"

namespace kal {

namespace {
constexpr int kTransferProgram = 8;  // the transfer program of the main menu

// The line speed: Enter is 9600.
const Question kLineSpeed{.label = "ｽﾋﾟ-ﾄﾞ [300,600,1200,2400,4800,9600]",
                          .topic = 150,
                          .prompt = prompt_text,
                          .low = 1,
                          .high = 1e7,
                          .enter = Question::Enter::Default};
// "N" goes back to the transfer menu; "Y" (Enter) opens the port.
const Question kOpenPort = yes_or_no_question("OK=[Y,N]Y ");
// The table is full: any answer goes on.
const Question kTableFull{.label = " 受け取った点は登録しました [Enter] ",
                          .prompt = prompt_text,
                          .takes = Question::Takes::Text,
                          .enter = Question::Enter::Default};
}  // namespace

void open_com_port(Kalvori& k) {
  Work& w = k.work;
  double& line_speed = w.drawing_scale;
  line_speed = 9600;
  const Answer speed = ask_labelled(
      k, kLineSpeed, [&] { k.pf.print("ｽﾋﾟ-ﾄﾞ [300,600,1200,2400,4800,9600]", line_speed, " "); });
  line_speed = speed.is_value() ? speed.value : 9600;
  if (!ask_yes_or_no(k, kOpenPort)) go_to(Entry::Program, kTransferProgram);
  // With no port set the user is told so, and the transfer menu comes back.
  if (!instrument_port_ready(k)) go_to(Entry::RepeatLastProgram);
  int port = float_to_int16(k.settings.COX) - 1;
  // Halves away from zero: 9600.5 runs at 9601.
  k.pf.serial.set_speed(port, static_cast<long>(std::round(line_speed)));
  // A failure left over from an earlier opening (a time-out after the end of a SIMA
  // receive) must not end the next receive at its first line.
  k.pf.rt.com_failed = 0;
  k.pf.files.open("COM" + std::to_string(port) + ":(F8N1X8,RB4096,RD15000)", FileMode::Append, 1);
}

void handle_com_failure(Kalvori& k) {
  Platform& pf = k.pf;
  if (pf.rt.com_failed != 1) return;
  play_sound(k, "chord.wav");
  pf.color(6);
  pf.print(nl, "  通信に失敗しました", nl);
  pf.pause(200);
  play_sound(k, "ding.wav");
  pf.color(7);
  pf.files.close({1});
  pf.rt.com_failed = 0;
  pf.rt.arm(ErrorHandler::Main);
  // The points a receive stored before its line failed stay: the count takes them in, so
  // that the status line and a point list up to the end ("1-") reach them.
  recount_points(k);
  go_to(Entry::RepeatLastProgram);
}

[[noreturn]] void two_item_menu(Kalvori& k, const Question& menu, void (*first)(Kalvori&),
                                void (*second)(Kalvori&)) {
  const Answer a = ask(k, menu);
  const int choice = a.is_value() ? menu_number(float_to_int16(a.value)) : 0;
  if (choice == 1) first(k);
  if (choice == 2) second(k);
  go_to(Entry::RepeatLastProgram);
}

void tell_table_full(Kalvori& k) {
  tell_point_table_full(k, "受信");
  ask(k, kTableFull);
}

[[noreturn]] void end_receive_at_capacity(Kalvori& k) {
  k.pf.files.close({1});
  tell_table_full(k);
  // A start number beyond the table stored nothing: the count is what the table holds.
  if (k.work.point_index - 1 > k.points.point_capacity) recount_points(k);
  else set_point_count(k, k.work.point_index - 1);
  after_point_file_read(k);
}

}  // namespace kal
