#!/usr/bin/env python3
"""Fails when a source outside the point-name rule looks a point up by a name or holds a
name by a rule of its own.

The one allowed place: src/points/point_name.h and src/points/point_name.cpp (the rule
and its one lookup, points_named), and the index of the names that lookup asks, the
NameTable of src/points/point_table.h and src/points/point_table.cpp.

Everywhere else in src/ it bans:
  1. calling the table's own lookups (.named, .first_named, .with_prefix, .held_named):
     points_named, first_point_named and points_named_from are the roads to them;
  2. comparing a held name (a point's name read from point_names, a vertex's copy
     line_vertex_name, or a variable taken from either, by "=", braces or parentheses)
     with ==, !=, <, <=, >, >=, <=>, .compare, .starts_with or .ends_with: same_name
     compares two names by the rule, and no order of names stands outside it;
  3. keying a map or set by point names (a lookup of one's own), by subscript or by
     emplace, insert and their kin;
  4. building the held form by hand: the test of a leading digit 1 to 9 on a first byte
     or on a byte of a name taken into a variable (held_behind_blank), a blank put before
     a name (held_name), the caret turned into the blank (typed_name);
  5. handing a held name to a helper of the file's own (a lambda, or a function defined
     there taking a name), whose compare would be a rule of its own;
  6. handing a held name, the names themselves (`&point_names[1]`) or a copy of them to a
     compare or search of the libraries (strcmp, memcmp, std::equal, std::equal_to,
     std::find, find_if, search, mismatch, count, binary_search, lower_bound and their
     kin, sort and min_element and theirs, std::ranges' among them; and an order of the
     libraries, std::less, compare_three_way, min, max and their kin, handed a held name
     or a copy whole): a copy is a variable bound to a held name, or a
     container a held name is put into (push_back, emplace_back, insert, assign, a
     back_inserter).
Out of reach of this text check, and why: a compare spelt through a macro or a template of
one's own (the text shows no call), and names carried into a compare through another
function's return (a copy is followed within its function only); the table's raw vector is
private, so each needs a held name read where the check sees it.
The raw vector of the names is no longer public (the compiler refuses a search over it).

Usage: scripts/check-name-lookups.py [SOURCE_DIR]   (default: src)
"""
import pathlib
import re
import sys

ALLOWED = {
    "points/point_name.h",
    "points/point_name.cpp",
    "points/point_table.h",
    "points/point_table.cpp",
}

HELD = r"(?:point_names|line_vertex_name)"
# A read of a held name: the table or the vertex copies, indexed.
HELD_READ = HELD + r"(?:\.at\([^;]*?\)|\[[^;]*?\])"
# An expression wrapped around it (sjis_trim(...), left(..., n), std::as_const(p). ...).
LEFT_OPERAND = r"[\w.>\-]*" + HELD_READ + r"[\w.()>\-, ]*?\)*\s*(?:==|!=)"
RIGHT_OPERAND = r"(?:==|!=)\s*(?:[\w:]+\()*[\w.>\-]*" + HELD + r"\b"

# An order of two texts: <, <=, >, >=, <=> (not a shift, an arrow or a template's bracket
# before a name).
ORDER = r"(?:<=>|<=|>=|<(?![<=])|(?<![->])>(?![>=]))"
# A held name read, its index one bracket deep, and what wraps it closed: no member is
# called on it (its length is no name).
HELD_WHOLE = HELD + r"(?:\.at\((?:[^;()]|\([^;()]*\))*\)|\[(?:[^;\[\]]|\[[^;\[\]]*\])*\])(?![\w.\[(])"

RULES = [
    ("a held name ordered (no order of names stands outside the rule; use same_name or points_named)",
     re.compile(r"(?<![\w])" + HELD_WHOLE + r"\)*\s*" + ORDER)),
    ("a held name ordered (no order of names stands outside the rule; use same_name or points_named)",
     re.compile(r"(?<![\w>-])" + ORDER + r"\s*(?:[\w:]+\()*(?:[\w]+(?:\.|->))*" + HELD_WHOLE)),
    ("the table's own lookup (use points_named / first_point_named / points_named_from)",
     re.compile(r"\.(?:named|first_named|with_prefix|held_named|first_bare|left_bare)\s*\(")),
    ("a held name compared (use same_name or points_named)", re.compile(LEFT_OPERAND)),
    ("a held name compared (use same_name or points_named)", re.compile(RIGHT_OPERAND)),
    ("a held name compared (use same_name or points_named)",
     re.compile(HELD_READ + r"\)*\.(?:compare|starts_with|ends_with)\s*\(")),
    ("a map or set keyed by point names (use points_named)",
     re.compile(r"\b\w+\s*\[\s*(?:sjis_trim\()?[\w.>\-]*" + HELD)),
    ("a map or set keyed by point names (use points_named)",
     re.compile(r"\.(?:emplace|try_emplace|emplace_hint|insert|insert_or_assign|push)\s*\(\s*"
                r"(?:std::(?:make_pair|make_tuple|pair|tuple)\w*\s*[({]\s*)?(?:sjis_trim\()?[\w.>\-]*" + HELD_READ)),
    ("the leading-digit test of the held form (use held_behind_blank / held_name)",
     re.compile(r"(?:\[0\]|\.front\(\))\s*(?:>=|<)\s*'1'")),
    ("a blank put before a name by hand (use held_name / typed_name)",
     re.compile(r"\b\w*(?:name|input_text)\w*\s*=\s*\" \"\s*\+")),
    ("a blank put before a name by hand (use held_name / typed_name)",
     re.compile(r"(?:[^=!<>]=|\{)\s*(?:Sjis\s*\(\s*)?\" \"\s*\)?\s*\+\s*[\w.>\-]*(?:name|input_text)\w*\b(?!\s*\()")),
    ("the caret turned into the blank by hand (use typed_name)",
     re.compile(r"'\^'.*\" \"\s*\+")),
]

# A variable bound to a held name: `const Sjis& name = p.point_names.at(n);`
# ... or brace- or paren-initialised: `Sjis held{p.point_names.at(n)};`
COPY = re.compile(r"\b(?:Sjis|std::string|std::string_view|auto)\s*&{0,2}\s*(\w+)\s*(?:=|\{|\()\s*[^;]*\b" + HELD + r"\b")
# A byte of a name taken into a variable (`const char c0 = k.work.cur_name[0];`), whose
# test against '1' is the leading-digit test of the held form.
NAME_BYTE = re.compile(r"\b(?:char|auto|int|unsigned char|std::uint8_t)\s+(\w+)\s*=\s*[^;]*\w*(?:name|input_text)\w*\s*(?:\[|\.front\(|\.at\()")
# A compare or search of the libraries, whose arguments (the rest of the statement) are looked at.
LIBRARY_COMPARE = re.compile(
    r"(?<![\w.>])(?:std::)?(?:ranges::)?(?:strn?cmp|strn?casecmp|strcoll|memcmp|wcscmp|wmemcmp|equal|equal_to|not_equal_to"
    r"|find|find_if|find_if_not|find_first_of|find_end|adjacent_find|search|search_n|mismatch|count|count_if|any_of"
    r"|all_of|none_of|binary_search|lower_bound|upper_bound|equal_range|lexicographical_compare|is_permutation|contains"
    r"|sort|stable_sort|partial_sort|nth_element|is_sorted|min_element|max_element)"
    r"\s*(?:<[^;()]*>)?\s*(?:\{\s*\}\s*)?\("
)
# An order of the libraries handed two values: a held name or a copy among them whole (a
# name's length is no name).
LIBRARY_ORDER = re.compile(
    r"(?<![\w.>])(?:std::)?(?:ranges::)?(?:less|less_equal|greater|greater_equal|compare_three_way|strong_order"
    r"|weak_order|partial_order|min|max|minmax|clamp)\s*(?:<[^;()]*>)?\s*(?:\{\s*\}\s*)?\("
)
# A container a held name is put into: a copy of the names.
INTO = re.compile(r"\b(\w+)\s*(?:\.|->)\s*(?:push_back|emplace_back|push_front|emplace_front|insert|emplace|assign)\s*\([^;]*\b" + HELD + r"\b"
                  r"|back_inserter\s*\(\s*(\w+)\s*\)[^;]*\b" + HELD + r"\b|\b" + HELD + r"\b[^;]*back_inserter\s*\(\s*(\w+)\s*\)")
# A helper of the file's own (a lambda, or a function defined in it) handed a held name:
# a compare inside it is a rule of its own.
HELPER = re.compile(r"\b(?:auto|bool|int|long)\s+(\w+)\s*=\s*\[|^(?:static\s+|inline\s+)*(?:bool|int|long|auto)\s+(\w+)\s*\([^)]*(?:Sjis|std::string|string_view)")


def strip_comment(line):
    # Strings may hold "//"; drop a comment only outside quotes.
    out, quote = [], False
    i = 0
    while i < len(line):
        c = line[i]
        if c == '"' and (i == 0 or line[i - 1] != "\\"):
            quote = not quote
        if not quote and line.startswith("//", i):
            break
        out.append(c)
        i += 1
    return "".join(out)


def strip_comments_whole(text):
    return "\n".join(strip_comment(line) for line in text.splitlines())


def check(root):
    faults = []
    for path in sorted(root.rglob("*")):
        if not path.is_file():  # every file the build may compile or include, any extension
            continue
        rel = path.relative_to(root).as_posix()
        if rel in ALLOWED:
            continue
        copies = set()
        name_bytes = set()
        text = path.read_text(encoding="utf-8", errors="replace")
        helpers = {m.group(1) or m.group(2) for m in HELPER.finditer(strip_comments_whole(text))}
        helpers.discard(None)
        for number, raw in enumerate(text.splitlines(), 1):
            line = strip_comment(raw)
            handed = [h for h in helpers if re.search(r"(?<![\w.])" + h + r"\s*\([^;]*" + HELD_READ, line)]
            if handed:
                faults.append(f"{root.name}/{rel}:{number}: a held name handed to a helper of the file's own "
                              f"({handed[0]}): compare names by same_name or look them up by points_named\n"
                              f"    {raw.strip()}")
                continue
            # A variable lives within its function.
            if raw.startswith("}"):
                copies.clear()
                name_bytes.clear()
            m = COPY.search(line)
            if m:
                copies.add(m.group(1))
            m = NAME_BYTE.search(line)
            if m:
                name_bytes.add(m.group(1))
            for m in INTO.finditer(line):
                copies.add(m.group(1) or m.group(2) or m.group(3))
            held_here = re.compile(r"\b(?:" + "|".join([HELD] + [re.escape(c) for c in sorted(copies)]) + r")\b")
            compared = next((m for m in LIBRARY_COMPARE.finditer(line) if held_here.search(line[m.end():].split(";")[0])), None)
            held_whole = re.compile(r"\b(?:" + HELD_WHOLE + "|" + "|".join(
                [re.escape(c) + r"(?![\w.\[(])" for c in sorted(copies)] or ["(?!)"]) + r")")
            compared = compared or next(
                (m for m in LIBRARY_ORDER.finditer(line) if held_whole.search(line[m.end():].split(";")[0])), None)
            if compared:
                faults.append(f"{root.name}/{rel}:{number}: a held name or a copy of the names handed to a compare or "
                              f"search of the libraries ({compared.group(0).rstrip('( ')}): compare names by same_name "
                              f"or look them up by points_named\n    {raw.strip()}")
                continue
            tested = [b for b in name_bytes if re.search(r"\b" + b + r"\s*(?:>=\s*'1'|>\s*'0')|(?:'1'\s*<=|'0'\s*<)\s*" + b + r"\b", line)]
            if tested:
                faults.append(f"{root.name}/{rel}:{number}: the leading-digit test of the held form on a byte of a "
                              f"name ({tested[0]}) (use held_behind_blank / held_name)\n    {raw.strip()}")
                continue
            for why, rule in RULES:
                if rule.search(line):
                    faults.append(f"{root.name}/{rel}:{number}: {why}\n    {raw.strip()}")
                    break
            else:
                for name in copies:
                    wrapped = r"(?:\w+\()*" + name + r"\b(?!\()[^=!;&|]*?\)*"
                    whole = r"(?:\w+\()*" + name + r"\b(?![\w.\[(])\)*"
                    if re.search(r"(?<![\w.])" + wrapped + r"\s*(?:==|!=)|(?:==|!=)\s*" + wrapped + r"(?:\s|\)|;|$)",
                                 line) or \
                            re.search(r"(?<![\w.])" + whole + r"\s*" + ORDER + r"|(?<![\w>-])" + ORDER + r"\s*" + whole,
                                      line) or \
                            re.search(r"\b" + name + r"\.(?:compare|starts_with|ends_with)\s*\(", line):
                        faults.append(f"{root.name}/{rel}:{number}: a copy of a held name ({name}) compared "
                                      f"(use same_name or points_named)\n    {raw.strip()}")
                        break
    return faults


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "src")
    faults = check(root)
    for f in faults:
        print(f)
    if faults:
        print(f"{len(faults)} place(s) outside the name rule look a name up or hold it by a rule of their own")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
