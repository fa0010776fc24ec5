#!/usr/bin/env python3
"""Lists the functions of src/ that nothing in src/ calls.

A function counts as called when its name appears anywhere in the sources (comments and
string literals left out) other than where it is declared or defined: a call, or its name
handed on as a handler. Free functions are found where they are defined at the start of a
line (the code is formatted so); member functions and lambdas are not looked at. The
program's entry point and the few functions the platform reaches through a table are
known by name below. Prints one "file:line name" per function and exits with 1 when it
found any, so that it can guard the tree.

Usage: scripts/find-uncalled.py [SRC_DIR]
"""
import pathlib
import re
import sys

# Called from outside the sources: the C++ entry point.
ENTRY_POINTS = {"main"}

DEFINITION = re.compile(
    r"^(?:\[\[\w+\]\]\s*)?(?:(?:static|inline|constexpr|extern)\s+)*"
    r"[A-Za-z_][\w:<>,\s\*&]*?[\s\*&]([A-Za-z_]\w*)\s*\(",
    re.M)
NOT_FUNCTIONS = {"if", "for", "while", "switch", "return", "sizeof", "catch", "operator"}


def strip_comments_and_strings(text):
    """The text with comments, string and character literals blanked (lines kept)."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
            i = j
        elif text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            k = text.find("(", i)
            delim = text[i + 2:k]
            j = text.find(")" + delim + '"', k)
            j = n if j < 0 else j + len(delim) + 2
            out.append('""' + "\n" * text.count("\n", i, j))
            i = j
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def main():
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent / "src")
    files = sorted(p for p in src.rglob("*") if p.suffix in (".cpp", ".h"))
    code = {p: strip_comments_and_strings(p.read_text(encoding="utf-8")) for p in files}

    defined = {}  # name -> first (file, line) of a definition
    sites = {}  # name -> number of declarations and definitions
    for p, text in code.items():
        for m in DEFINITION.finditer(text):
            name = m.group(1)
            if name in NOT_FUNCTIONS:
                continue
            sites[name] = sites.get(name, 0) + 1
            # A definition has its body next; a declaration ends in ";".
            rest = text[m.end():]
            depth, k = 1, 0
            while k < len(rest) and depth:
                depth += {"(": 1, ")": -1}.get(rest[k], 0)
                k += 1
            tail = rest[k:].lstrip()
            while tail.startswith(("const", "noexcept", "override")):
                tail = tail.split(None, 1)[1] if " " in tail else ""
            if tail.startswith(("{", "->")) and name not in defined:
                defined[name] = (p, text.count("\n", 0, m.start()) + 1)

    words = {}
    for text in code.values():
        for w in re.findall(r"[A-Za-z_]\w*", text):
            words[w] = words.get(w, 0) + 1

    uncalled = sorted(
        (p, line, name) for name, (p, line) in defined.items()
        if name not in ENTRY_POINTS and words.get(name, 0) <= sites[name])
    for p, line, name in uncalled:
        print(f"{p.relative_to(src.parent)}:{line} {name}")
    return 1 if uncalled else 0


if __name__ == "__main__":
    sys.exit(main())
