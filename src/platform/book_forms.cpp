#include "platform/book_forms.h"

#include <cmath>
#include <stdexcept>

namespace kal {

namespace {

bool at(std::string_view p, std::size_t i, char c) { return i < p.size() && p[i] == c; }

// The end of the numeric field that starts at i, and its decimals.
std::size_t number_field_end(std::string_view p, std::size_t i, int& decimals) {
  const bool plus = at(p, i, '+');
  if (plus) ++i;
  if (at(p, i, '*') && at(p, i + 1, '*')) {
    i += 2;
    if (at(p, i, '\\')) ++i;
  } else if (at(p, i, '\\') && at(p, i + 1, '\\')) {
    i += 2;
  }
  bool digit_seen = false;
  while (i < p.size() && (p[i] == '#' || (p[i] == ',' && digit_seen))) {
    digit_seen = true;
    ++i;
  }
  decimals = 0;
  if (at(p, i, '.')) {
    ++i;
    while (at(p, i, '#')) {
      ++decimals;
      ++i;
    }
  }
  if (p.substr(i, 4) == "^^^^") i += 4;
  if (!plus && (at(p, i, '-') || at(p, i, '+'))) ++i;
  return i;
}

}  // namespace

BookForm::BookForm(const char* format, std::string_view picture, std::initializer_list<BookField> fields)
    : picture_(picture), layout_{format, 0, {}} {
  const std::string_view p(picture_);
  std::size_t i = copy_picture_literal(p, 0, lead_);
  long column = static_cast<long>(lead_.size());
  auto label = fields.begin();
  while (i < p.size()) {
    if (label == fields.end())
      throw std::logic_error(Sjis("book form ") + format + ": a field without its name");
    Piece piece;
    std::size_t end = i + 1;
    LayoutField f{label->label, label->kind, column + 1};
    if (p[i] == '&') {
      while (end < p.size() && p[end] == ' ') ++end;
      if (end == p.size()) throw std::logic_error(Sjis("book form ") + format + ": an open text field");
      ++end;
      f.width = static_cast<long>(end - i);
      f.shortened = label->kind == FieldKind::Name || label->kind == FieldKind::Text;
    } else if (p[i] == '!') {
      f.width = 1;
      f.shortened = true;
    } else if (p[i] != '@') {
      int decimals = 0;
      end = number_field_end(p, i, decimals);
      piece.number = true;
      f.kind = FieldKind::Number;
      f.width = static_cast<long>(end - i);
      f.right = true;
      f.decimals = decimals;
    }
    piece.picture = Sjis(p.substr(i, end - i));
    if (p[i] != '@') {
      piece.field = static_cast<long>(layout_.fields.size());
      layout_.fields.push_back(f);
      column += f.width;
    }
    i = copy_picture_literal(p, end, piece.after);
    column += static_cast<long>(piece.after.size());
    pieces_.push_back(std::move(piece));
    ++label;
  }
  if (label != fields.end()) throw std::logic_error(Sjis("book form ") + format + ": more names than fields");
  layout_.length = column;
  book_forms().push_back(this);
  record_layouts().push_back(&layout_);
}

std::vector<const BookForm*>& book_forms() {
  static std::vector<const BookForm*> forms;
  return forms;
}

BookLine book_form_line(const BookForm& form, std::span<const UsingItem> items, std::string_view before) {
  BookLine out;
  const auto& pieces = form.pieces();
  std::size_t next = 0;
  for (const UsingItem& item : items) {
    if (next == 0) out.text += form.lead();
    const BookForm::Piece& piece = pieces[next];
    Sjis text;
    PictureFormat field(piece.picture);
    const bool held = field.append_item(text, item);
    if (piece.field >= 0) {
      const LayoutField& f = form.layout().fields[static_cast<std::size_t>(piece.field)];
      if (piece.number && !held) {
        out.told.push_back(FieldMisfit{&f, text, Misfit::TooLong}.message() + "（桁は切らずに書きました）");
        // The whole figure stands apart from its neighbours: a blank before it where the
        // text before (the form's, or the row it continues) ends in a figure, and one after
        // it where the next field follows at once.
        const std::string_view written = out.text.empty() ? before : std::string_view(out.text);
        const char last = written.empty() ? ' ' : written.back();
        if (text[0] != ' ' && ((last >= '0' && last <= '9') || last == '.')) text.insert(0, 1, ' ');
        if (piece.after.empty() && next + 1 < pieces.size()) text += ' ';
      } else if (!piece.number && static_cast<long>(item.text().size()) > f.width) {
        if (f.shortened) {
          out.told.push_back(shortened_message(f, item.text()));
        } else {
          text = item.text();
          out.told.push_back(FieldMisfit{&f, text, Misfit::TooLong}.message() + "（桁は切らずに書きました）");
        }
      }
    }
    out.text += text;
    out.text += piece.after;
    if (++next == pieces.size()) next = 0;
  }
  return out;
}

}  // namespace kal
