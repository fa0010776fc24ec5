#!/usr/bin/env python3
"""scripts/check-number-reads.py finds a number read from text by a rule of its own (a
leading-digit reader, a hand loop over digits, a reading of a piece cut from a text's end)
and lets through the one rule and what only names a reader. Each case is a source of a few
lines the check reads as a file of its own.

Usage: number_reads_test.py SOURCE_DIR
"""
import pathlib
import runpy
import sys
import types

# The check's functions, loaded from its script (its name has a hyphen, so no import).
check = types.SimpleNamespace(**runpy.run_path(
    str(pathlib.Path(sys.argv[1]) / "scripts" / "check-number-reads.py"), run_name="check_number_reads"))

FOUND = [
    "const double s = string_to_number(field);",
    "return value_or_zero(mid(line, 10, 9)) / 1000;",
    "x = answer_number(text);",
    "long n = std::stol(text);",
    "double v = atof(buf);",
    "if (sscanf(line.c_str(), \"%lf\", &v) != 1) return;",
    "while (end < t.size() && t[end] >= '0' && t[end] <= '9') ++end;",
    "v = v * 10 + (c - '0');",
    "if (std::isdigit(static_cast<unsigned char>(c))) ++digits;",
    "const auto station = field_number(right(record, 4));",
    "const auto s = field_number(r.substr(r.size() - 4));",
    "x = cond ? 0 : string_to_number(text);",
]

PASSED = [
    "const auto v = field_number(field_columns(layout[\"X\"], line));",
    "double string_to_number(std::string_view s);",
    "// string_to_number(field) reads VAL",
    "k.pf.print(\"string_to_number(x)\", nl);",
    "if (name == \"0\") return;",
    "const auto v = plain_decimal_value(text, 6);",
]


def found(source):
    kept, blank = check.strip(source)
    return check.readings(kept, blank)


failed = 0
for source in FOUND:
    if not found(source):
        print("not found:", source)
        failed += 1
for source in PASSED:
    if found(source):
        print("found, though no reading of its own:", source, found(source))
        failed += 1
print("number_reads_test: %d of %d cases as expected" % (len(FOUND) + len(PASSED) - failed, len(FOUND) + len(PASSED)))
sys.exit(1 if failed else 0)
