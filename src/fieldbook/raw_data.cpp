// The raw data of the field book: the record-by-record browse and the print-out to the
// results file.
#include "fieldbook/fieldbook.h"
#include "frame/frame.h"
#include "frame/help.h"
#include "platform/book_forms.h"
#include "platform/number_text.h"
#include "platform/record_tables.h"
#include "points/auto_names.h"
#include "points/point_table.h"
#include "results/finish.h"

namespace kal {

Sjis compose_raw_line(const Kalvori& k) {
  double i = k.work.field_book_index;
  return k.fieldbook.field_book_records.at(i) + "    " + k.fieldbook.field_book_notes.at(i);
}

namespace {

// The book's line of a record: its number in 7 columns, then the record and its note as
// they are.
const BookForm kRawLine{"野帳 生データ", "&     &@", {{"番号", FieldKind::Code}, {"記録", FieldKind::Text}}};

}  // namespace

Sjis raw_print_line(const Kalvori& k, double i) {
  const Sjis record = k.fieldbook.field_book_records.at(i) + "    " + k.fieldbook.field_book_notes.at(i);
  // (A record's number has at most six digits: it always fits.)
  const UsingItem items[] = {number_to_string(i), record};
  return book_form_line(kRawLine, items).text;
}

namespace {

// The next key; asks every 10 ms and brings the main window to the front meanwhile.
int wait_key(Kalvori& k) {
  for (;;) {
    k.pf.pause(1);
    int key = k.pf.read_key();
    if (key < 0) k.pf.be.idle_pass();
    k.pf.be.activate(Win::Main);
    k.pf.safe_point();
    if (key >= 0) return key;
  }
}

}  // namespace

int browse_field_book(Kalvori& k) {
  Work& w = k.work;
  w.help_topic = 22;
  show_help(k);
  // The browse stops at the last element of the table instead of failing past it.
  const double last = static_cast<double>(k.fieldbook.field_book_records.bound());
  if (w.field_book_index > last) w.field_book_index = last;
  for (;;) {
    const Sjis raw = compose_raw_line(k);
    k.pf.print(print_using("##### ", {w.field_book_index}), raw, nl);
    if (!raw.empty() && raw[0] == '*') play_sound(k, "ding.wav");
    const int key = wait_key(k);
    if (key == '+' || key == 31) {
      k.pf.color(7);
      if (w.field_book_index < last) w.field_book_index += 1;
    } else if (key == '-' || key == 30) {
      k.pf.color(2);
      if (w.field_book_index > 0) w.field_book_index -= 1;
    } else if (key == 13 || key == '=') {
      k.pf.color(7);
      return key;
    }
  }
}

int browse_raw_data(Kalvori& k) {
  k.work.field_book_index = 1;
  return browse_field_book(k);
}

namespace {

// The name field of the records being entered: a levelling sight's or a traverse sight's,
// told by the column the entry set.
const LayoutField& entered_name_field(const Kalvori& k) {
  const LayoutField& level = records::kBookLevelSight["点名"];
  return k.fieldbook.field_book_name_column == level.place ? level : records::kBookObservation["点名"];
}

// The name of a record at the name column, as the next automatic name's base.
void continue_names_after(Kalvori& k, double index) {
  k.work.cur_name = field_columns(entered_name_field(k), k.fieldbook.field_book_records.at(index));
  split_point_name(k);
  next_point_name(k);
}

}  // namespace

void find_record_by_name(Kalvori& k) {
  Work& w = k.work;
  const Sjis typed = left(w.field_command, static_cast<long>(w.field_command.size()) - 1);
  const long column = entered_name_field(k).place;
  for (double i = w.field_book_count; i >= 1; --i) {
    if (mid(k.fieldbook.field_book_records.at(i), column, static_cast<long>(typed.size())) == typed) {
      continue_names_after(k, i);
      return;
    }
  }
  k.pf.print("ｱﾘﾏｾﾝ", nl);
  play_sound(k, "chord.wav");
}

void list_field_book(Kalvori& k) {
  Work& w = k.work;
  w.field_book_index = w.field_book_count;
  if (browse_field_book(k) == '=') {
    continue_names_after(k, w.field_book_index);
  } else {
    next_point_name(k);
  }
}

void print_raw_data(Kalvori& k) {
  Work& w = k.work;
  w.report_title = "ﾅﾏﾃﾞｰﾀ";
  for (w.field_book_index = 0; w.field_book_index <= w.field_book_count; w.field_book_index += 1)
    k.pf.fprint(5, raw_print_line(k, w.field_book_index), nl);
  finish_computation(k);
}

}  // namespace kal
