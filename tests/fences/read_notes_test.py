#!/usr/bin/env python3
"""scripts/check-read-notes.py finds a reader's report that notes nothing of the file read
and a loss told as if the record were kept, and lets through a report tied to its file
and words that keep what they tell. Each case is a source of a few lines.

Usage: read_notes_test.py SOURCE_DIR
"""
import pathlib
import runpy
import sys
import types

# The check's functions, loaded from its script (its name has a hyphen, so no import).
check = types.SimpleNamespace(**runpy.run_path(
    str(pathlib.Path(sys.argv[1]) / "scripts" / "check-read-notes.py"), run_name="check_read_notes"))

FOUND = [
    "ReadReport report;\nreport.file = name;\nreport.bad(3, \"x\");",
    "class R {\n  ReadReport unread_;\n};\nvoid R::f() { unread_.bad(1, \"x\"); }",
    "ReadReport report;\nother.of_file(files, path);",
    "report.told(n, \"読めない数値のある観測を飛ばしました: \" + t);",
    "report.told(n, \"面積が読めないので空けました\");\nreport.bad(n + 1, \"y\");",
    "report.told(n,\n            \"0 にしました\");",
]

PASSED = [
    "ReadReport report;\nreport.of_file(k.pf.files, w.file_path);",
    "ReadReport report;\nif (!sheet) report.of_file(pf.files, w.file_path);",
    "ReadReport report;\nreport.files = &k.pf.files;\nreport.path = w.file_path;",
    "void f(ReadReport& report) { report.bad(1, \"x\"); }",
    "// ReadReport report;\n",
    "report.told(n, \"円弧の半径が弦の半分より小さいので直線で描きます\");",
    "report.told(n, \"行は読みませんでした\");\nreport.passed_over(n, count);",
]


def found(source):
    text = check.strip_comments(source)
    return check.reports_of_no_file(text) + check.losses_told_as_kept(text)


failed = 0
for source in FOUND:
    if not found(source):
        print("not found:", source)
        failed += 1
for source in PASSED:
    if found(source):
        print("found, though it notes what it did not take:", source, found(source))
        failed += 1
print("read_notes_test: %d of %d cases as expected" % (len(FOUND) + len(PASSED) - failed, len(FOUND) + len(PASSED)))
sys.exit(1 if failed else 0)
