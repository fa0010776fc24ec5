#!/usr/bin/env python3
"""A bypass of each fence, built against the real targets: each must fail to compile (a
private member, a header on no include path of the item, a private assignment) or fail
scripts/check-symbols.py with the message of its mechanism.

Each bypass is compiled as src/area/land_survey.cpp is compiled (its flags and include
path, from the build's compile_commands.json), into an object of its own in a scratch
folder; the tree is not changed.

Usage: fence_bypasses.py SOURCE_DIR BUILD_DIR
"""
import json
import os
import shutil
import shlex
import subprocess
import sys
import tempfile

HEAD = '#include "frame/kalvori.h"\n#include "console/question.h"\n#include "points/point_table.h"\n'

# (what is tried, the source, "compile" when the compiler must refuse it, or the words the
# symbol check's message must hold[, the source of the program the object is checked as:
# src/area/land_survey.cpp when not given])
BYPASSES = [
    # The file layer's process-level helpers.
    ("native helper: its header by its short name", '#include "file_native.h"\n', "compile"),
    (
        "native helper: its header by a path from src/, write_whole called",
        HEAD + '#include "platform/raw/native/file_native.h"\n'
        'namespace kal { bool fence_bypass() { return native_files::write_whole("/tmp/x", "y"); } }\n',
        "the file layer's process-level helpers are called",
    ),
    # The file writes, spelt one step aside.
    (
        "file write: fopen through a function pointer and a mode in a variable",
        "#include <cstdio>\nnamespace kal { auto* const opener = &std::fopen; const char* mode = \"w\";\n"
        "void fence_bypass() { if (std::FILE* f = opener(\"/tmp/x\", mode)) std::fclose(f); } }\n",
        "a file is written, renamed or removed",
    ),
    (
        "file write: unlink through a macro",
        "#include <unistd.h>\n#define GONE(p) ::un##link(p)\nnamespace kal { int fence_bypass() { return GONE(\"/tmp/x\"); } }\n",
        "a file is written, renamed or removed",
    ),
    (
        "file write: std::ofstream",
        "#include <fstream>\nnamespace kal { void fence_bypass() { std::ofstream o(\"/tmp/x\"); o << 1; } }\n",
        "a file is written, renamed or removed",
    ),
    # The answer's typed text.
    (
        "answer: the typed line read",
        HEAD + "namespace kal { Sjis fence_bypass(const Answer& a) { return a.line; } }\n",
        "compile",
    ),
    (
        "answer: the typed text read",
        HEAD + "namespace kal { Sjis fence_bypass(const Answer& a) { return a.text; } }\n",
        "compile",
    ),
    (
        "answer: strtod through a pointer",
        "#include <cstdlib>\nnamespace kal { double (*const parse)(const char*, char**) = std::strtod;\n"
        "double fence_bypass(const char* t) { return parse(t, nullptr); } }\n",
        "text is parsed into a number",
    ),
    (
        "answer: the reader's classifier run by an item",
        HEAD + '#include "points/point_input.h"\n'
        "namespace kal { bool fence_bypass(const Answer& a) { return text_holds_no_number(a.word()); } }\n",
        "the reader's parsers or classifiers are called",
    ),
    (
        "answer: a parser helper in a new source under src/platform/",
        "#include <cstdlib>\nnamespace kal { double fence_bypass(const char* t) { return std::strtod(t, nullptr); } }\n",
        "text is parsed into a number",
        "src/platform/item_numbers.cpp",
    ),
    # The point table's raw writers.
    ("point table: its raw header", HEAD + '#include "point_table_raw.h"\n', "compile"),
    (
        "point table: a raw writer declared by hand",
        HEAD + "namespace kal { void empty_point_slot(Kalvori& k, double i);\n"
        "void fence_bypass(Kalvori& k) { empty_point_slot(k, 1); } }\n",
        "a point's name or number is changed without its records",
    ),
    (
        "point table: the name writer through a cast",
        HEAD + "namespace kal { void fence_bypass(Kalvori& k) {\n"
        "  const NameTable& t = reinterpret_cast<const NameTable&>(k.points.point_names);\n"
        '  const_cast<NameTable&>(t).set(1, Sjis("X")); } }\n',
        "a point's name or number is changed without its records",
    ),
    (
        "point table: the whole table replaced",
        HEAD + "namespace kal { void fence_bypass(Kalvori& k) { k.points = PointTable{}; } }\n",
        "compile",
    ),
    # The name rule.
    (
        "name rule: a search of one's own over the raw names",
        HEAD + "#include <algorithm>\nnamespace kal { bool fence_bypass(Kalvori& k) {\n"
        '  const auto& all = k.points.point_names.raw();\n'
        '  return std::find(all.begin(), all.end(), Sjis("A")) != all.end(); } }\n',
        "compile",
    ),
    (
        "name rule: the table's own lookup",
        HEAD + 'namespace kal { long fence_bypass(Kalvori& k) { return k.points.point_names.first_named("A", 5); } }\n',
        "a point is looked up by a name outside the name rule",
    ),
]


# What no symbol shows, kept by the text checks, each read over a scratch tree holding the
# bypass as an item's source: (what is tried, the body of an item's function, the check,
# the words its message must hold).
TEXT_BYPASSES = [
    (
        "name rule: a compare inside a lambda handed the name",
        "  auto eq = [](const Sjis& a, const Sjis& b) { return a == b; };\n"
        '  if (eq(k.points.point_names.at(1), Sjis("A"))) k.work.cur_x = 1;\n',
        "scripts/check-name-lookups.py",
        "same_name",
    ),
    (
        "name rule: a brace-initialised copy compared",
        '  Sjis held{k.points.point_names.at(1)};\n  if (held == Sjis("A")) k.work.cur_x = 1;\n',
        "scripts/check-name-lookups.py",
        "same_name",
    ),
    (
        "name rule: a map keyed by names filled by emplace",
        "  std::map<Sjis, long> index;\n  for (long i = 1; i <= 5; ++i) index.emplace(k.points.point_names.at(i), i);\n",
        "scripts/check-name-lookups.py",
        "points_named",
    ),
    (
        "name rule: the held form's digit test on a byte taken first",
        "  const char c0 = k.work.cur_name.empty() ? 0 : k.work.cur_name[0];\n"
        "  if (c0 >= '1' && c0 <= '9') k.work.cur_x = 1;\n",
        "scripts/check-name-lookups.py",
        "held_behind_blank",
    ),
    (
        "name rule: a blank put before a name into another variable",
        '  Sjis typed = " " + k.work.cur_name;\n',
        "scripts/check-name-lookups.py",
        "held_name",
    ),
    (
        "point table: a name written through a C cast",
        '  Sjis& s = (Sjis&)k.points.point_names.at(1);\n  s = Sjis("X");\n',
        "scripts/check-point-writes.sh",
        "rename_point",
    ),
]


def text_bypasses(source_dir):
    failed = []
    for what, body, script, road in TEXT_BYPASSES:
        with tempfile.TemporaryDirectory() as tree:
            os.makedirs(os.path.join(tree, "src", "points"))
            os.makedirs(os.path.join(tree, "scripts"))
            with open(os.path.join(tree, "src", "points", "item.cpp"), "w", encoding="utf-8") as f:
                f.write("namespace kal {\nvoid fence_bypass(Kalvori& k) {\n" + body + "}\n}  // namespace kal\n")
            shutil.copy(os.path.join(source_dir, script), os.path.join(tree, "scripts"))
            cmd = [sys.executable, os.path.join(tree, script), "src"] if script.endswith(".py") else ["sh", os.path.join(tree, script)]
            r = subprocess.run(cmd, cwd=tree, capture_output=True, text=True)
            if r.returncode == 0 or road not in r.stdout + r.stderr:
                failed.append("%s: %s gave %d:\n%s%s" % (what, script, r.returncode, r.stdout, r.stderr))
    return failed


def compile_command(build, source_dir):
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        for e in json.load(f):
            if os.path.realpath(e["file"]) == os.path.realpath(os.path.join(source_dir, "src/area/land_survey.cpp")):
                return e["directory"], shlex.split(e["command"])
    raise SystemExit("src/area/land_survey.cpp is not in the build's compile_commands.json")


def main():
    source_dir, build = (os.path.abspath(a) for a in sys.argv[1:3])
    directory, args = compile_command(build, source_dir)
    o = args.index("-o")
    c = args.index("-c")
    failed = []
    with tempfile.TemporaryDirectory() as scratch:
        for n, (what, text, expected, *as_source) in enumerate(BYPASSES):
            src = os.path.join(scratch, "bypass%d.cpp" % n)
            obj = src + ".o"
            with open(src, "w", encoding="utf-8") as f:
                f.write(text)
            cmd = list(args)
            cmd[o + 1] = obj
            cmd[c + 1] = src
            for flag in ("-MT", "-MF"):
                while flag in cmd:
                    i = cmd.index(flag)
                    del cmd[i : i + 2]
            cmd = [a for a in cmd if a != "-MD"]
            built = subprocess.run(cmd, cwd=directory, capture_output=True, text=True)
            if expected == "compile":
                if built.returncode == 0:
                    failed.append("%s: compiled" % what)
                continue
            if built.returncode != 0:
                failed.append("%s: did not compile, so the symbol check was not tried:\n%s" % (what, built.stderr))
                continue
            check = subprocess.run(
                [sys.executable, os.path.join(source_dir, "scripts/check-symbols.py"), "--object",
                 as_source[0] if as_source else "src/area/land_survey.cpp", obj],
                capture_output=True,
                text=True,
            )
            if check.returncode == 0 or expected not in check.stdout or "the one road is" not in check.stdout:
                failed.append("%s: the symbol check gave %d:\n%s" % (what, check.returncode, check.stdout))
    failed += text_bypasses(source_dir)
    if failed:
        print("A bypass kept its way round a fence:\n" + "\n".join(failed))
        return 1
    print("every bypass (%d) is refused" % (len(BYPASSES) + len(TEXT_BYPASSES)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
