#!/usr/bin/env python3
"""Fails when a source reads a number from text by a rule of its own.

A field of a file, a device's reply or a record is read as a number in one place: the
record layouts' one rule, field_number (src/platform/record_layout.h), which takes the
field whole (blanks about it aside) and refuses what is no plain decimal, so that the
reader tells the line. Any other reading takes what stands at the field's start and
drops the rest without a word: "5O.000" (a letter O typed for a zero) is 5 m, "1E20" of
an instrument 1 mm, a station "1003=" read by its last four characters station 3.

WHAT IS A READING OF ITS OWN:
  a leading-digit reader   a call of the C and C++ library's (atof, atoi, atol, strtod,
                           strtol, stod, stoi, stol, sscanf, from_chars, ...) or of the
                           program's own VAL-like helpers, which give the number a text
                           begins with (string_to_number, value_or_zero, full_value,
                           full_value_or_infinite, leading_full_value, point_text_value,
                           answer_number, typed_answer_number, typed_text_value,
                           full_digits_value, leading_plain_decimal) or where it ends
                           (number_end, decimal_mantissa_end);
  a hand loop over digits  a byte compared with a digit ('0' <= c, c <= '9'), a digit's
                           value taken (c - '0'), isdigit;
  a tail cut read          any number reader, field_number among them, fed a piece cut
                           from the end of a text (right(...), a position from size() or
                           length(), rfind, back()).

ALLOWED names each such reading by its source and as it is written there (the call with
its arguments, or for a digit test the line, blanks run together), with its reason. A new
reading is none of these until it is named there; a reading named there that the source
no longer holds is reported too, so that the list stays the list of what there is.
ALLOWED_SOURCES names the sources that are the number text itself.

Usage: scripts/check-number-reads.py [SOURCE_DIR]   (default: src)
"""
import pathlib
import re
import sys

ALLOWED_SOURCES = {
    "platform/number_text.cpp": "the number text module: VAL, the plain decimal and the figures it writes",
    "platform/number_text.h": "declares the number text module",
    "platform/fixed_point_text.h": "the fixed-point figures the formatter writes, digit by digit",
    "platform/sjis.cpp": "the character walks: a digit is a one-byte character among others",
}

LIBRARY = ["atof", "atoi", "atol", "atoll", "strtod", "strtof", "strtold", "strtol", "strtoll", "strtoul",
           "strtoull", "stod", "stof", "stold", "stoi", "stol", "stoll", "stoul", "stoull", "sscanf",
           "from_chars"]
OWN_LEADING = ["string_to_number", "value_or_zero", "full_value", "full_value_or_infinite", "leading_full_value",
               "point_text_value", "answer_number", "typed_answer_number", "typed_text_value", "full_digits_value",
               "leading_plain_decimal", "number_end", "decimal_mantissa_end"]
WHOLE = ["field_number", "plain_decimal_value", "spells_number"]
LEADING = re.compile(r"(?<![\w.>])(?:std::)?(%s)\s*\(" % "|".join(LIBRARY + OWN_LEADING))
ANY_READER = re.compile(r"(?<![\w.>])(?:std::)?(%s)\s*\(" % "|".join(LIBRARY + OWN_LEADING + WHOLE))
TAIL = re.compile(r"\bright\s*\(|\b(?:size|length)\s*\(\s*\)\s*-|\brfind\s*\(|\bback\s*\(\s*\)")
DIGIT = re.compile(r"[<>]=?\s*'[0-9]'|'[0-9]'\s*[<>]=?|-\s*'0'(?!\s*[<>=])|\bis(?:x)?digit\s*\(|\bis_digit\b")
# A declaration or definition of a reader: a type word before its name.
DECLARED = re.compile(r"(?:[\w:>&*]+)\s+$")
NOT_A_TYPE = {"return", "else", "case", "co_return", "throw", "not", "and", "or"}

ALLOWED = {}


def reason(why, source, *reads):
    for r in reads:
        ALLOWED[(source, " ".join(r.split()))] = why


# ---------------------------------------------------------------------------------------
# The readings by reason.

THE_ONE_RULE = ("the one rule's own making: field_number and its kin read a text already known to be a "
                "whole plain decimal (or one the rule refused) in full precision")
reason(THE_ONE_RULE, "platform/record_layout.cpp",
       'string_to_number(Sjis(t) + (t.find(\'.\') == std::string_view::npos ? "." : "") + "0000000")',
       "std::from_chars(number.data(), number.data() + number.size(), v)",
       "is_digit")

ALLOWED_SOURCES.update({
    "console/prompt.cpp": "the typed answer's reader: what is typed is read by the prompt's rules, and the "
                          "question refuses in words what is no number and asks again",
    "console/question.cpp": "the questions' reading of a typed answer (the same rules; a refusal in words)",
    "platform/file_input.cpp": "the channels' field input: a number field whole or error 58, as the file "
                               "rules give it",
    "platform/serial_port.cpp": "the port options of the program's own open texts (\"(f8n2X8,RD15000)\")",
    "platform/channel_device.h": "a device name's port digits (\"COM1:\")",
    "platform/headless/headless_backend.cpp": "the session script's own words (key F1..F12)",
    "platform/job_lock.cpp": "a digest's hex digits the program made",
    "platform/job_save.cpp": "the save's own list: sizes and marks it wrote, every byte checked",
    "platform/drawing_records.cpp": "the drawing exchange file's group codes and figures, each read whole "
                                    "(every byte checked, an exact reading, none otherwise)",
})

TYPED = ("a typed answer or a clicked figure, read by the prompt's rules: the question refuses what is "
         "no number with its words and asks again")
reason(TYPED, "console/mouse_handlers.cpp", "string_to_number(run)")
reason(TYPED, "points/point_input.cpp", "number_end(t, 0)")

OWN_TEXT = ("a figure of a text this program made or holds as it made it (a code's mark digit, an arc text "
            "of the line store, a label it wrote, a line type chosen from a menu, a help file it ships): its "
            "digits are its own")
reason(OWN_TEXT, "drawing/line_view.cpp", "string_to_number(arc)")
reason(OWN_TEXT, "drawing/printed_drawing.cpp", "string_to_number(arc)",
       "const bool digit = parts.mark.size() == 1 && parts.mark[0] >= '0' && parts.mark[0] <= '9';",
       "if (t[0] >= '0' && t[0] <= '8') k.pf.printer.line_style(styles[t[0] - '0']);",
       'if (w.plot_mark_mode() == "10" && code.size() >= 2 && code[1] >= \'1\' && code[1] <= \'9\')')
reason(OWN_TEXT, "drawing/screen_plot.cpp", "string_to_number(arc)")
reason(OWN_TEXT, "dxf/dxf_connections.cpp", "string_to_number(arc)")
reason(OWN_TEXT, "dxf/dxf_plot.cpp", "string_to_number(mark_number)",
       "const bool digit = parts.mark.size() == 1 && parts.mark[0] >= '0' && parts.mark[0] <= '9';")
reason(OWN_TEXT, "dxf/profile_curves.cpp", "string_to_number(name)",
       "string_to_number(sjis_trim(mid(label, 26, 10)))",
       "while (!name.empty() && !(name[0] >= '0' && name[0] <= '9')) name.erase(0, 1);")
reason(OWN_TEXT, "drawing/point_plot.cpp",
       "const bool digit = mark.size() == 1 && mark[0] >= '0' && mark[0] <= '9';",
       "if (t.size() != 1 || t[0] < '0' || t[0] > '9') return;",
       'return m.size() == 1 && m[0] >= \'2\' && m[0] <= \'9\' ? glyphs[m[0] - \'2\'] : "・";',
       "view_line_style(k, line_style_of_type(t[0] - '0'));")
reason(OWN_TEXT, "drawing/print_output.cpp", "const bool visible = t.size() == 1 && t[0] >= '0' && t[0] <= '8';")
reason(OWN_TEXT, "points/coordinate_printout.cpp",
       "if (mark.size() != 1 || mark[0] < '0' || mark[0] > '9') return {};", "return kMarks[mark[0] - '0'];")
reason(OWN_TEXT, "points/point_correction.cpp",
       "if (code.mark.size() > 1 || (code.mark.size() == 1 && static_cast<unsigned char>(code.mark[0]) > '9'))")
reason(OWN_TEXT, "results/result_line.cpp",
       "if (w.mark_char.size() == 1 && w.mark_char[0] >= '0' && w.mark_char[0] <= '9')",
       "w.mark_code_text = kMarkCodes[w.mark_char[0] - '0'];")
reason(OWN_TEXT, "route/profile_settings.cpp", "if (c >= '0' && c <= '9') out += digits[c - '0'];")
reason(OWN_TEXT, "frame/help.cpp", "string_to_number(sjis_trim(mid(line, 2, 5)))")
reason(OWN_TEXT, "frame/numeric.cpp", "v = v * 10 + (c >= '0' && c <= '9' ? c - '0' : 0);")
reason(OWN_TEXT, "points/point_file.cpp", "double type = stored_code[0] - '0';", "string_to_number(type_text)")

NAME_DIGITS = ("a point name's digits looked at as a name's (the held form's blank before a digit, the next "
               "automatic name after a number at a name's end, the name table's scan order): no value of a "
               "field is taken from them")
reason(NAME_DIGITS, "points/point_name.cpp",
       "bool held_behind_blank(std::string_view text) { return !text.empty() && text[0] >= '1' && text[0] <= '9'; }")
reason(NAME_DIGITS, "points/point_table.cpp", "bool is_scan_digit(unsigned char c) { return c >= '0' && c <= ';'; }",
       "if (name.empty() || name.back() < '0' || name.back() > '9') return;",
       "value_or_zero(mid(name, static_cast<long>(pos) + 1, 16))", "value_or_zero(w.cur_name)")
reason(NAME_DIGITS, "points/point_list.cpp", "string_to_number(rest)")

WHOLE_CHECKED = ("a field read only after the reader has checked it whole (every byte a digit of its layout, "
                 "or number_end/spells_number equal to the field): what is more than a number is told or "
                 "refused before the value is taken")
reason(WHOLE_CHECKED, "drawing/line_file.cpp",
       "auto digit = [](char c) { return static_cast<unsigned char>(c - '0') <= 9; };",
       "number = number * 10 + (line[c] - '0');",
       "const long layer_number = (tens == ' ' ? 0 : (tens - '0') * 10) + (ones - '0');",
       "f.type = line[k.type] - '0';", "leading_plain_decimal(p, end, stop)",
       "string_to_number(number)", "string_to_number(type_text)", "string_to_number(layer_text)",
       "string_to_number(f.arc)", "number_end(number, 0)", "full_value_or_infinite(number)")
reason(WHOLE_CHECKED, "points/point_file.cpp",
       "if (i != v.size() - point && (v[i] < '0' || v[i] > '9')) return 0;",
       "leading_plain_decimal(q, end, stop, 6)",
       "leading_plain_decimal(text.data(), text.data() + text.size(), stop, 6)")
reason(WHOLE_CHECKED, "transfer/digitizer.cpp", "number_end(text, 0)", "full_value_or_infinite(text)")
reason(WHOLE_CHECKED, "cogo/transform_datum.cpp", "number_end(s, 0)", "string_to_number(x_text)",
       "string_to_number(y_text)")
reason(WHOLE_CHECKED, "area/land_survey.cpp", "if (t[i] >= '0' && t[i] <= '9') {", "string_to_number(t)",
       "string_to_number(text)")
reason(WHOLE_CHECKED, "area/land_survey_extract.cpp", "string_to_number(t)")
reason(WHOLE_CHECKED, "area/lot_file.cpp", "number_end(n, 0)", "value_or_zero(sjis_trim_view(number))")

RECORD_CODES = ("a record's code of the program's own table (\"~1\" to \"~5\" of the line file's profile "
                "records), one digit known by the table")
reason(RECORD_CODES, "drawing/line_file.cpp",
       "code.size() == 2 && code[0] == '~' && code[1] >= '1' && code[1] <= '5') {", "const int slot = record - '0';",
       "for (char record = '1'; record <= '5'; ++record) {", "if (read.taken[record - '0']) continue;",
       "record <= '2'")

VAL_TOLD = ("a field of another program's file read by its leading number where the Part takes it so, the "
            "line told when more than the number stands in it (number_end or spells_number compared with "
            "the field before or after the reading)")
reason(VAL_TOLD, "points/point_file.cpp", "point_text_value(v)", "number_end(v, 0)", "number_end(t, 0)",
       "value_or_zero(t)", "value_or_zero(Sjis(t) + Sjis(more))",
       "value_or_zero(std::string_view(buf, t.size() + more.size()))", "full_value_or_infinite(s)",
       "number_end(s, 0)")
reason(VAL_TOLD, "transfer/sima_file.cpp", "value_or_zero(t)", "number_end(s, 0)")
reason(VAL_TOLD, "points/point_list.cpp", "number_end(field, 0)", "full_value(number)",
       "while (i < kPointListZone && line[i] >= '0' && line[i] <= '9') ++i;")

READERS_MADE_OF = ("the leading readers themselves (VAL without error, the number's end, the full-precision "
                   "reading) and the quoting of a figure in a note: each caller is named above")
reason(READERS_MADE_OF, "points/point_file.cpp", "decimal_mantissa_end(t, i)", "leading_full_value(t)",
       "string_to_number(s)", "string_to_number(t)", "while (k < t.size() && t[k] >= '0' && t[k] <= '9') ++k;",
       "return (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' || c == 'E' || c == 'e' || c == 'D' ||",
       "for (std::size_t i = from; i < to && !digit; ++i) digit = text[i] >= '0' && text[i] <= '9';")

PARCEL_NUMBERS = ("a parcel record's point number, a reference checked against the point of that number and "
                  "the name beside it: a number that is no point's is passed by and the name decides")
reason(PARCEL_NUMBERS, "area/lot_file.cpp", "value_or_zero(t)")
reason(PARCEL_NUMBERS, "transfer/sima_file.cpp", "value_or_zero(n)", "value_or_zero(sjis_trim(f.number))",
       "value_or_zero(sjis_trim(number))")

# The field book's own fields as the calculation reads them: a record reaches the memory only
# through the book's readers, which read every figure of it whole first (a field that holds
# more than its figure is told with its line and the record left out), or as this program
# wrote it.
BOOK_CHECKED = ("a field-book record's field, read by the calculation after the book's readers took the "
                "record whole (unreadable_observation_value, unreadable_station_height) or as this program "
                "wrote it")
reason(BOOK_CHECKED, "fieldbook/level_entry.cpp", 'answer_number(field_columns(sight["標尺"], records.at(i)))')
reason(BOOK_CHECKED, "fieldbook/sd_files.cpp", 'string_to_number(sight_field(record, "鉛直角"))')
reason(BOOK_CHECKED, "fieldbook/traverse_entry.cpp", "answer_number(height)")
reason(BOOK_CHECKED, "traverse/field_book_calculation.cpp",
       'answer_number(without_blanks(field_columns(records::kBookLevelSight["標尺"], record)))',
       "const double traverse_kind = kind.size() == 1 && kind[0] >= '0' && kind[0] <= '9' ? kind[0] - '0' : 0;")
reason(BOOK_CHECKED, "traverse/levelling.cpp",
       'answer_number(without_blanks(field_columns(records::kBookLevelSight["標尺"], record)))',
       'answer_number(without_blanks(field_columns(records::kBookLevelSight["距離"], record)))',
       "answer_number(without_blanks(r.distance_text))",
       'if (!first.empty() && first != " ") type = first[0] >= \'0\' && first[0] <= \'9\' ? first[0] - \'0\' : 0;')
reason(BOOK_CHECKED, "traverse/record_reduction.cpp",
       "answer_number( value_as_written(k.fieldbook.field_book_records.at(w.field_book_index), height.place, "
       "height.width))", "string_to_number(left(w.point_code_text, 1))")
reason(BOOK_CHECKED, "traverse/record_store.cpp",
       "answer_number(mid(rec, kTargetHeightField.start(), kTargetHeightField.width()))",
       "answer_number(station_height_text(rec))", "string_to_number(text + f.zeros)")

STATION_REFERENCE = ("a registered record's station reference: the blanks and digits before its \"=\", every "
                     "byte checked a digit, so that a number of four digits or more is taken whole")
reason(STATION_REFERENCE, "fieldbook/field_book_file.cpp",
       "if (r[j] != ' ' && (r[j] < '0' || r[j] > '9')) return fallback;",
       "while (fallback > 0 && r[fallback - 1] >= '0' && r[fallback - 1] <= '9') --fallback;")

STATION_NAME = ("a full station's name (\"NO.12\") read as its number only where every byte after \"NO.\" "
                "is a digit")
reason(STATION_NAME, "route/station_walk.cpp", 'if (tail[i] < \'0\' || tail[i] > \'9\') return std::nan("");',
       "v = v * 10 + (tail[i] - '0');")

CHARACTER_CLASS = ("a character's class looked at, no number read: a plus stake's name ending in a digit, \".\" "
                   "or \"P\"")
reason(CHARACTER_CLASS, "dxf/profile_drawing.cpp",
       "r.profile_plus_stake_names == 0 || last == '.' || last == 'P' || (last >= '0' && last <= '9');")

reason(VAL_TOLD, "frame/settings_file.cpp", "number_end(value, 0)", "number_end(text, 0)", "value_or_zero(number)")


def strip(text):
    """The source with its comments blanked and its string and character literals' contents
    kept (for the call as written) and, in a second copy, blanked (for the patterns)."""
    kept, blank = [], []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            piece = text[i:j + 1]
            kept.append(piece)
            inner = piece[1:-1] if len(piece) >= 2 else ""
            # A character literal of one digit stays: it is what a digit test compares with.
            if c == "'" and re.fullmatch(r"[0-9]", inner):
                blank.append(piece)
            else:
                blank.append(c + re.sub(r"[^\n]", "_", inner) + (c if len(piece) >= 2 else ""))
            i = j + 1
        elif text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            kept.append(" " * (j - i))
            blank.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            gap = re.sub(r"[^\n]", " ", text[i:j])
            kept.append(gap)
            blank.append(gap)
            i = j
        else:
            kept.append(c)
            blank.append(c)
            i += 1
    return "".join(kept), "".join(blank)


def call_end(text, open_paren):
    """The place after the parenthesis that closes the one at open_paren."""
    depth = 0
    for i in range(open_paren, len(text)):
        if text[i] == "(":
            depth += 1
        elif text[i] == ")":
            depth -= 1
            if depth == 0:
                return i + 1
    return len(text)


def readings(kept, blank):
    """(line number, what is read as written, the kind) of each reading of its own."""
    found = []
    for m in ANY_READER.finditer(blank):
        before = blank[max(0, m.start() - 80):m.start()]
        word = DECLARED.search(before)
        token = word.group(0).split()[-1] if word else ""
        if re.search(r"[A-Za-z]", token) and token not in NOT_A_TYPE:
            continue  # the reader declared or defined
        end = call_end(blank, m.end() - 1)
        call = " ".join(kept[m.start():end].split())
        args = blank[m.end():end - 1]
        line = blank.count("\n", 0, m.start()) + 1
        if TAIL.search(args):
            found.append((line, call, "a number read from a piece cut from the end of a text"))
        elif LEADING.match(blank, m.start()):
            found.append((line, call, "a leading-digit reader"))
    kept_lines = kept.splitlines()
    for n, line in enumerate(blank.splitlines(), 1):
        if DIGIT.search(line):
            found.append((n, " ".join(kept_lines[n - 1].split()), "a hand loop over digits"))
    return found


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "src")
    sources = [p for p in sorted(root.rglob("*")) if p.is_file() and p.suffix in (".cpp", ".h")]
    found, used = [], set()
    for path in sources:
        rel = path.relative_to(root).as_posix()
        if rel in ALLOWED_SOURCES:
            continue
        kept, blank = strip(path.read_text(encoding="utf-8", errors="replace"))
        for n, what, kind in readings(kept, blank):
            key = (rel, what)
            if key in ALLOWED:
                used.add(key)
                continue
            # A digit test named by the reader it stands in (a helper's one word).
            word = next((k for k in ALLOWED if k[0] == rel and re.fullmatch(r"\w+", k[1]) and
                         re.search(r"\b%s\b" % re.escape(k[1]), what)), None)
            if word and kind == "a hand loop over digits":
                used.add(word)
                continue
            found.append("%s/%s:%d: %s\n    %s" % (root.name, rel, n, kind, what))
    stale = sorted(k for k in ALLOWED if k not in used)
    if found or stale:
        if found:
            print("check-number-reads: a number read from text by a rule of its own "
                  "(see scripts/check-number-reads.py; read a field by field_number):")
            print("\n".join(found))
        if stale:
            print("check-number-reads: named as allowed but no longer in the source (take it off the list):")
            print("\n".join("    %s: %s" % k for k in stale))
        return 1
    print("check-number-reads: every number read from text is read by the one rule or named for its reason")
    return 0


if __name__ == "__main__":
    sys.exit(main())
