// Main-menu program 10, the electronic field book: its menu and its options.
#include <cmath>

#include "cogo/transform.h"
#include "console/prompt.h"
#include "console/question.h"
#include "fieldbook/fieldbook.h"
#include "frame/frame.h"
#include "frame/program_state.h"
#include "platform/number_text.h"
#include "results/finish.h"
#include "traverse/traverse.h"

namespace kal {

const std::vector<FieldBookMenuItem>& field_book_menu_returning_items() {
  static const std::vector<FieldBookMenuItem> items = {
      {6, field_book_file_menu},
      {7, sd_conversion_menu},
      {8, field_book_options},
  };
  return items;
}

// The field book's menu: a number that rounds to 0 or past the last item ends the
// calculation, as Enter and Q do; a negative number or a word is asked again.
const Question kFieldBookMenu{.label = " 6:野帳ﾌｧｲﾙ  7:SD変換  8:ｵﾌﾟｼｮﾝ    9:追加入力 ",
                              .topic = 219,
                              .prompt = prompt_number,
                              .low = 0,
                              .enter = Question::Enter::Leaves,
                              .commands = {"Q"}};

[[noreturn]] void field_book_menu(Kalvori& k) {
  Work& w = k.work;
  FieldBookState& fb = k.fieldbook;
  for (;;) {
    // Every pass of the menu starts a calculation as the program's start does: a number
    // typed at an item that came back here (1.1 at the SD conversions) chooses nothing
    // for the next one.
    reset_working_variables(k);
    begin_program(k);
    w.target_height = fb.field_book_instrument_height;
    w.distance_mode = 0;
    w.return_menu_selector = 4;
    fb.field_book_line_kind = "9";
    fb.field_book_point_info = "8";
    k.pf.color(5);
    k.pf.print(" トランシット＆レベル電子野帳", nl);
    k.pf.color(7);
    const Answer item = ask_labelled(k, kFieldBookMenu, [&] {
      k.pf.print(" 1:ﾃﾞｰﾀｸﾘｱ   2:計算    3:ﾃﾞｰﾀ入力  4:ﾅﾏﾃﾞｰﾀ    5:ﾅﾏﾌﾟﾘﾝﾄ", nl);
      k.pf.print(kFieldBookMenu.label);
    });
    if (item.leaves()) finish_computation(k);
    const double choice = menu_number(std::round(item.value));
    bool came_back = false;
    for (const FieldBookMenuItem& item : field_book_menu_returning_items()) {
      if (item.number != choice) continue;
      item.run(k);
      came_back = true;
    }
    if (came_back) continue;
    switch (choice > 9 ? 0 : static_cast<int>(choice)) {
      case 1:
        ask_clear_field_book(k);
        return_to_calling_menu(k);
      case 2:
        field_book_calculation(k);
      case 3:
        field_book_data_input(k);
      case 4:
        browse_raw_data(k);
        return_to_calling_menu(k);
      case 5:
        print_raw_data(k);
      case 9:
        field_book_input_loop(k);
      default:
        finish_computation(k);
    }
  }
}

// The field book's options: only the values offered; Enter keeps each.
const Question kRadialRegistration{.label = "ﾎｳｼｬﾃﾞ-ﾀﾞﾄｳﾛｸ [0,1] ZJ=",
                                   .topic = 217,
                                   .prompt = prompt_text,
                                   .takes = Question::Takes::Choice,
                                   .enter = Question::Enter::Default,
                                   .choices = {0, 1}};
const Question kNoteLevel{.label = "Y ﾊﾟﾗﾒ-ﾀ  [0,1,2,3] ZN=",
                          .topic = 218,
                          .prompt = prompt_text,
                          .takes = Question::Takes::Choice,
                          .enter = Question::Enter::Default,
                          .choices = {0, 1, 2, 3}};

void field_book_options(Kalvori& k) {
  Work& w = k.work;
  FieldBookState& fb = k.fieldbook;
  const Answer zj = ask_labelled(k, kRadialRegistration,
                                 [&] { k.pf.print("ﾎｳｼｬﾃﾞ-ﾀﾞﾄｳﾛｸ [0,1] ZJ=" + number_to_string(w.ZJ)); });
  if (zj.is_value()) w.ZJ = zj.value;
  const Answer zn =
      ask_labelled(k, kNoteLevel, [&] { k.pf.print("Y ﾊﾟﾗﾒ-ﾀ  [0,1,2,3] ZN=" + number_to_string(fb.ZN)); });
  if (zn.is_value()) fb.ZN = zn.value;
}

}  // namespace kal
