#include "transfer/transfer_menu.h"

#include "console/prompt.h"
#include "console/question.h"
#include "fieldbook/fieldbook.h"
#include "frame/frame.h"
#include "platform/number_text.h"
#include "transfer/bitmap_points.h"
#include "transfer/coordinate_transfer.h"
#include "transfer/digitizer.h"
#include "transfer/dxf_import.h"
#include "transfer/program_transfer.h"
#include "transfer/sd_transfer.h"
#include "transfer/sima_transfer.h"

namespace kal {

namespace {

// The transfer menu: Enter, 0 or a number past the items leaves the transfer program.
const Question kTransferMenu{.label = " 6:SD通信  7:デジ読取  8:BMP読取   9:DXF読込  10:BAS通信",
                             .topic = 148,
                             .prompt = prompt_number,
                             .low = 0,
                             .high = kMenuAnswerCeiling,
                             .enter = Question::Enter::Leaves};

}  // namespace

[[noreturn]] void transfer_menu(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  w.menu_k = 0;
  begin_program(k);
  for (;;) {
    const Answer transfer_menu_answer = ask_labelled(k, kTransferMenu, [&] {
      pf.print(" 1:名処理  2:座標通信  3:SIMA通信  4:野帳ﾌｧｲﾙ  5:野帳通信", nl);
      pf.print(kTransferMenu.label);
    });
    w.menu_k = transfer_menu_answer.value;
    switch (menu_number(float_to_int16(w.menu_k))) {
      case 1:
        after_point_file_read(k);
      case 2:
        coordinate_comm_menu(k);
      case 3:
        sima_comm_menu(k);
      case 4:
        transfer_field_book_file(k);
      case 5:
        field_book_communication(k);
      case 6:
        sd_comm_menu(k);
      case 7:
        read_digitizer(k);
      case 8:
        read_bmp_points(k);
      case 9:
        read_dxf_file(k);
      case 10:
        bas_comm_menu(k);
      default:
        go_to(Entry::FinishComputation);
    }
  }
}

[[noreturn]] void transfer_field_book_file(Kalvori& k) {
  field_book_file_menu(k);
  transfer_menu(k);
}

}  // namespace kal
