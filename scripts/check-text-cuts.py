#!/usr/bin/env python3
"""Fails when a source cuts Shift-JIS text at a byte by a rule of its own.

Text is shortened to a byte width in one place: left_whole_chars (src/platform/sjis.h)
cuts before the character that would be split; pad_to_width fills a column after it. A
cut of its own leaves half a character in a name, a code, a note or a line, which no
other program reads, which the job's own search cannot find, and which shows as a blank
and a stray byte where it stands in a column.

WHAT IS CUT. The check reads what is cut, not what it is called: every cut of a text that
can hold Shift-JIS, whatever its name. A cut is
  - left(s, n), right(s, n), mid(s, a[, n]), mid_view(s, a[, n]);
  - s.substr(...), s.resize(n), s.erase(...), s.assign(...), s.replace(pos, n, ...);
  - the substring constructors Sjis(s, pos[, n]), std::string(s, pos[, n]), a
    std::string_view(p, n) made of a pointer and a count, and a text made of a range of
    another's iterators;
  - std::copy_n, strncpy, a printf-style "%.Ns" or "%.*s" (with any flags and width
    before the point, "%-8.6s"), and a loop of pop_back;
and s is any narrow text (Sjis, std::string, std::string_view, QByteArray, a call giving
one), a number's text as much as a name: a figure cut to its column loses its sign or its
leading digits and still reads as a figure. A number is written whole by the formatter
(print_using, the book forms, format_decimals_right, right_aligned), which gives a figure
too wide for its field the room it needs, and its caller says so. A picture fed a text
(print_using, book_line) cuts its fixed fields with left_whole_chars itself; what the check looks for there is a piece of the text cut to feed
it. A character boundary found by hand for a cut (is_trail_position or is_lead_byte asked,
then a substr, left, resize, pop_back, a last byte overwritten, a count stepped down) is a
cut of its own too: the one place that does it is left_whole_chars.

WHAT IS NOT A CUT OF TEXT, each for its reason:
  no text         the operand is declared in the source (its own file or any header) as a
                  container, a wide or Qt string or a window: it holds no Shift-JIS; a
                  resize or erase whose arguments no string takes (a window's size, an
                  iterator) is no string's.
  made, not cut   the fill and one-character constructors (Sjis(8, ' '), Sjis(1, c)).
  one byte        a cut of one byte (mid(s, i, 1), s.substr(i, 1), s.erase(0, 1),
                  left(s, 1)): a byte looked at or a one-byte mark taken off, never a
                  width.
  a found place   every count of the cut is a place the text was searched for (a find,
                  sjis_find, instr, a size, or a name the source sets from one): the cut
                  ends at a character the search found or at the text's end. The less of
                  a place and a width (std::min(s.size(), n)) is a width, named or not;
                  so is a size less a width (s.size() - 6 keeps the last six bytes): only
                  a one-byte mark (1), a place or another search may be taken off a size.
  compared        a piece compared at once (left(name, 3) != "NO."): a test of its head.
  blanks          the operand is blanks only.
  whole already   the operand is a call of left_whole_chars.
  two pieces      left(s, n) and mid(s, n + 1...) in one statement: the pieces stand side
                  by side in one line (a picture's "&      &@", a form's two fields) and
                  join to the text, the character across the edge whole.

  read at once    the piece is fed straight to a reader that keeps nothing of it (a
                  number read, a test of blanks or of wholeness, a comparison).
  a head taken off  a tail after a head of one to nine bytes the source tests on the line
                  or the two before it ("@", "^", a quote, "key "): the head is one-byte.

FIELD_READS names every other cut by its source and as it is written there, each with its
reason (a record's fixed field, a field between delimiters found, a one-byte head, a text
of the program's own, a buffer of bytes, the screen's own cells, two pieces of a form). A
new cut is none of these until it is named there. ALLOWED_SOURCES names the sources that
are the text walks themselves.

Usage: scripts/check-text-cuts.py [SOURCE_DIR]   (default: src)
"""
import pathlib
import re
import sys

ALLOWED_SOURCES = {
    "platform/sjis.cpp": "the one function and the character walks it is made of",
    "platform/sjis.h": "declares the byte cuts themselves",
    "platform/number_text.cpp": "the number formatter: the digits, signs and exponent it cuts are its own one-byte text",
    "console/prompt.cpp": "the answer line's cursor steps over whole characters (it moves over the typed text)",
}

# (source, the cut as written) -> why it is no cut of a character.
FIELD_READS = {}


def reason(why, source, *cuts):
    for c in cuts:
        FIELD_READS[(source, c)] = why


RECORD_FIELD = ("a field of a fixed-layout record read or replaced at its layout's place and width: the "
                "program writes each field whole (figures of one-byte characters, names cut whole to "
                "their field), and the readers of a hand-made line refuse it, naming it, where a field's "
                "edge falls inside a character")
DELIMITED = ("a field between delimiters the reader found (a comma, blank, NUL, slash, tab, quote, a "
             "number's point): each is a one-byte character found by a walk that steps over whole "
             "characters or one that is never a trail byte, so the cut falls between characters")
HEAD = ("a one-byte head the source tests (\"@\", \"^\", \"+\", a quote, \"NO.\", \"A01,\", a script "
        "word) taken off; the rest is kept whole")
OWN_TEXT = ("a text the program makes of one-byte characters (a prompt's axis label such as \"X=\", "
            "a mark symbol of its own table, the digits of a name it counts up) fitted to its column")
WRITTEN = ("the whole of what a number's conversion (std::to_chars) wrote into a buffer of its own, or a "
           "whole value put over the blanks of its place in a line: nothing of a text is left out")
SORT_KEY = "a piece of a sort key, compared with the other rows' keys and never shown nor stored"
BLANKS_OFF = "blanks the source tested (all_blank of the same bytes) taken off the line's end"
COMPARED = "a file's extension compared at once (in upper case) with the one looked for"
BYTES = "bytes read or written as they come (a file's or a port's buffer), not a text placed anywhere"
SCREEN = ("the screen's own cells or a row the program wrote whole, read back at its columns (the "
          "browser's fields, a character's cells found by character_at, the part an answer was typed "
          "into), or a full-width text stepped two bytes a character")
TWO_PIECES = ("a name cut whole to its room, then parted into the two fields of a form that stand side "
              "by side: the pieces join to the name")

for source, cuts_of in {
    "dxf/profile_curves.cpp": ["mid(label, 12, 8)"],
    "fieldbook/field_book_file.cpp": [
        'mid(record, layout["符号"].place)', 'left(record, layout["記録"].width)', "left(line, kLevelRecord)",
        "mid(line, filled ? 45 : kLevelRecord + 9)", 'mid(line, layout["備考"].place)',
        "mid(line, name.place)", "left(record, m.first - 1)", "mid(record, m.angle, m.angle_width)",
        "mid(record, m.first, m.angle - m.first)", "mid(record, m.rest)", "left(line, m.first - 1)",
        "mid(line, m.first + m.angle_width, m.angle - m.first)", "mid(line, m.first, m.angle_width)",
        "mid(line, m.rest)"],
    "fieldbook/level_entry.cpp": ["mid(last, name_field.place, name_field.width)",
                                  'mid(s, records::kBookLevelStart["仮標高"].place)'],
    "fieldbook/traverse_entry.cpp": ["mid(r, station_field.place, station_field.width)",
                                     "mid(b, station_field.place, station_field.width)"],
    "platform/record_tables.cpp": ["mid_view(sight, 2, 43)", "line.substr(0, 44)"],
    "points/point_file.cpp": ["line.substr(at, c.value_width)", "line.substr(c.value[j] + shift, c.value_width)",
                              "line.substr(column)", "line.substr(0, std::min(column, line.size()))"],
    "drawing/line_file.cpp": ["mid_view(line, point_field.place, point_field.width)",
                              "line.substr(std::min(line.size(), std::max<std::size_t>(end, 17)))",
                              "mid_view(line, name.place, name.width)", "mid_view(line, type.place - 1, type.width + 1)",
                              "mid_view(line, layer.place, layer.width + 1)", 'mid_view(line, r["円弧"].place)',
                              "line.substr(k.name, k.name_width)"],
    "traverse/levelling.cpp": ["mid(record, 35, 99)", "mid(record, field.place)"],
    "traverse/polar_observation.cpp": ["left(record, field.place - 1)", "mid(record, field.place + field.width)"],
    "traverse/record_store.cpp": ["mid(rec, f.start(), f.width())", "mid(record, f.start(), f.width())",
                                  "mid(record, 27, 8)"],
    "traverse/traverse_menu.cpp": ['mid(sight, layout["観測"].place)'],
    "traverse/calculation_items.cpp": ["mid(r, 10, 9)"],
    "points/point_links.cpp": ["mid(label, static_cast<long>(dollar) + 3, kLabelNameBytes)", "label.substr(rest)"],
    "points/point_list.cpp": ["mid(name, p + 1, 16)", "left(name, p)"],
    "route/station_output.cpp": ["left(r.station_name, 2)"],
}.items():
    reason(RECORD_FIELD, source, *cuts_of)

for source, cuts_of in {
    "area/land_survey.cpp": ["number.substr(start, dash == Sjis::npos ? Sjis::npos : dash - start)"],
    "area/lot_file.cpp": ["bytes.substr(at, end - at)", "bytes.resize(head)"],
    "console/outside_programs.cpp": ["text.substr(start, end - start)",
                                     "dirs.substr(start, end == std::string::npos ? std::string::npos : end - start)"],
    "drawing/line_file.cpp": ["s.substr(a, b - a)", "line.substr(from + 1, to - from - 1)", "line.substr(0, commas[0])",
                              "line.substr(1, end - 1)", "line.substr(start, end - start)"],
    "frame/calibration.cpp": ["old.substr(start, (end == std::string::npos ? old.size() : end) - start)",
                              "old.substr(start, next - start)"],
    "platform/book_forms.cpp": ["p.substr(i, end - i)"],
    "platform/file_input.cpp": ["d.substr(from, end - from)"],
    "platform/file_paths.cpp": ["abs.substr(i, slash - i)"],
    "platform/job_save.cpp": ["bytes.substr(from, nul - from)", "temp.substr(1, tilde - 1)",
                              "rest.substr(rest.size() - kUniqueChars)",
                              "rest.substr(0, rest.size() - kUniqueChars - 1)"],
    "platform/record_layout.cpp": [
        "line.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from)", "line.substr(at)",
        "cut.substr(at)", "line.substr(from, to - from)"],
    "platform/record_tables_serial.cpp": ['t.substr(a, t.find_last_not_of(" \\t\\r\\n") - a + 1)'],
    "platform/serial_port.cpp": ["s.substr(i + 1, end == Sjis::npos ? Sjis::npos : end - i - 1)",
                                 "s.substr(i, end == Sjis::npos ? Sjis::npos : end - i)", "name.substr(3, colon - 3)"],
    "points/point_file.cpp": ["rest.erase(0, from)", "std::string_view(begin, static_cast<std::size_t>(blank - begin))",
                              "bytes.substr(from, nul - from)", "text.substr(pos_, end - pos_)",
                              "text.substr(start, p - start)", "text.substr(first, pos_ - first)",
                              "text.substr(pos_, last - pos_)"],
    "points/point_list.cpp": ["line.substr(name_place)", "line.substr(0, name_place)",
                              "line.substr(from, comma - from)"],
    "points/point_name.cpp": ["text.substr(from)"],
    "transfer/coordinate_transfer.cpp": ["line.substr(at, to - at)",
                                         "line.substr(i + 1, end == Sjis::npos ? Sjis::npos : end - i - 1)",
                                         "line.substr(i)", "w.read_line.substr(0, name_end + 1)"],
    "traverse/record_store.cpp": ["s.substr(a, b - a)", "text.substr(from, p - from)",
                                  "text.substr(p + 1, static_cast<std::size_t>(decimals))"],
    "fieldbook/field_book_file.cpp": ["r.substr(0, start)", "r.substr(0, ref->start)",
                                      "std::string_view(r).substr(start, r.size() - 1 - start)",
                                      "tail.substr(1, slash - 1)",
                                      "tail.substr(at)", "part.substr(height_at)", "line.substr(at)",
                                      "note.substr(i, 2)"],
}.items():
    reason(DELIMITED, source, *cuts_of)

for source, cuts_of in {
    "area/lot_file.cpp": ["mid_view(answer, 2)"],
    "area/lot_labels.cpp": ["mid(answer, !answer.empty() && answer[0] == '@' ? 2 : 1)"],
    "area/lot_prompt.cpp": ["mid(w.file_path, 2)", 'mid_view(w.file_path, left(w.file_path, 2) == "@@" ? 3 : 2)'],
    "drawing/line_file.cpp": ["value.substr(1)"],
    "drawing/printed_drawing.cpp": ["mid(text, 2)"],
    "frame/startup.cpp": ["file.substr(1, file.size() - 2)"],
    "platform/drawing_records.cpp": ["t.substr(t[0] == '+' ? 1 : 0)"],
    "platform/headless/headless_backend.cpp": ["line.substr(4)"],
    "platform/serial_port.cpp": ["kw.substr(0, 2)", "kw.substr(2)"],
    "points/point_file.cpp": ["code.substr(1)"],
    "route/route_tables.cpp": ["mid(label, 3)"],
    "route/station_output.cpp": ["mid(name, 5)"],
    "route/station_walk.cpp": ["std::string_view(name).substr(3)"],
    "transfer/sima_file.cpp": ["line.substr(4)", "line.substr(0, 3)"],
}.items():
    reason(HEAD, source, *cuts_of)

MARKS = "a table of marks (one bool a point slot) filled anew, no text"
reason(MARKS, "points/point_table.cpp", "TableWrites::marks(p.point_stored).assign(static_cast<std::size_t>(cap) + 1, false)")

for source, cuts_of in {
    "console/mouse_handlers.cpp": ["left(w.read_line, 2)", "left(w.y_text, 2)"],
    "results/result_line.cpp": ['left(w.read_line + "  ", 2)', 'left(w.y_text + "  ", 2)'],
    "traverse/print_lines.cpp": ['left(bare + "        ", width)'],
    "dxf/dxf_plot.cpp": ["mark.substr(at, bytes)"],
    "points/point_table.cpp": ["NameWrites::slot(p.point_names, static_cast<double>(i)).assign(name, len)"],
    "points/auto_names.cpp": ["left(digits, 8)", "mid(number_to_string(w.name_number + 1), 2)"],
    "station/setout_commands.cpp": ["w.x_text.substr(w.x_text.size() - 2)"],
}.items():
    reason(OWN_TEXT, source, *cuts_of)

reason(SORT_KEY, "area/land_survey.cpp", "part.substr(part.size() - 20)")
reason(BLANKS_OFF, "fieldbook/field_book_file.cpp", "left(line, line.size() - 8)")
reason(COMPARED, "points/point_file.cpp", "file.substr(file.size() - 4)")

for source, cuts_of in {
    "drawing/line_view.cpp": ["text.assign(digits, end)"],
    "dxf/dxf_file.cpp": ["std::string_view text(buf, static_cast<std::size_t>(end - buf))"],
    "platform/record_layout.cpp": ["Sjis(digits, written.ptr)", "out.replace(at, std::min(p.size(), out.size() - at), p)"],
    "results/print_out.cpp": ["header.replace(header.size() - 3, 3, page)"],
}.items():
    reason(WRITTEN, source, *cuts_of)

for source, cuts_of in {
    "dxf/dxf_file.cpp": ["std::string_view(block.data(), static_cast<std::size_t>(got))"],
    "platform/job_save.cpp": ["std::string_view(buf, static_cast<std::size_t>(r))"],
    "points/point_file.h": ["std::string_view(bytes_.get(), used_)"],
    "platform/job_files.cpp": ["out.resize(static_cast<std::size_t>(size))"],
    "platform/file_input.cpp": ["c->data.substr(c->pos, static_cast<std::size_t>(n))", "c->data.substr(c->pos)"],
    "platform/serial_port.cpp": ["cache_.erase(0, pos_)"],
    "drawing/line_editor.cpp": ["key.assign(reinterpret_cast<const char*>(&layer), sizeof layer)"],
}.items():
    reason(BYTES, source, *cuts_of)

for source, cuts_of in {
    "platform/text_screen.cpp": ["row_text(row).substr(static_cast<std::size_t>(echo_col_))"],
    "points/point_browser.cpp": [
        "line.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from + 1))",
        "mid(text, col, width)", "mid(shown_row, col, width)", "mid(text, 6, 13 + kk)", "mid(text, 54 + kk, 9 - kk)",
        "mid(text, 54 + kk, 10 - kk)"],
    "frame/settings_screen.cpp": ["shown.substr(0, value_at)"],
    "results/print_columns.cpp": ["mid(padded, static_cast<long>(start), n)"],
    "drawing/printed_drawing.cpp": ["wide.substr(b, 2)"],
    "platform/folder_listing.cpp": ["name.substr(n, nl)"],
}.items():
    reason(SCREEN, source, *cuts_of)

reason(TWO_PIECES, "cogo/transform_sections.cpp", "left(whole, first)", "whole.substr(first)")


CUT_FREE = re.compile(r"(?<![\w.>:])(left|right|mid|mid_view)\s*\(")
CUT_MEMBER = re.compile(r"(\.|->)(substr|resize|erase|assign|replace)\s*\(")
# Cuts of a byte count wherever they stand: no width of a text is given to them.
CUT_ALWAYS = re.compile(r"(?<![\w.>])(?:std::)?(copy_n|strncpy|strncat|memccpy)\s*\(|%[-+ #0]*(?:\d+|\*)?\.(?:\d+|\*)s")
POP_BACK = re.compile(r"(\w+)\s*(?:\.|->)\s*pop_back\s*\(")
LOOP = re.compile(r"\b(?:while|for)\s*\(")
CUT_CTOR = re.compile(r"(?<![\w.>:])(Sjis|std::string|std::string_view)\s*\(")
# A text declared with the constructor's arguments: Sjis head(name, 0, 8), Sjis head{b, e}.
PARAMETER = re.compile(r"(?:const\s+)?(?!static_cast|reinterpret_cast)[\w:<>,\s]*\w[\w:<>]*[\s&*]+\w+(?:\s*=.*)?"
                       r"|(?!static_cast|reinterpret_cast)\w+(?:::\w+)*<[^()]*|const\s.*")
CUT_DECL = re.compile(r"(?<![\w.>:])(?:Sjis|std::string|std::string_view)\s+\w+\s*[({]")
BOUNDARY = re.compile(r"\bis_trail_position\s*\(")
CUT_HERE = re.compile(
    r"\.substr\s*\(\s*0\s*,|\bleft\s*\(|\.resize\s*\(|\.pop_back\s*\(|\.back\(\)\s*=\s*'|--\s*\w|\w\s*--"
    r"|\?\s*\w+\s*-\s*1\s*:|\?\s*\d+\s*:\s*\d+"
)
CUT_NEXT = re.compile(
    r"\.resize\s*\(|\.pop_back\s*\(|\.back\(\)\s*=\s*'|--\s*\w|\w\s*--"
    r"|(?:substr|left)\s*\([^;]*\?\s*\w+(?:\s*-\s*1)?\s*:\s*\w+"
)
SEARCH = r"(?:\bfind\w*|\bnumber_end|\brfind|\bsjis_find\w*|\binstr|\bsize|\blength|\bsjis_rfind_char|\bbytes_of_chars)\s*\("
NONTEXT_DECL = re.compile(
    r"(?:std::)?(?:vector|deque|array|list|map|multimap|set|unordered_map|unordered_set|span|wstring|u32string|"
    r"QString|QStringList|QList|QVector|QDialog|QWidget)\b(?:<[^;(){}]*?>)?\s*[&*]?\s*(\w+)\s*[;=({,)]"
)


def strip_comment(line):
    out, quote, i = [], None, 0
    while i < len(line):
        c = line[i]
        if quote:
            out.append(line[i:i + 2] if c == "\\" else c)
            if c == "\\":
                i += 2
                continue
            if c == quote:
                quote = None
        elif c in "\"'":
            quote = c
            out.append(c)
        elif line.startswith("//", i):
            break
        else:
            out.append(c)
        i += 1
    return "".join(out)


def call_args(line, open_paren):
    """The arguments of the call whose "(" is at open_paren, and the index past its ")"."""
    depth, cur, out, quote = 0, "", [], None
    for i in range(open_paren, len(line)):
        c = line[i]
        if quote:
            cur += c
            if c == quote and line[i - 1] != "\\":
                quote = None
            continue
        if c in "\"'":
            quote = c
        if c in "([{":
            depth += 1
            if depth == 1:
                continue
        if c in ")]}":
            depth -= 1
            if depth == 0:
                return [a.strip() for a in out + [cur]], i + 1
        if c == "," and depth == 1:
            out.append(cur)
            cur = ""
        else:
            cur += c
    return [a.strip() for a in out + [cur]], len(line)


def object_before(line, dot):
    """The expression the member call at `dot` is made on."""
    i = dot - 1
    while i >= 0:
        c = line[i]
        if c in ")]":
            depth = 0
            while i >= 0:
                depth += {")": 1, "]": 1, "(": -1, "[": -1}.get(line[i], 0)
                if depth == 0:
                    break
                i -= 1
            i -= 1
        elif c.isalnum() or c in "_:.":
            i -= 1
        elif c == ">" and i > 0 and line[i - 1] == "-":
            i -= 2
        else:
            break
    return line[i + 1:dot].strip()


def cuts(line):
    """Each cut of the line: (kind, operand, counts, start, end)."""
    for m in CUT_FREE.finditer(line):
        args, end = call_args(line, m.end() - 1)
        yield m.group(1), args[0], args[1:], m.start(), end
    for m in CUT_MEMBER.finditer(line):
        args, end = call_args(line, m.end() - 1)
        obj = object_before(line, m.start())
        kind = m.group(2)
        if kind == "replace":
            args = args[:2]  # the place and the count replaced
        elif kind == "assign":
            if len(args) < 2 or args[-1].startswith("'") or (len(args) == 2 and args[0] == "1"):
                continue  # a whole text, a fill or one character assigned
            args = args[1:]  # the count (or the range's end) of the text assigned
        yield kind, obj, args, line.rfind(obj, 0, m.start()) if obj else m.start(), end
    for m in list(CUT_CTOR.finditer(line)) + list(CUT_DECL.finditer(line)):
        args, end = call_args(line, m.end() - 1)
        if any(PARAMETER.fullmatch(a) for a in args):
            continue  # a function's parameters, not a text made
        if len(args) >= 2:
            yield "constructor", args[0], args[1:], m.start(), end


def place_names(text):
    """Names the source sets from a search of a text (a place found in it), or from places
    and fixed steps only (the place after a delimiter found, a walk's position)."""
    sets = []
    for m in re.finditer(r"\b(\w+)\s*(?:=|\+=|-=)\s*([^;=][^;]*);", text):
        sets.append((m.group(1), m.group(2)))
    for m in re.finditer(r"\b(?:std::size_t|size_t|auto|long|int)\s+(\w+)\s*\{([^{}]*)\}", text):
        sets.append((m.group(1), m.group(2)))
    names = {n for n, v in sets if re.search(SEARCH, v)}
    # The less of a size and a width (n = std::min(s.size(), width)) is a width, not a place.
    names -= {n for n, v in sets if n in names and re.search(r"\bmin\s*(?:<[^>]*>)?\s*\(", v)
              and not is_place_expression(v, names)}
    # A name every setting of which is made of places and figures is a place too.
    candidates = {n for n, _ in sets} - names
    changed = True
    while changed:
        changed = False
        for n in sorted(candidates):
            values = [v for name, v in sets if name == n]
            if all(is_place_expression(v, names) for v in values):
                names.add(n)
                candidates.discard(n)
                changed = True
    return names


def is_place_expression(v, places):
    v = re.sub(r"static_cast<[^>]*>", "", v)
    m = re.search(r"\b(?:std::)?min\s*(?:<[^>]*>)?\s*\(", v)
    if m:
        # The less of a place and a width is a width: each of them must be a place.
        args, end = call_args(v, m.end() - 1)
        rest = v[:m.start()] + "0" + v[end:]
        return all(is_place_expression(a, places) for a in args) and (
            rest.strip() == "0" or is_place_expression(rest, places))
    # A size less a width is the width counted from the text's end (s.size() - 6 keeps the
    # last six bytes): only a one-byte mark, a place or another search may be taken off it.
    for m in re.finditer(r"\b(?:size|length)\s*\(\s*\)\s*-\s*", v):
        term = re.match(r"[\w.:]+(?:\s*\([^()]*\))?(?:\s*(?:\.|->)\s*\w+\s*\([^()]*\))*", v[m.end():])
        taken = term.group(0) if term else ""
        if taken != "1" and taken not in places and not re.search(SEARCH, taken):
            return False
    if re.search(SEARCH, v):
        return True
    ids = set(re.findall(r"[A-Za-z_]\w*", v)) - {"npos", "Sjis", "std", "string", "string_view", "min", "max"}
    return bool(ids) and ids <= places and not re.search(r"[\"']", v)


def is_place(arg, places):
    return is_place_expression(arg, places)


def last_name(op):
    m = re.search(r"(\w+)(?:\s*(?:\[[^\]]*\]|\.at\([^)]*\)|\(\)))*\s*$", op)
    return m.group(1) if m else op


def blanks_only(op):
    return re.fullmatch(r"(?:Sjis\(\s*[\w.()]+\s*,\s*' '\s*\)|\"\s*\"|blanks)", op.strip()) is not None


# A reader the cut is fed to at once: it looks at the piece (a number read, a test of blanks
# or wholeness, a comparison) and keeps nothing of it.
READER = re.compile(
    r"\b(?:string_to_number|answer_number|number_spelled|value_or_zero|classify_typed_coordinate|all_blank|"
    r"is_whole_sjis|spells_number|equal_case_blind|stoi|stod|strtoull|lot_record_code|registered_part_bytes|"
    r"parse_com_options|content_digest_hex|hash<std::string_view>\{\})\s*\(\s*(?:sjis_trim\w*\s*\()?\s*$"
)
HEAD_TEST = re.compile(r"starts_with\(|\[0\]\s*==|rfind\([^;]*,\s*0\)\s*==\s*0|\bleft\([^;]*\)\s*==|compare\(0,")


def why_not_a_cut(kind, op, counts, line, start, end, places, nontext, before_lines=""):
    """The reason the cut is none of a text's; None when it is one."""
    if last_name(op) in nontext:
        return "no text"
    if kind in ("left", "right") and not counts:
        return "no text"  # a one-argument left or right is an edge, not a cut
    if kind == "resize" and not (len(counts) == 1 or (len(counts) == 2 and counts[1].startswith("'"))):
        return "no text"
    if kind == "erase" and len(counts) == 1 and not re.search(r"\d|pos|at|from|size", counts[0]):
        return "no text"
    if kind == "constructor":
        if re.fullmatch(r"\d+|[\w.]+\.size\(\)", op) or counts[0].startswith("'"):
            return "made, not cut"
        if re.fullmatch(r"std::istreambuf_iterator<char>\(\)", counts[-1]):  # a whole stream read
            return "made, not cut"
    if kind == "replace" and len(counts) < 2:
        return "no text"  # a replace of a range of iterators or of a search, not of a count
    if kind == "erase" and counts and counts[0] == "0" and len(counts) == 2 and counts[1] == "1":
        return "one byte"
    width = counts[-1] if counts else ""
    if kind in ("left", "right") and width == "1":
        return "one byte"
    if kind in ("mid", "mid_view", "substr") and len(counts) >= 2 and width == "1" or kind == "constructor" and width == "1":
        return "one byte"
    if blanks_only(op):
        return "blanks"
    if "left_whole_chars" in op.split("(")[0]:
        return "whole already"
    # The text's start (0, or 1 for mid) is no place of a cut; the counts after it are.
    from_start = counts[1:] if counts and counts[0] == ("1" if kind.startswith("mid") else "0") else counts
    if from_start and all(is_place(c, places) for c in from_start):
        return "a found place"
    if len(counts) == 1 and re.fullmatch(r"\d", counts[0]) and kind in ("substr", "mid", "mid_view"):
        if HEAD_TEST.search(line[:start]) or HEAD_TEST.search(before_lines):
            return "a head taken off"
    if READER.search(line[:start]):
        return "read at once"
    if re.search(r"(==|!=)\s*$", line[:start]) or re.match(r"\s*(?:==|!=|\.starts_with\(|\.empty\(\))", line[end:]):
        return "compared"
    if kind == "left" and re.fullmatch(r"\d+", width):
        after = line[end:]
        bare = re.sub(r"\s*\+\s*(?:Sjis\(\s*\d+\s*,\s*' '\s*\)|\"\s+\")$", "", op)
        if re.search(r"\bmid\s*\(\s*" + re.escape(bare) + r"\s*,\s*" + str(int(width) + 1) + r"\b", after):
            return "two pieces"
    if kind == "mid" and counts and re.fullmatch(r"\d+", counts[0]):
        before = line[:start]
        if re.search(r"\bleft\s*\(\s*" + re.escape(op) + r"(?:\s*\+\s*(?:Sjis\(\s*\d+\s*,\s*' '\s*\)|\"\s+\"))?\s*,\s*"
                     + str(int(counts[0]) - 1) + r"\s*\)", before):
            return "two pieces"
    return None


TEXT_DECL = re.compile(r"\b(?:Sjis|std::string|std::string_view|string_view|QByteArray|auto)\s*[&*]?\s*(\w+)\s*[;=({,)]")


def nontext_names(text):
    """Names declared as no text and never as a text."""
    return {m.group(1) for m in NONTEXT_DECL.finditer(text)} - {m.group(1) for m in TEXT_DECL.finditer(text)}


def faults_of(rel, lines, nontext):
    text = "\n".join(lines)
    places = place_names(text)
    nontext = nontext | nontext_names(text)
    faults = []
    for n, raw in enumerate(lines, 1):
        line = strip_comment(raw)
        after = strip_comment(lines[n]) if n < len(lines) else ""
        if BOUNDARY.search(line) and (CUT_HERE.search(line) or CUT_NEXT.search(after)):
            faults.append((n, "a character boundary found by hand for a cut: use left_whole_chars"))
            continue
        for m in CUT_ALWAYS.finditer(line):
            if m.group(1):
                args, end = call_args(line, m.end() - 1)
                cut = line[m.start():end].strip()
            else:
                cut = m.group(0)
            if (rel, cut) not in FIELD_READS:
                faults.append((n, "a byte count copied of a text (%s): use left_whole_chars" % cut))
        for m in POP_BACK.finditer(line):
            before = strip_comment(lines[n - 2]) if n >= 2 else ""
            loop = LOOP.search(line[:m.start()]) or (LOOP.search(before) and not before.rstrip().endswith(";"))
            if not loop or m.group(1) in nontext or (rel, "%s.pop_back()" % m.group(1)) in FIELD_READS:
                continue
            # A loop that takes off one-byte marks (blanks, a line end) it tests is a trim.
            if re.search(r"\.back\(\)\s*(?:==|!=)\s*'|\bis_blank\w*\(|\bisspace\(", line + " " + before):
                continue
            faults.append((n, "a text cut by a loop of pop_back: use left_whole_chars"))
        for kind, op, counts, start, end in cuts(line):
            if (rel, line[start:end].strip()) in FIELD_READS:
                continue
            before_lines = " ".join(strip_comment(x) for x in lines[max(0, n - 3):n - 1])
            if why_not_a_cut(kind, op, counts, line, start, end, places, nontext, before_lines):
                continue
            faults.append((n, "a byte cut of a text (%s of %s): use left_whole_chars" % (kind, op)))
    return faults


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "src")
    sources = [p for p in sorted(root.rglob("*")) if p.is_file() and p.suffix in (".cpp", ".h")]
    nontext = set()
    for path in sources:
        if path.suffix == ".h":
            nontext |= nontext_names(path.read_text(encoding="utf-8", errors="replace"))
    found = []
    for path in sources:
        rel = path.relative_to(root).as_posix()
        if rel in ALLOWED_SOURCES:
            continue
        lines = path.read_text(encoding="utf-8", errors="replace").splitlines()
        for n, why in faults_of(rel, lines, nontext):
            found.append("%s/%s:%d: %s\n    %s" % (root.name, rel, n, why, lines[n - 1].strip()))
    if found:
        print("check-text-cuts: Shift-JIS text cut at a byte by a rule of its own (see scripts/check-text-cuts.py):")
        print("\n".join(found))
        return 1
    print("check-text-cuts: every cut of a text is whole (left_whole_chars) or named for its reason")
    return 0



if __name__ == "__main__":
    sys.exit(main())
