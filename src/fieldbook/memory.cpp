// The field-book memory: clearing it, with or without asking.
#include "console/prompt.h"
#include "fieldbook/fieldbook.h"
#include "frame/frame.h"
#include "results/finish.h"

namespace kal {

void clear_field_book(Kalvori& k) {
  k.fieldbook.field_book_point_total = 0;
  k.work.field_book_count = 0;
  k.fieldbook.field_book_records.redim(k.points.point_capacity);
  k.fieldbook.field_book_notes.redim(k.points.point_capacity);
}

void ask_clear_field_book(Kalvori& k) {
  Work& w = k.work;
  k.pf.print("野帳メモリーをクリアします[Y,N]Y ");
  w.help_topic = 17;
  prompt_text(k);
  if (sjis_upper(w.input_text) == "N") return;
  clear_field_book(k);
  reset_results_file(k);
  play_sound(k, "recycle.wav");
}

}  // namespace kal
