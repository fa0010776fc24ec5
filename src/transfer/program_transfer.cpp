#include "transfer/program_transfer.h"

#include <vector>

#include "console/prompt.h"
#include "console/question.h"
#include "frame/frame.h"
#include "frame/help.h"
#include "platform/errors.h"
#include "platform/number_text.h"
#include "points/file_dialogs.h"
#include "transfer/com_port.h"

namespace kal {

namespace {

constexpr int kPort = 1;
constexpr int kFile = 2;
const Sjis kEndLine(1, '\x1a');

}  // namespace

// The program-file menu: Enter, 0 or a number past the items goes back to the transfer menu.
const Question kProgramCommMenu{.label = " 1:ﾌﾟﾛｸﾞﾗﾑ受信  2:ﾌﾟﾛｸﾞﾗﾑ送信 ",
                                .topic = 375,
                                .prompt = prompt_number,
                                .low = 0,
                                .high = kMenuAnswerCeiling,
                                .enter = Question::Enter::Leaves};

[[noreturn]] void bas_comm_menu(Kalvori& k) {
  two_item_menu(k, kProgramCommMenu, receive_bas_program, send_bas_program);
}

[[noreturn]] void receive_bas_program(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  const Sjis kept_kind = w.file_extension;
  w.read_line.clear();
  w.file_extension = ".BAS";
  choose_save_file(k, WriteRoad::ProgramReceive);
  pf.files.close({kPort});
  if (w.file_path.empty()) {
    w.file_extension = kept_kind;
    go_to(Entry::RepeatLastProgram);
  }
  open_com_port(k);
  pf.print("ｼﾞｭｼﾝOK", nl);
  w.help_topic = 213;
  show_help(k);
  pf.files.recreate(w.file_path, kFile);
  // The end line itself is written before the receive ends.
  try {
    while (w.read_line != kEndLine) {
      Sjis line = pf.files.line_input(kPort);
      // The lines received before a failure stay in the file.
      if (pf.rt.com_failed == 1) pf.files.close({kFile});
      handle_com_failure(k);
      w.read_line = line;
      pf.fprint(kFile, w.read_line, nl);
      pf.print(w.read_line, nl);
    }
  } catch (...) {
    // So do those received before the receive is broken off: the file is written beside
    // the old one, which it takes the place of only when closed.
    pf.files.close({kFile});
    throw;
  }
  w.file_extension = kept_kind;
  pf.files.close({kPort, kFile});
  go_to(Entry::RepeatLastProgram);
}

[[noreturn]] void send_bas_program(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  const Sjis kept_kind = w.file_extension;
  w.file_extension = ".BAS";
  choose_file_to_use(k);
  if (w.file_path.empty()) {
    w.file_extension = kept_kind;
    go_to(Entry::RepeatLastProgram);
  }
  // The whole file is read before anything is sent.
  const auto room = static_cast<std::size_t>(k.points.point_capacity) + 1;
  std::vector<Sjis> lines;
  pf.files.open(w.file_path, FileMode::Input, kFile);
  while (!pf.files.eof(kFile)) {
    if (lines.size() >= room) throw_error(9);
    lines.push_back(pf.files.line_input(kFile));
  }
  w.file_extension = kept_kind;
  pf.files.close({kFile});
  open_com_port(k);
  for (const Sjis& line : lines) {
    pf.print(line, nl);
    pf.pause(1);
    pf.fprint(kPort, line, nl);
  }
  pf.fprint(kPort, kEndLine, nl);
  // Only the port is closed: the results file stays open for the program.
  pf.files.close({kPort});
  go_to(Entry::RepeatLastProgram);
}

}  // namespace kal
