// The record layouts: every field of every table written and read back with the values
// that break hand-placed fields, and the one number rule of the readers.
#include "platform/record_layout.h"

#include <gtest/gtest.h>

#include "platform/record_tables.h"

namespace kal {
namespace {

// A value each field holds whatever its kind: a digit for numbers, a letter else.
Sjis plain_value(const LayoutField& f) {
  return f.kind == FieldKind::Number || f.kind == FieldKind::Angle ? "1" : "A";
}

struct Hard {
  const char* what;
  Sjis value;
};

// The values that break a hand-placed field of `f`.
std::vector<Hard> hard_values(const RecordLayout& l, const LayoutField& f) {
  const bool number = f.kind == FieldKind::Number || f.kind == FieldKind::Angle;
  const auto room = static_cast<std::size_t>(f.bytes());
  std::vector<Hard> v;
  if (room > 0) {
    v.push_back({"one byte too long", Sjis(room + 1, number ? '9' : 'X')});
    v.push_back({"the widest value", Sjis(room, number ? '9' : 'X')});
    if (!number) v.push_back({"a double-byte character across the end", Sjis(room - 1, 'X') + "\x8F\x49"});
  }
  if (f.grows) v.push_back({"a blank inside a value past its columns", Sjis(f.width, 'X') + " X"});
  if (!l.fixed()) v.push_back({"the delimiter inside", number ? Sjis("1") + l.delimiter + "5" : Sjis("A,B")});
  v.push_back({"a quote inside", "A\"B"});
  v.push_back({"a quote first", "\"AB"});
  v.push_back({"a line end inside", "A\r\nB"});
  if (number) {
    v.push_back({"a number without its decimal point", "10"});
    v.push_back({"an exponent", "1e1"});
    v.push_back({"a negative", "-1.5"});
  }
  return v;
}

TEST(RecordLayouts, EveryFieldGivesItsValueBackOrNamesTheRefusal) {
  ASSERT_GE(record_layouts().size(), 9u);
  for (const RecordLayout* l : record_layouts()) {
    SCOPED_TRACE(l->format);
    ASSERT_FALSE(l->fields.empty());
    for (std::size_t i = 0; i < l->fields.size(); ++i) {
      const LayoutField& f = l->fields[i];
      SCOPED_TRACE(f.label);
      for (const Hard& h : hard_values(*l, f)) {
        SCOPED_TRACE(h.what);
        std::vector<Sjis> values;
        for (const LayoutField& g : l->fields) values.push_back(plain_value(g));
        values[i] = h.value;
        Sjis line = "untouched";
        const std::optional<FieldMisfit> misfit = write_record(*l, values, line);
        if (misfit) {
          // Refused: the refusal names the field and the value, and nothing is written.
          EXPECT_EQ(misfit->field, &f);
          EXPECT_EQ(line, "untouched");
          const Sjis words = misfit->message();
          EXPECT_NE(words.find(f.label), Sjis::npos) << words;
          EXPECT_NE(words.find(h.value), Sjis::npos) << words;
          continue;
        }
        // Written: no byte of control but the delimiter of a record of lines, every field
        // back in its place.
        // (A format of spreadsheet cells writes a cell of several lines in its quotes.)
        for (char c : line)
          if (c != l->delimiter && !(l->cells_of_lines && (c == '\r' || c == '\n')))
            EXPECT_GE(static_cast<unsigned char>(c), 0x20u) << line;
        if (l->fixed() && l->length > 0) EXPECT_EQ(static_cast<long>(line.size()), l->length) << line;
        const std::vector<Sjis> back = read_record(*l, line);
        for (std::size_t j = 0; j < l->fields.size(); ++j) {
          if (j == i && shortens(f, h.value)) {
            // Shortened where the format allows it: the value's beginning, cut at a
            // character boundary, never half a character.
            const Sjis cut = fitted_value(f, h.value);
            EXPECT_EQ(back[j], sjis_trim(cut)) << line;
            EXPECT_EQ(h.value.compare(0, cut.size(), cut), 0);
            EXPECT_FALSE(is_trail_position(h.value, cut.size())) << line;
            continue;
          }
          EXPECT_EQ(back[j], j == i ? h.value : values[j]) << l->fields[j].label << " in " << line;
        }
        if (f.kind == FieldKind::Number || f.kind == FieldKind::Angle)
          EXPECT_EQ(field_number(back[i]), field_number(h.value));
      }
    }
  }
}

// A number another program wrote with an exponent, as the plain decimal of its value.
TEST(RecordLayouts, AnExponentIsThePlainDecimalItSpells) {
  const std::pair<const char*, std::optional<Sjis>> cases[] = {
      {"1e1", Sjis("10")},    {" -2.5E-3 ", Sjis("-0.0025")}, {"+1E+2", Sjis("100")},
      {"10", std::nullopt},   {"1e", std::nullopt},           {"e1", std::nullopt},
      {"1e1x", std::nullopt}, {"1.2.3e1", std::nullopt},      {"1e99999", std::nullopt},
      {"1e400", std::nullopt}};
  for (const auto& [text, plain] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(exponent_as_plain_decimal(text), plain);
  }
}

TEST(RecordLayouts, FieldsStayInsideTheirRecord) {
  for (const RecordLayout* l : record_layouts()) {
    SCOPED_TRACE(l->format);
    long end = 0, slot = 0;
    for (const LayoutField& f : l->fields) {
      SCOPED_TRACE(f.label);
      // In order, never overlapping, each field where the one before it ends or later.
      EXPECT_GT(f.place, l->fixed() ? end : slot);
      if (l->fixed()) {
        // Only the last field of a record of no set length runs to the line end.
        if (&f != &l->fields.back() || l->length > 0) EXPECT_GT(f.width, 0);
        // A field that runs on past its columns is told by the blank column after them,
        // in a record that is not filled out to a set length.
        if (f.grows) {
          EXPECT_EQ(l->length, 0);
          EXPECT_NE(&f, &l->fields.back());
          if (&f != &l->fields.back()) EXPECT_GT((&f + 1)->place, f.place + f.width);
        } else {
          EXPECT_LE(f.bytes(), f.width);
        }
        end = f.place + f.width - 1;
      } else {
        slot = f.place;
      }
    }
    if (l->fixed() && l->length > 0) EXPECT_LE(end, l->length);
  }
}

TEST(RecordLayouts, NumbersReadByOneRule) {
  struct Case {
    const char* text;
    std::optional<double> value;
  };
  const Case cases[] = {
      {"10", 10.0},
      {"   10   ", 10.0},
      {"10.", 10.0},
      {".5", 0.5},
      {"-1.5", -1.5},
      {"90", 90.0},
      {"", 0.0},
      {"   ", 0.0},
      {"0.000", 0.0},
      {"12345.6789", 12345.6789},
      {"1e1", std::nullopt},
      {"1E+38", std::nullopt},
      {"1D2", std::nullopt},
      {"1.2.3", std::nullopt},
      {"-", std::nullopt},
      {".", std::nullopt},
      {"Z", std::nullopt},
      {"1 2", std::nullopt},
      {"&H10", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(field_number(c.text), c.value);
  }
  // Every digit of a short text is kept (no single-precision value of it).
  EXPECT_EQ(field_number("0.3"), 0.3);
  EXPECT_EQ(field_number("2345.678"), 2345.678);
}

TEST(RecordLayouts, RouteLabelNeverSplitsACharacter) {
  struct Case {
    const char* name;
    const char* label;
    bool shortened;
  };
  const Case cases[] = {
      {"P1", "$ P1        ", false},
      {"ABCDEFGHIJ", "$ ABCDEFGHIJ", false},
      {"ABCDEFGHIJK", "$ ABCDEFGHIJ", true},
      // A終点ポイント: the tenth byte is the first of ン.
      {"A終点ポイント", "$ A終点ポイ ", true},
      {"終点ポイント", "$ 終点ポイン", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool shortened = !c.shortened;
    EXPECT_EQ(records::route_label(c.name, &shortened), c.label);
    EXPECT_EQ(shortened, c.shortened);
  }
}

}  // namespace
}  // namespace kal
