// The field-book memory: clearing it, with or without asking.
#include "console/prompt.h"
#include "console/question.h"
#include "fieldbook/fieldbook.h"
#include "frame/frame.h"
#include "platform/digest.h"
#include "results/finish.h"

namespace kal {

void clear_field_book(Kalvori& k) {
  k.fieldbook.field_book_point_total = 0;
  k.work.field_book_count = 0;
  k.fieldbook.field_book_records.redim(k.points.point_capacity);
  k.fieldbook.field_book_notes.redim(k.points.point_capacity);
}

namespace {

// The records and notes of the memory, element 0 included, as one digest.
std::string memory_digest(const Kalvori& k) {
  const FieldBookState& fb = k.fieldbook;
  ContentDigest d;
  const double count = k.work.field_book_count;
  d.add(std::to_string(static_cast<long>(count)));
  for (double i = 0; i <= count; ++i) {
    d.add("\n");
    d.add(fb.field_book_records.at(i));
    d.add("\t");
    d.add(fb.field_book_notes.at(i));
  }
  return d.hex();
}

// Whether the records of the memory go: Y or Enter clears it, N keeps it.
const Question kClearMemory = yes_or_no_question("野帳メモリーをクリアします[Y,N]Y ");

bool clear_asked(Kalvori& k) { return ask_yes_or_no(k, kClearMemory); }

}  // namespace

void mark_field_book_saved(Kalvori& k) { k.fieldbook.kept_digest = memory_digest(k); }

bool may_replace_field_book(Kalvori& k) {
  if (k.work.field_book_count <= 0 || memory_digest(k) == k.fieldbook.kept_digest) return true;
  return clear_asked(k);
}

void ask_clear_field_book(Kalvori& k) {
  if (!clear_asked(k)) return;
  clear_field_book(k);
  reset_results_file(k);
  play_sound(k, "recycle.wav");
}

}  // namespace kal
