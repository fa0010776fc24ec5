#!/usr/bin/env python3
"""Fails when a source shortens Shift-JIS text to a width by a rule of its own.

Text is shortened to a byte width in one place: left_whole_chars (src/platform/sjis.h)
cuts before the character that would be split, and the caller says so where the user's
data is shortened (a message, or a record table's shortened field, which cuts through it).
A cut of its own leaves half a character in a name, a note or a line, which no other
program reads and which the job's own search cannot find.

WHAT IS A CUT OF TEXT HERE. The byte-counting left, mid and right of src/platform/sjis.h
are the program's way with fixed-layout fields, record columns and number texts, all of
one-byte characters; they stay. What the check bans is conservative, two kinds:
  1. A character boundary found by hand for a cut: a line (or the two after it) that asks
     is_trail_position or is_lead_byte and cuts (substr, left, mid, resize, pop_back, a
     last byte overwritten, a count stepped down or chosen by ?:). The one place that does
     it is left_whole_chars itself.
  2. A byte cut of a text of the user's: left, mid with a count, or substr from 0 of a
     name, a note, a label, a title or a comment (an operand whose words say so:
     ...name..., ...note..., ...label..., ...title..., ...comment...). Not a cut, and let
     through:
       - a piece compared at once (`left(name, 3) != "NO."`): a test of its head;
       - the first piece of a text printed in two columns side by side
         (`left(name, 8), mid(name, 9, ...)` on one line): the pieces join to the text;
       - a text already shortened whole (the operand is a call of left_whole_chars), as
         the second piece is where the text is first cut whole to both columns' width.

FIELD READS, each for its reason (by source and the cut as it is written there): a
fixed field of a record or a text the program wrote itself, of one-byte characters or cut
whole when written, read back at its columns:
  dxf/profile_curves.cpp     mid(label, 12, 8), mid(label, 26, 10): the curve table's
                             label, columns of figures the program wrote.
  points/point_links.cpp     mid(label, ... + 3, kLabelNameBytes): a route label's name
                             field, written whole by route_label.
  points/point_list.cpp,     mid(name, p + 1, 16), mid(name, ... pos ... + 1, 16): the digits
  points/point_table.cpp     that end a name (one-byte characters: no trail byte is a digit).
  route/station_output.cpp   left(name, 3) + mid(name, 5, 4), left(r.station_name, 2): a
                             station's name in its "NO.n +m" form, which the program makes of
                             one-byte characters.

ALLOWED SOURCES, each for its reason:
  src/platform/sjis.cpp      the one function and the character walks it is made of.
  src/console/prompt.cpp     the answer line's cursor steps over whole characters (it
                             moves over the typed text; it cuts nothing).

Usage: scripts/check-text-cuts.py [SOURCE_DIR]   (default: src)
"""
import pathlib
import re
import sys

FIELD_READS = {
    ("dxf/profile_curves.cpp", "mid(label, 12, 8)"),
    ("dxf/profile_curves.cpp", "mid(label, 26, 10)"),
    ("points/point_links.cpp", "mid(label, static_cast<long>(dollar) + 3, kLabelNameBytes)"),
    ("points/point_list.cpp", "mid(name, p + 1, 16)"),
    ("points/point_table.cpp", "mid(name, static_cast<long>(pos) + 1, 16)"),
    ("route/station_output.cpp", "left(name, 3)"),
    ("route/station_output.cpp", "mid(name, 5, 4)"),
    ("route/station_output.cpp", "left(r.station_name, 2)"),
}

ALLOWED = {
    "platform/sjis.cpp",
    "console/prompt.cpp",
}

BOUNDARY = re.compile(r"\bis_trail_position\s*\(")
# A cut on the line that asks: a substr from 0, a left, a resize, a pop_back, a last byte
# overwritten, a count stepped down or chosen by ?:; on the line after it, the last four.
CUT_HERE = re.compile(
    r"\.substr\s*\(\s*0\s*,|\bleft\s*\(|\.resize\s*\(|\.pop_back\s*\(|\.back\(\)\s*=\s*'|--\s*\w|\w\s*--"
    r"|\?\s*\w+\s*-\s*1\s*:|\?\s*\d+\s*:\s*\d+"
)
CUT_NEXT = re.compile(
    r"\.resize\s*\(|\.pop_back\s*\(|\.back\(\)\s*=\s*'|--\s*\w|\w\s*--"
    r"|(?:substr|left)\s*\([^;]*\?\s*\w+(?:\s*-\s*1)?\s*:\s*\w+"
)
USER_TEXT = r"(?:\w|\.|->|\[[^\]]*\]|\(\))*?(?:name|note|label|title|comment)\w*(?:\[[^\]]*\]|\.at\([^)]*\))?"
# left(TEXT, n) / mid(TEXT, a, n) / TEXT.substr(0, n), TEXT a name-like operand (a call of
# sjis_trim or blanks added after it count as the operand).
PAD = r"(?:\s*\+\s*Sjis\s*\(\s*\d+\s*,\s*' '\s*\))?"
LEFT = re.compile(r"\bleft\s*\(\s*(?:sjis_trim\s*\()?(" + USER_TEXT + r")\s*\)?" + PAD + r"\s*,")
MID = re.compile(r"\bmid\s*\(\s*(" + USER_TEXT + r")\s*,")
SUBSTR = re.compile(r"\b(" + USER_TEXT + r")\.substr\s*\(\s*0\s*,")
# A count that is a place found in the text (a delimiter's position, a length less an
# extension), not a width: such a cut ends at a one-byte character.
PLACE = re.compile(r"^\s*(?:pos|p|dot|at|found|start|end|i|b|dollar|\w+\.find\(.*|.*\.size\(\).*)\s*$")
COMPARED = re.compile(r"(?:==|!=)\s*$|^\s*(?:==|!=)")


def strip_comment(line):
    out, quote = [], False
    for i, c in enumerate(line):
        if c == '"' and (i == 0 or line[i - 1] != "\\"):
            quote = not quote
        if not quote and line.startswith("//", i):
            break
        out.append(c)
    return "".join(out)


def call_end(line, start):
    """The index just past the call whose name starts at `start` (its parentheses matched)."""
    depth = 0
    for i in range(line.index("(", start), len(line)):
        depth += {"(": 1, ")": -1}.get(line[i], 0)
        if depth == 0:
            return i + 1
    return len(line)


def arguments(line, m):
    """The arguments of the call matched by m, split at its top-level commas."""
    end = call_end(line, m.start())
    inner = line[line.index("(", m.start()) + 1:end - 1]
    out, depth, cur = [], 0, ""
    for c in inner:
        depth += {"(": 1, ")": -1}.get(c, 0)
        if c == "," and depth == 0:
            out.append(cur)
            cur = ""
        else:
            cur += c
    return out + [cur]


def width_count(count):
    """Whether the count of a cut is a width (not a place found in the text, not one byte)."""
    return not PLACE.match(count) and count.strip() != "1"


def field_read(rel, line, m):
    return (rel, line[m.start():call_end(line, m.start())]) in FIELD_READS


def compared(line, m):
    end = call_end(line, m.start())
    return COMPARED.search(line[: m.start()]) or COMPARED.search(line[end:end + 4])


def faults_of(rel, lines):
    faults = []
    for n, raw in enumerate(lines, 1):
        line = strip_comment(raw)
        after = strip_comment(lines[n]) if n < len(lines) else ""
        if BOUNDARY.search(line) and (CUT_HERE.search(line) or CUT_NEXT.search(after)):
            faults.append((n, "a character boundary found by hand for a cut: use left_whole_chars"))
            continue
        for m in LEFT.finditer(line):
            args = arguments(line, m)
            if compared(line, m) or field_read(rel, line, m) or len(args) != 2 or not width_count(args[1]):
                continue
            operand = re.sub(r"^sjis_trim\(", "", m.group(1))
            if re.search(r"\bmid\s*\(\s*" + re.escape(operand) + r"\s*,", line[m.end():]):
                continue  # the first of two pieces printed side by side
            faults.append((n, "a byte cut of a text of the user's (%s): use left_whole_chars" % m.group(1)))
        for m in MID.finditer(line):
            args = arguments(line, m)
            if compared(line, m) or field_read(rel, line, m) or len(args) != 3 or not width_count(args[2]):
                continue
            faults.append((n, "a byte cut of a text of the user's (%s): use left_whole_chars" % m.group(1)))
        for m in SUBSTR.finditer(line):
            args = arguments(line, m)
            if field_read(rel, line, m) or len(args) != 2 or not width_count(args[1]):
                continue
            faults.append((n, "a byte cut of a text of the user's (%s): use left_whole_chars" % m.group(1)))
    return faults


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "src")
    found = []
    for path in sorted(root.rglob("*")):
        if not path.is_file() or path.suffix not in (".cpp", ".h"):
            continue
        rel = path.relative_to(root).as_posix()
        if rel in ALLOWED:
            continue
        lines = path.read_text(encoding="utf-8", errors="replace").splitlines()
        for n, why in faults_of(rel, lines):
            found.append("%s/%s:%d: %s\n    %s" % (root.name, rel, n, why, lines[n - 1].strip()))
    if found:
        print("check-text-cuts: Shift-JIS text shortened by a rule of its own (see scripts/check-text-cuts.py):")
        print("\n".join(found))
        return 1
    print("check-text-cuts: every text of the user's is shortened by left_whole_chars")
    return 0


if __name__ == "__main__":
    sys.exit(main())
