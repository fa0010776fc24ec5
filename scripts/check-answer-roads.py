#!/usr/bin/env python3
"""Fails when a source outside the answer reader reads the console's typed text or
parses text into a number where the reader should have.

The answer reader is the one road from a typed answer to an item: a question declares
what it takes (console/question.h), `ask` hands the item an Answer (a number, one of the
offered choices, a command, a name, Enter, the way out), and the item never looks at the
line as it was typed.

THE ONE ALLOWED PLACE: the reader itself, that is
    src/console/prompt.cpp, src/console/prompt.h        the prompt routine (keys, the line)
    src/console/question.cpp, src/console/question.h    the questions and their Answer
    src/console/mouse_handlers.cpp                      a click that answers the prompt
    src/frame/work.h                                    where the line is declared
and src/platform/, which defines the number-text conversions (it never sees the console's
line).

BANNED everywhere else (comments are not looked at):
  reading the typed text:
    input_text  input_raw  input_copy  input_value  edit_line   (the prompt's line)
    line_input(  answer_to_value(  answer_holds_no_number(  coordinate_answer_refusal(
  parsing text into a number:
    string_to_number(  answer_number(  typed_answer_number(  typed_text_value(
    std::stod/stof/stold/stoi/stol/stoll/stoul/stoull(  atof/atoi/atol/atoll(
    every strto*( (strtof64, strtof32x, strtof128, __strtod_internal ...) and wcsto*(
    every scanf( of the C library (sscanf, swscanf, fscanf, vsscanf, wscanf ...)
    from_chars( and from_chars<...>(   istringstream  stringstream  num_get  money_get
    get_money
  the point input's classifier of a typed coordinate, classify_typed_coordinate, anywhere
    but the coordinate prompt (src/points/point_input.*) and the point browser's typed cell;
  the digits of an answer's typed text read by hand: a function that reads its bytes one
    by one (a range-for, a subscript, an iterator or the characters of an accessor, or of a
    variable filled from one) and tests a byte for a digit ('0'..'9', 48..57, isdigit).

OUT OF REACH (and why): a byte loop whose digit test sits in another function (the test
is then a helper of text, which scripts/check-symbols.py follows only when it calls a
parse), and an answer's text carried into a parse through the job's state (k.work), which
every function takes.

The one table below, FILE_TEXT, holds the parses of text that comes from a file, a
record or a device, not from the console (point files, field-book records, instrument
replies, ...), as a count of lines per file. No item reads the typed line: a file whose
count rises above its entry (or that has none) is a bypass, and the check fails and names
its lines. A count below the entry fails too, so the table only shrinks. The files that
also read typed answers (scripts/check-symbols.py names them) have their parses listed word
for word in WORD_FOR_WORD: a parse traded for another at the same count fails, and so does a
parse handed a variable filled from an answer's typed text (where an accessor of it, or a
variable filled from one, is read: an assignment or a declaration, a string or container
appended to, a reference bound to the variable).

Run: python3 scripts/check-answer-roads.py       (from anywhere in the tree)
"""
import os
import re
import sys

READER = {
    "src/console/prompt.cpp",
    "src/console/prompt.h",
    "src/console/question.cpp",
    "src/console/question.h",
    "src/console/mouse_handlers.cpp",
    "src/frame/work.h",
}

TYPED = re.compile(
    r"\b(input_text|input_raw|input_copy|input_value|edit_line)\b"
    r"|(?<![.\w])(line_input|answer_to_value|answer_holds_no_number|coordinate_answer_refusal)\s*\("
)
PARSE = re.compile(
    r"\b(string_to_number|answer_number|typed_answer_number|typed_text_value"
    r"|stod|stof|stold|stoi|stol|stoll|stoul|stoull|atof|atoi|atol|atoll"
    r"|v?[sf]?w?scanf)\s*\("
    # Every strto* (strtof64, strtof32x, strtof128, glibc's __strtod_internal ...), and
    # from_chars however its type is spelt (the integer one is inlined: no symbol shows it).
    r"|\b_*strto(?!k)\w*\s*\(|\bwcsto\w*\s*\(|\bfrom_chars\s*(?:<[^;()]*>\s*)?\("
    r"|\b(istringstream|stringstream|num_get|money_get|get_money)\b"
)

# The point input's classifier of a typed coordinate: the coordinate prompt's own reading,
# and the point browser's typed cell read as that prompt reads it. Nowhere else.
CLASSIFIER = re.compile(r"\bclassify_typed_coordinate\b")
CLASSIFIER_ROADS = {"src/points/point_input.cpp", "src/points/point_input.h", "src/points/point_browser.cpp"}

# The bytes of an answer's typed text read one by one (a range-for, a subscript, an
# iterator or the raw characters of the accessor or of a variable filled from it) in a
# function that tests a byte for a digit: a number parsed by hand.
DIGIT_TEST = re.compile(
    r"(?:[<>]=?|[!=]=)\s*(?:'[0-9]'|4[89]|5[0-7])(?!\w)|(?<![\w.])(?:'[0-9]'|4[89]|5[0-7])\s*(?:[<>]=?|[!=]=)"
    r"|\bis(?:w?digit|xdigit)\s*\(|-\s*(?:'0'|48)(?!\w)"
)

# What opens the private members the compiler keeps (an answer's typed text, the point
# table's assignment and raw writers) to every source: an access keyword or `class`
# redefined by the preprocessor, or a pointer to such a member taken (an explicit
# instantiation of a template on it passes the compiler's access check). Nowhere in src/.
ACCESS = re.compile(
    r"#\s*(?:define|undef)\s+(?:private|protected|public|class|struct)\b"
    r"|&\s*(?:kal::)?(?:Answer::(?:text|line)\b|PointTable::operator\s*=|NameTable::set\b|PointNames::)"
)

# Parses of file, record or device text (lines per file): not typed answers.
FILE_TEXT = {
    "src/area/land_survey.cpp": 3,  # the land-survey table's cells, as read from its file
    "src/area/land_survey_extract.cpp": 2,  # the extract's columns
    "src/cogo/transform_datum.cpp": 1,  # the datum tool's output file
    "src/drawing/line_file.cpp": 4,  # the line file's fields
    "src/drawing/line_view.cpp": 2,  # a line's stored arc radius
    "src/drawing/printed_drawing.cpp": 1,  # a line's stored arc radius
    "src/drawing/screen_plot.cpp": 1,  # a line's stored arc radius
    "src/dxf/dxf_connections.cpp": 1,  # a line's stored arc radius
    "src/dxf/dxf_plot.cpp": 1,  # a point code's mark digit
    "src/dxf/profile_curves.cpp": 2,  # the profile's stored labels
    "src/fieldbook/level_entry.cpp": 1,  # the level book's records
    "src/fieldbook/sd_files.cpp": 1,  # the SD file's records
    "src/fieldbook/traverse_entry.cpp": 1,  # the station record's height
    "src/frame/help.cpp": 1,  # the help file's topic numbers
    "src/points/point_file.cpp": 4,  # the point file's fields
    "src/points/point_list.cpp": 1,  # the number at the end of a stored name
    "src/traverse/field_book_calculation.cpp": 1,  # the field book's records
    "src/traverse/levelling.cpp": 3,  # the level book's records
    "src/traverse/record_reduction.cpp": 2,  # the field book's records and codes
    "src/traverse/record_store.cpp": 3,  # the traverse records
}

# The files that also read an answer's typed text (scripts/check-symbols.py lets them,
# naming them in TYPED_AND_FILE_TEXT): their parses of file, record or device text word
# for word (blanks collapsed), the record and file number readers among them, so that none
# is traded for a parse of an answer at the same count.
WORD_FOR_WORD = {
    "src/area/land_survey.cpp": [
        "Sjis two_decimals(const Sjis& text) { return format_decimals(string_to_number(text), 2); }",
        "const double v = string_to_number(text);",
        'if (c == 7 && (string_to_number(t) < 10 || cell(k, 5, r) == "")) t = two_decimals(t);',
    ],
    "src/area/land_survey_extract.cpp": [
        'if (s == 8 && plain_area_number(t) && (string_to_number(t) < 10 || category == ""))',
        "t = format_decimals(string_to_number(t), 2);",
    ],
    "src/drawing/screen_plot.cpp": ["w.arc_radius = string_to_number(arc);"],
    "src/fieldbook/level_entry.cpp": [
        'auto reading = [&](double i) { return answer_number(field_columns(sight[""], records.at(i))); };',
    ],
    "src/fieldbook/traverse_entry.cpp": ["fb.field_book_instrument_height = answer_number(height);"],
    "src/points/point_list.cpp": [
        "written.push_back({field_number(field_text(list_line, number_field, line)).value_or(-1),",
        "const double n = end == 0 || !whole || !spells_number(number) ? -1 : full_value(number);",
        "double number = rest.empty() ? 0 : string_to_number(rest);",
    ],
    "src/station/rod_readings.cpp": [
        "const std::optional<double> vertical = field_number(v_text), horizontal = field_number(h_text);",
    ],
    "src/transfer/digitizer.cpp": ["std::optional<double> v = field_number(text);",
                                   "v = full_value_or_infinite(text);"],
    "src/transfer/dxf_import.cpp": [
        "return records::dxf_group_code(line).value_or(-1);",
        "const double v = records::dxf_number_value(line).value_or(HUGE_VAL);",
    ],
}
RECORD_NUMBER = re.compile(
    r"\b(field_number|dxf_number_value|dxf_group_code|full_value|full_value_or_infinite|value_or_zero"
    r"|received_number)\s*\("
)


def parses_word_for_word(path):
    """The lines of a source that parse text into a number, blanks collapsed and the text of
    string literals left out."""
    found = []
    for line in code_lines(path):
        bare = re.sub(r'"(\\.|[^"\\])*"', '""', line)
        if PARSE.search(bare) or RECORD_NUMBER.search(bare):
            found.append(" ".join(bare.split()))
    return found


# An answer's typed text as its accessors hand it out.
ANSWER_TEXT = re.compile(r"(?:\.|->)\s*(?:word|name|recorded_line|menu_title)\s*\(\s*\)")
IDENTIFIER = re.compile(r"(?:(\.|->)\s*)?\b([A-Za-z_]\w*)\b")
ASSIGNMENT = re.compile(r"(?<![=!<>+\-*/%&|^])=(?!=)|\+=|-=")
CHANGES = re.compile(r"(?:(?:\.|->)\s*)?\b([A-Za-z_]\w*)\s*(?:\.|->)\s*(?:push_back|emplace_back|append|assign|insert|emplace|replace|swap|resize)\s*\(")
KEYWORDS = {"const", "auto", "static", "constexpr", "Sjis", "double", "long", "int", "bool", "char", "std", "string", "return",
            "if", "else", "for", "while", "do", "switch", "case", "unsigned", "size_t", "nullptr", "true", "false", "this"}


def function_bodies(lines):
    """The code of each function of a source (from the first line of a top-level brace to its
    last), with the numbers of its lines."""
    bodies, current, depth, namespaces = [], [], 0, []
    for number, line in enumerate(lines, 1):
        bare = re.sub(r'"(\\.|[^"\\])*"', '""', re.sub(r"'(\\.|[^'\\])*'", "''", line))
        opens_namespace = re.match(r"^\s*namespace\b[^{;]*\{", bare)
        for c in bare:
            if c == "{":
                depth += 1
                if opens_namespace:
                    namespaces.append(depth)
                    opens_namespace = None
            elif c == "}":
                if namespaces and namespaces[-1] == depth:
                    namespaces.pop()
                depth -= 1
        current.append((number, bare))
        if depth == len(namespaces):
            bodies.append(current)
            current = []
    if current:
        bodies.append(current)
    return bodies


def names_in(text):
    """The variables a piece of code names: a member by ".name", a plain one by its name."""
    return {(m.group(1) and "." or "") + m.group(2) for m in IDENTIFIER.finditer(text) if m.group(2) not in KEYWORDS}


def filled_from_answers(lines):
    """The variables of a source that hold an answer's typed text or what was made from it:
    filled where an accessor of the typed text (or such a variable) is read, by an assignment
    or a declaration, a change of a container or string, or a reference to it. Members are
    followed through the whole source, the other variables within their function."""
    members, found = set(), []
    for body in function_bodies(lines):
        code = " ".join(line for _, line in body)
        statements = re.split(r"[;{}]", code)
        held, aliases = set(), []
        changed = True
        while changed:
            changed = False
            for st in statements:
                parts = ASSIGNMENT.split(st, 1)
                right = parts[-1]
                filled = bool(ANSWER_TEXT.search(st)) or bool(names_in(right) & (held | members))
                targets = set()
                if len(parts) == 2:
                    left = parts[0].strip()
                    chain = re.search(r"((?:[A-Za-z_]\w*\s*(?:\.|->|::)\s*)*[A-Za-z_]\w*)\s*(?:\[[^\]]*\]|\([^()]*\))*\s*&?\s*$", left)
                    if chain:
                        steps = re.split(r"\s*(?:\.|->)\s*", chain.group(1))
                        called = left[chain.end(1):].strip().startswith(("(", "["))
                        root = steps[0] if called or len(steps) == 1 else "." + steps[-1]
                        if called and len(steps) > 1:
                            root = ("." + steps[-2]) if len(steps) > 2 else steps[0]
                        targets.add(root)
                        if re.search(r"&\s*[A-Za-z_]\w*\s*$", left) and re.fullmatch(r"\s*&?\s*[A-Za-z_]\w*\s*", right):
                            aliases.append({root, right.strip().lstrip("&").strip()})
                for m in CHANGES.finditer(st):
                    targets.add(m.group(1))
                for pair in aliases:
                    if pair & (held | members):
                        targets |= pair
                if filled:
                    for t in targets - held - members:
                        (members if t.startswith(".") else held).add(t)
                        changed = True
        found.append((body, held))
    return [(body, held | members) for body, held in found]


def parses_of_answers(path):
    """The parse lines of a source that are handed an answer's typed text, directly or through
    a variable filled from it."""
    out = []
    for body, held in filled_from_answers(code_lines(path)):
        for number, line in body:
            handed = ASSIGNMENT.split(line, 1)[-1]  # what the parse is handed, not where it goes
            if (PARSE.search(line) or RECORD_NUMBER.search(line)) and (ANSWER_TEXT.search(handed) or names_in(handed) & held):
                out.append((number, " ".join(line.split()), sorted(names_in(handed) & held)))
    return out


def digits_by_hand(path):
    """The functions of a source that read the bytes of an answer's typed text one by one and
    test a byte for a digit: (the line of the read, the read)."""
    out = []
    for body, held in filled_from_answers(code_lines(path)):
        if not any(DIGIT_TEST.search(line) for _, line in body):
            continue
        names = "|".join(re.escape(h.lstrip(".")) for h in sorted(held))
        source = r"(?:(?:\.|->)\s*(?:word|name|recorded_line|menu_title)\s*\(\s*\)" + (r"|\b(?:" + names + r")\b" if names else "") + ")"
        bytes_read = re.compile(
            r"\bfor\s*\([^;]*:[^;)]*" + source + r"[^;]*\)"
            r"|" + source + r"\s*(?:\[|\.\s*(?:at|begin|cbegin|rbegin|data|c_str|front|back)\s*\()"
        )
        for number, line in body:
            if bytes_read.search(line):
                out.append((number, " ".join(line.split())))
                break
    return out


def named_by_symbol_check(root):
    """The files scripts/check-symbols.py lets read an answer and parse file text."""
    path = os.path.join(root, "scripts", "check-symbols.py")
    if not os.path.exists(path):
        return set()
    text = open(path, encoding="utf-8").read()
    block = re.search(r"^TYPED_AND_FILE_TEXT = \{(.*?)^\}", text, re.S | re.M)
    return set(re.findall(r'^\s*"([^"]+)":', block.group(1), re.M)) if block else set()


def relative_files(root):
    for folder, _, names in os.walk(os.path.join(root, "src")):
        # Every file the build may compile or include, whatever its extension (.cc, .hpp,
        # .inc, ...): src/ holds nothing else.
        for n in sorted(names):
            full = os.path.join(folder, n)
            yield os.path.relpath(full, root).replace(os.sep, "/"), full


def code_lines(path):
    """The lines of a source with its comments blanked out (string literals kept)."""
    text = open(path, encoding="utf-8", errors="replace").read()
    out, i, n = [], 0, len(text)
    buf = []
    state = None  # None, "line", "block", '"', "'"
    while i < n:
        c = text[i]
        nxt = text[i + 1] if i + 1 < n else ""
        if state is None:
            if c == "/" and nxt == "/":
                state = "line"
                i += 2
                continue
            if c == "/" and nxt == "*":
                state = "block"
                i += 2
                continue
            if c in "\"'":
                state = c
            buf.append(c)
        elif state == "line":
            if c == "\n":
                state = None
                buf.append(c)
        elif state == "block":
            if c == "*" and nxt == "/":
                state = None
                i += 2
                continue
            if c == "\n":
                buf.append(c)
        else:
            buf.append(c)
            if c == "\\":
                buf.append(nxt)
                i += 2
                continue
            if c == state or c == "\n":
                state = None
        i += 1
    out = "".join(buf).split("\n")
    return out


def banned_lines(path):
    found = []
    for number, line in enumerate(code_lines(path), 1):
        # The text of a string literal is no call.
        bare = re.sub(r'"(\\.|[^"\\])*"', '""', line)
        if TYPED.search(bare) or PARSE.search(bare):
            found.append((number, line.strip()))
    return found


def main():
    root = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
    failures = []
    seen = set()
    for rel, full in relative_files(root):
        for number, line in enumerate(code_lines(full), 1):
            if ACCESS.search(re.sub(r'"(\\.|[^"\\])*"', '""', line)):
                failures.append(
                    "%s:%d: a private member of the reader or the point table is opened: an answer is read"
                    " through its accessors (ask, src/console/question.h), the table changed through its"
                    " store, rename, delete or renumbering (src/points/point_table.h):\n  %s" % (rel, number, line.strip())
                )
        if rel not in CLASSIFIER_ROADS:
            for number, line in enumerate(code_lines(full), 1):
                if CLASSIFIER.search(line):
                    failures.append(
                        "%s:%d: the point input's classifier of a typed coordinate is called outside the coordinate"
                        " prompt and the point browser: the one road is ask (src/console/question.h), which hands"
                        " the item the value its question declared:\n  %s" % (rel, number, line.strip())
                    )
        if rel in READER or rel.startswith("src/platform/"):
            continue
        for number, line in digits_by_hand(full):
            failures.append(
                "%s:%d: the digits of an answer's typed text are read by hand: the one road is ask"
                " (src/console/question.h), which hands the item the value its question declared:\n  %s"
                % (rel, number, line)
            )
        lines = banned_lines(full)
        allowed = FILE_TEXT.get(rel, 0)
        if rel in FILE_TEXT:
            seen.add(rel)
        if len(lines) > allowed:
            failures.append(
                "%s: %d line(s) read the typed answer or parse text into a number, %d allowed:\n%s"
                % (rel, len(lines), allowed, "\n".join("  %d: %s" % l for l in lines))
            )
        elif len(lines) < allowed:
            failures.append(
                "%s: %d line(s) left of the %d listed: lower its entry in scripts/check-answer-roads.py"
                % (rel, len(lines), allowed)
            )
    for rel, pinned in sorted(WORD_FOR_WORD.items()):
        full = os.path.join(root, rel)
        if not os.path.exists(full):
            failures.append("%s: listed in scripts/check-answer-roads.py but not in src/" % rel)
            continue
        found = parses_word_for_word(full)
        if sorted(found) != sorted(pinned):
            failures.append(
                "%s reads typed answers, so its parses of file text are listed word for word in"
                " scripts/check-answer-roads.py (WORD_FOR_WORD); these differ:\n%s"
                % (
                    rel,
                    "\n".join(["  found, not listed: " + l for l in found if l not in pinned]
                              + ["  listed, not found: " + l for l in pinned if l not in found]),
                )
            )
        for number, line, held in parses_of_answers(full):
            failures.append(
                "%s:%d: a parse of file text is handed an answer's typed text%s: the one road is ask"
                " (src/console/question.h), which hands the item the value its question declared:\n  %s"
                % (rel, number, " (through %s)" % ", ".join(held) if held else "", line)
            )
    for rel in sorted(named_by_symbol_check(root) - set(WORD_FOR_WORD)):
        failures.append(
            "%s: scripts/check-symbols.py lets it read typed answers and parse file text, so its"
            " parses are listed word for word in WORD_FOR_WORD of scripts/check-answer-roads.py" % rel
        )
    for rel in sorted(FILE_TEXT):
        if rel not in seen:
            failures.append("%s: listed in scripts/check-answer-roads.py but not in src/" % rel)
    if failures:
        print("Only the answer reader (src/console/question.h) may read what was typed:")
        print("\n".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
