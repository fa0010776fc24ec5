#include "transfer/com_port.h"

#include <cmath>

#include "console/prompt.h"
#include "frame/frame.h"
#include "platform/number_text.h"

namespace kal {

namespace {
constexpr int kTransferProgram = 8;  // the transfer program of the main menu
}

void open_com_port(Kalvori& k) {
  Work& w = k.work;
  double& line_speed = w.drawing_scale;
  line_speed = 9600;
  k.pf.print("ｽﾋﾟ-ﾄﾞ [300,600,1200,2400,4800,9600]", line_speed, " ");
  w.help_topic = 150;
  prompt_text(k);
  line_speed = w.input_text.empty() ? 9600 : w.input_value;
  k.pf.print("OK=[Y,N]Y ");
  w.help_topic = 17;
  prompt_text(k);
  if (sjis_upper(w.input_text) == "N") go_to(Entry::Program, kTransferProgram);
  int port = float_to_int16(k.settings.COX) - 1;
  // Halves away from zero: 9600.5 runs at 9601.
  k.pf.serial.set_speed(port, static_cast<long>(std::round(line_speed)));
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
  go_to(Entry::RepeatLastProgram);
}

}  // namespace kal
