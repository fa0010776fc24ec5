// The field-book memory: clearing it, with or without asking.
#include "console/prompt.h"
#include "console/question.h"
#include "fieldbook/fieldbook.h"
#include "frame/frame.h"
#include "platform/digest.h"
#include "results/finish.h"

namespace kal {

// The one writer of the field-book memory.
struct FieldBookWrites {
  static Table<Sjis>& column(RecordTable<Sjis, FieldBookWrites>& t) { return t.table_; }
  static double& count(RecordCount<FieldBookWrites>& c) { return c.value_; }
};

void set_field_book_record(FieldBookState& fb, double i, std::string_view record, RecordLoc loc) {
  FieldBookWrites::column(fb.field_book_records).at(i, loc) = record;
}
void set_field_book_note(FieldBookState& fb, double i, std::string_view note, RecordLoc loc) {
  FieldBookWrites::column(fb.field_book_notes).at(i, loc) = note;
}
void set_field_book_count(Work& w, double n) { FieldBookWrites::count(w.field_book_count) = n; }
void empty_field_book(FieldBookState& fb, long bound) {
  FieldBookWrites::column(fb.field_book_records).redim(bound);
  FieldBookWrites::column(fb.field_book_notes).redim(bound);
}

void clear_field_book(Kalvori& k) {
  k.fieldbook.field_book_point_total = 0;
  set_field_book_count(k.work, 0);
  empty_field_book(k.fieldbook, k.points.point_capacity);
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
