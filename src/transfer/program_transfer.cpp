#include "transfer/program_transfer.h"

#include <vector>

#include "console/prompt.h"
#include "console/question.h"
#include "frame/frame.h"
#include "frame/help.h"
#include "platform/errors.h"
#include "platform/number_text.h"
#include "platform/record_tables.h"
#include "points/file_dialogs.h"
#include "transfer/com_port.h"

namespace kal {

namespace {

constexpr int kPort = 1;
constexpr int kFile = 2;

// A line of the program by its table; one the table cannot hold (a control byte in it) is
// sent as it stands, as it always was.
Sjis program_line(const Sjis& text) {
  Sjis line;
  const std::vector<Sjis> values{text};
  if (write_record(records::kProgramLine, values, line)) return text;
  return line;
}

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
  pf.files.recreate(w.file_path, kFile, WritePurpose::UserOutput);
  // The end line itself is written before the receive ends.
  try {
    // Every line is kept as received, up to the end line: its code alone, nothing before
    // or after it (a line of byte 26 and a blank is program text).
    const Sjis end_line = code_record(records::kProgramEnd);
    do {
      Sjis line = pf.files.line_input(kPort);
      // The lines received before a failure stay in the file.
      if (pf.rt.com_failed == 1) pf.files.close({kFile});
      handle_com_failure(k);
      w.read_line = field_columns(records::kProgramLine["行"], line);
      pf.fprint(kFile, w.read_line, nl);
      pf.print(w.read_line, nl);
    } while (w.read_line != end_line);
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
    pf.fprint(kPort, program_line(line), nl);
  }
  pf.fprint(kPort, code_record(records::kProgramEnd), nl);
  // Only the port is closed: the results file stays open for the program.
  pf.files.close({kPort});
  go_to(Entry::RepeatLastProgram);
}

}  // namespace kal
