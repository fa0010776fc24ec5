#!/usr/bin/env python3
"""Fails when a reader could leave out what a file holds without noting it.

What a reading of a file did not take as written (a record left out, a field taken as 0 or
as a default, a reference resolved otherwise, a record passed over unknown) is noted in
the file layer, so that a write that replaces the file asks first (Files::note_not_taken,
through the reader's ReadReport). Two ways to lose it untold:

  a report of no file      a ReadReport whose reading never names the file it reads
                           (of_file, or its files and path set by hand): its bad() and
                           passed_over() note nothing;
  a loss told as kept      told() is "told, but taken as the file wrote it": words that
                           say the record was skipped, left empty, not read or replaced
                           by another value, given to told() with no passed_over() right
                           after it, are a loss no write asks about.

ALLOWED names each report of no file by its source and its name, with its reason (a
receive through the port reads no file; a pass whose records the main reading tells and
notes). A report named there that the source no longer holds is reported too, so that
the list stays the list of what there is.

Usage: scripts/check-read-notes.py [SOURCE_DIR]   (default: src)
"""
import pathlib
import re
import sys

ALLOWED = {}


def reason(why, source, *names):
    for n in names:
        ALLOWED[(source, n)] = why


RECEIVED = ("what the port received: no file is read, so none is written over; the lines are "
            "named by their place in the receive")
reason(RECEIVED, "fieldbook/communication.cpp", "report")
reason(RECEIVED, "transfer/coordinate_transfer.cpp", "report")
reason(RECEIVED, "transfer/sima_transfer.cpp", "report")
reason(RECEIVED, "transfer/digitizer.cpp", "report")
reason(RECEIVED, "transfer/sd_transfer.cpp", "report")
reason("a pass over the line file's records that the reading proper tells and notes, or the "
       "profile records this run holds, read back into the tables", "drawing/line_file.cpp", "unused")
reason("the save's own list of the parcel points it left out: no file is read",
       "transfer/sima_file.cpp", "unresolved")
reason("the parcels' work file K.D, the program's own scratch file: written only from what the "
       "program read (a rewrite keeps every byte it does not change)", "area/lot_file.cpp", "report")

DECLARED = re.compile(r"\bReadReport\s+(\w+)\s*[;{]")
# Words that say a record or field was not taken as the file wrote it.
LOSS = re.compile(r"飛ばし|空けました|読みませんでした|読まず|使いません|使わず|にしました|入らない")
TOLD = re.compile(r"\.told\s*\(")


def strip_comments(text):
    """The text with every comment blanked (line numbers kept); strings kept."""
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if c == '"' or c == "'":
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
        elif text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def statement_end(text, start):
    """The place after the ';' that ends the statement starting at `start`."""
    depth = 0
    i = start
    while i < len(text):
        c = text[i]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        elif c == '"':
            j = i + 1
            while j < len(text) and text[j] != '"':
                j += 2 if text[j] == "\\" else 1
            i = j
        elif c == ";" and depth <= 0:
            return i + 1
        i += 1
    return len(text)


def reports_of_no_file(text):
    """(line, name) of each ReadReport the source never ties to the file it reads."""
    found = []
    for m in DECLARED.finditer(text):
        name = m.group(1)
        ties = re.compile(r"\b%s\s*\.\s*(of_file\s*\(|files\s*=)" % re.escape(name))
        if not ties.search(text, m.end()):
            found.append((text.count("\n", 0, m.start()) + 1, name))
    return found


def losses_told_as_kept(text):
    """(line, the call) of each told() whose words say what was not taken, with no
    passed_over() in the statement after it."""
    found = []
    for m in TOLD.finditer(text):
        end = statement_end(text, m.end())
        call = text[m.start():end]
        if not LOSS.search(call):
            continue
        after = text[end:statement_end(text, end)]
        if re.search(r"\.passed_over\s*\(", after):
            continue
        found.append((text.count("\n", 0, m.start()) + 1, " ".join(call.split())))
    return found


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "src")
    sources = [p for p in sorted(root.rglob("*")) if p.is_file() and p.suffix in (".cpp", ".h")]
    found, used = [], set()
    for path in sources:
        rel = path.relative_to(root).as_posix()
        text = strip_comments(path.read_text(encoding="utf-8", errors="replace"))
        for line, name in reports_of_no_file(text):
            if (rel, name) in ALLOWED:
                used.add((rel, name))
                continue
            found.append("%s/%s:%d: a report of no file: %s (call %s.of_file with the file read)" %
                         (root.name, rel, line, name, name))
        for line, call in losses_told_as_kept(text):
            found.append("%s/%s:%d: a loss told as kept (bad(), or passed_over() after it):\n    %s" %
                         (root.name, rel, line, call))
    stale = sorted(k for k in ALLOWED if k not in used)
    if found or stale:
        if found:
            print("check-read-notes: a reader that may leave out what a file holds without noting it "
                  "(see scripts/check-read-notes.py):")
            print("\n".join(found))
        if stale:
            print("check-read-notes: named as allowed but no longer in the source (take it off the list):")
            print("\n".join("    %s: %s" % k for k in stale))
        return 1
    print("check-read-notes: every reader notes what it did not take of the file it read")
    return 0


if __name__ == "__main__":
    sys.exit(main())
