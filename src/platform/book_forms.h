// The forms of the calculation books (levelling, area, route, traverse and the other
// computations' books in the results file): each line form is its picture, and the
// picture taken apart is the form's table (a record layout of fixed columns, registered
// for the walk of the record layouts). One writer places every field of a form:
// - a number that its picture cannot hold is written whole with the picture's decimals
//   (never marked "%", never cut), apart from a figure before it and from a field right
//   after it by a blank, the fields after it moved right, and named;
// - a name longer than its field is shortened before the character that would cross the
//   field's end, filled with blanks to the field's width, and said;
// - a figure or an angle given as text (a distance already formatted, "90-00-00") is
//   never shortened: written whole and named, as a number.
// A line whose every field fits is the picture's own print, byte for byte.
#pragma once
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "platform/number_text.h"
#include "platform/record_layout.h"

namespace kal {

// One field of a form as the user is told it: its name ("後視") and, for a text field,
// what it holds (a name or a note is shortened; a figure or an angle is not).
struct BookField {
  const char* label;
  FieldKind kind = FieldKind::Name;
};

class BookForm {
 public:
  // `fields`: one per field of the picture, in its order ("@" fields included).
  BookForm(const char* format, std::string_view picture, std::initializer_list<BookField> fields);
  BookForm(const BookForm&) = delete;
  BookForm& operator=(const BookForm&) = delete;

  // A field of the picture with the literal text after it.
  struct Piece {
    Sjis picture;     // the field's own picture ("###.###", "&      &", "@")
    Sjis after;       // the literal text after it, up to the next field
    long field = -1;  // its field in the table; -1 for "@" (a text written as it is)
    bool number = false;
  };

  const Sjis& picture() const { return picture_; }
  const RecordLayout& layout() const { return layout_; }
  const Sjis& lead() const { return lead_; }
  const std::vector<Piece>& pieces() const { return pieces_; }

 private:
  Sjis picture_;
  Sjis lead_;
  std::vector<Piece> pieces_;
  RecordLayout layout_;
};

// Every book form of the program.
std::vector<const BookForm*>& book_forms();

// A line of a form with the words for each field that did not fit.
struct BookLine {
  Sjis text;
  std::vector<Sjis> told;
};
// The items in the form's fields (items after the last field start the picture again, as
// a formatted print does). Errors as a formatted print's (a number at a text field: 13).
// `before`: the text the line is written on after, where it continues another's row.
BookLine book_form_line(const BookForm& form, std::span<const UsingItem> items, std::string_view before = {});

}  // namespace kal
