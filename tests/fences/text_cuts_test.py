#!/usr/bin/env python3
"""scripts/check-text-cuts.py finds a byte cut of a text by what is cut, whatever the text
is called, and lets through what is no cut of a text. Each case is a source of a few lines
the check reads as a file of its own.

Usage: text_cuts_test.py SOURCE_DIR
"""
import pathlib
import runpy
import sys
import types

# The check's functions, loaded from its script (its name has a hyphen, so no import).
check = types.SimpleNamespace(**runpy.run_path(
    str(pathlib.Path(sys.argv[1]) / "scripts" / "check-text-cuts.py"), run_name="check_text_cuts"))

FOUND = [
    "Sjis shown = left(code, 8);",
    "const Sjis f = mid(field, 3, 5);",
    "out += text.substr(0, 10);",
    "k.pf.print(right(k.points.point_names.at(1), 5), nl);",
    "k.pf.print(Sjis(pn, 0, 7), nl);",
    "Sjis shown = name;\nshown.resize(8);",
    "line.erase(12);",
    "out += std::string_view(s.data(), 9);",
    'pf.print(print_using("&      &@", {name, mid(name, 9, 8)}));',
    "if (is_trail_position(s, n)) s.resize(n - 1);",
    "Sjis cut = left(name + Sjis(8, ' '), 8);",
]

PASSED = [
    "Sjis shown = left_whole_chars(name, 16);",
    'pf.print(print_using("&      &@", {left(name, 8), mid(name, 9, 8)}));',
    "std::vector<Sjis> names;\nnames.resize(10);",
    "out += Sjis(8, ' ') + Sjis(1, c);",
    "const Sjis head = line.substr(0, line.find(','));",
    'if (left(code, 2) == "90") return;',
    "line += right(Sjis(8, ' ') + number_to_string(n), 7);",
    "if (mid(s, i, 1) == \"*\") ++stars;",
    "const double v = string_to_number(mid(record, 10, 9));",
    "if (!name.empty() && name[0] == '@') rest = name.substr(1);",
]


def faults(source):
    return check.faults_of("cogo/sample.cpp", source.split("\n"), set())


failed = 0
for source in FOUND:
    if not faults(source):
        print("not found:", source)
        failed += 1
for source in PASSED:
    if faults(source):
        print("found, though no cut of a text:", source, faults(source))
        failed += 1
print("text_cuts_test: %d of %d cases as expected" % (len(FOUND) + len(PASSED) - failed, len(FOUND) + len(PASSED)))
sys.exit(1 if failed else 0)
