#!/usr/bin/env python3
"""A bypass of each fence, built against the real targets: each must fail to compile (a
private member, a header on no include path of the item, a private assignment) or fail
scripts/check-symbols.py with the message of its mechanism.

Each bypass is compiled as src/area/land_survey.cpp is compiled (its flags and include
path, from the build's compile_commands.json), into an object of its own in a scratch
folder; the tree is not changed.

The suite builds the first bypass of each mechanism and each way it is refused; --all
builds every one listed.

Usage: fence_bypasses.py SOURCE_DIR BUILD_DIR [--all]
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
    (
        'native helper: declared by hand, remove_file called',
        '#include <string>\nnamespace kal::native_files { bool remove_file(const std::string& path); }\nnamespace kal { bool fence_bypass() { return native_files::remove_file("/tmp/x"); } }\n',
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
    (
        'file write: fopen64',
        '#include <cstdio>\nnamespace kal { void fence_bypass() { if (std::FILE* f = fopen64("/tmp/x", "w")) std::fclose(f); } }\n',
        'a file is written, renamed or removed',
    ),
    (
        'file write: std::fstream',
        '#include <fstream>\nnamespace kal { void fence_bypass() { std::fstream o("/tmp/x", std::ios::out); o << 1; } }\n',
        'a file is written, renamed or removed',
    ),
    (
        'file write: std::filebuf',
        '#include <fstream>\nnamespace kal { void fence_bypass() { std::filebuf b; b.open("/tmp/x", std::ios::out); } }\n',
        'a file is written, renamed or removed',
    ),
    (
        'file write: system and popen',
        '#include <cstdio>\n#include <cstdlib>\nnamespace kal { void fence_bypass() { std::system("rm -f /tmp/x"); pclose(popen("true", "w")); } }\n',
        'a file is written, renamed or removed',
    ),
    (
        'file write: syscall',
        '#include <sys/syscall.h>\n#include <unistd.h>\nnamespace kal { long fence_bypass() { return syscall(SYS_unlink, "/tmp/x"); } }\n',
        'a file is written, renamed or removed',
    ),
    (
        'file write: renameat2 and rmdir',
        '#include <fcntl.h>\n#include <stdio.h>\n#include <unistd.h>\nnamespace kal { int fence_bypass() { return renameat2(AT_FDCWD, "/tmp/x", AT_FDCWD, "/tmp/y", 0) + rmdir("/tmp/z"); } }\n',
        'a file is written, renamed or removed',
    ),
    (
        'file write: open with numeric flags',
        '#include <fcntl.h>\nnamespace kal { int fence_bypass() { return ::open("/tmp/x", 01101, 0644); } }\n',
        'a file is written, renamed or removed',
    ),
    (
        'file write: std::filesystem::remove',
        '#include <filesystem>\nnamespace kal { bool fence_bypass() { return std::filesystem::remove("/tmp/x"); } }\n',
        'a file is written, renamed or removed',
    ),
    (
        'file write: a new source named like the file layer',
        '#include <cstdio>\nnamespace kal { int fence_bypass() { return std::remove("/tmp/x"); } }\n',
        'a file is written, renamed or removed',
        'src/platform/file_extra.cpp',
    ),
    (
        'file write: a .inc file included',
        '#include "bypass.inc"\nnamespace kal { int fence_bypass() { return gone(); } }\n',
        'a file is written, renamed or removed',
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
    (
        "answer: the project's unlisted parsers",
        '#include <optional>\n#include <string_view>\nnamespace kal { std::optional<double> plain_decimal_value(std::string_view t, int places);\nbool text_is_one_number(std::string_view t);\ndouble fence_bypass(std::string_view t) { return text_is_one_number(t) ? *plain_decimal_value(t, 3) : 0; } }\n',
        "the reader's parsers or classifiers are called",
        'src/cogo/cogo_menu.cpp',
    ),
    (
        'answer: basic_istringstream',
        '#include <sstream>\n#include <string>\nnamespace kal { double fence_bypass(const std::string& t) { std::basic_istringstream<char> in(t); double v = 0; in >> v; return v; } }\n',
        'text is parsed into a number',
    ),
    (
        'answer: strtoimax and scanf',
        '#include <cinttypes>\n#include <cstdio>\nnamespace kal { long fence_bypass(const char* t) { int n = 0; std::scanf("%d", &n); return std::strtoimax(t, nullptr, 10) + n; } }\n',
        'text is parsed into a number',
    ),
    (
        'answer: strtod by a pasting macro, a digit separator before it',
        "#include <cstdlib>\n#define PARSE(a, b) a##b\nnamespace kal { double fence_bypass(const char* t) { long big = 1'000; return PARSE(std::str, tod)(t, nullptr) + big; } }\n",
        'text is parsed into a number',
    ),
    (
        'answer: a helper in a header of the frame',
        '#include "bypass_helper.h"\nnamespace kal { double fence_bypass(const char* t) { return helper_value(t); } }\n',
        'text is parsed into a number',
    ),
    (
        'answer: the console read',
        '#include <iostream>\nnamespace kal { double fence_bypass() { double v = 0; std::cin >> v; return v; } }\n',
        'the console is read',
    ),
    # An answer's typed text parsed where a file's text is: the object names an accessor of
    # the typed text and a number reader.
    (
        "answer text: a reader of file text parses an answer's name with the project's parser",
        HEAD + '#include "platform/number_text.h"\n'
        "namespace kal { double fence_bypass(const Answer& a) { return string_to_number(a.name()); } }\n",
        "an answer's typed text (kal::Answer::name",
        "src/drawing/line_file.cpp",
    ),
    (
        "answer text: an item parses an answer's word with a record's number reader",
        HEAD + '#include "platform/record_layout.h"\n'
        "namespace kal { double fence_bypass(const Answer& a) { return field_number(a.word()).value_or(0); } }\n",
        "an answer's typed text (kal::Answer::word",
        "src/cogo/cogo_menu.cpp",
    ),
    (
        "answer text: an item parses an answer's word with the drawing's number reader",
        HEAD + '#include "platform/drawing_records.h"\n'
        "namespace kal { double fence_bypass(const Answer& a) { return records::dxf_number_value(a.word()).value_or(0); } }\n",
        "an answer's typed text (kal::Answer::word",
        "src/cogo/cogo_menu.cpp",
    ),
    (
        "answer text: a reader of file text parses a menu's title with the point file's reader",
        HEAD + '#include "points/point_file.h"\n'
        "namespace kal { double fence_bypass(const Answer& a) { return full_value(a.menu_title()); } }\n",
        "an answer's typed text (kal::Answer::menu_title",
        "src/fieldbook/sd_files.cpp",
    ),
    # The job's records: their columns are read-only outside their store's writer.
    (
        "vertex store: a vertex's line type assigned through its column",
        HEAD + "namespace kal { void fence_bypass(Kalvori& k) { k.lines.line_vertex_type.at(1) = 9; } }\n",
        "compile",
    ),
    (
        "vertex store: a name copy held by a reference that is not const",
        HEAD + 'namespace kal { void fence_bypass(Kalvori& k) { Sjis& n = k.lines.line_vertex_name[1]; n = "X"; } }\n',
        "compile",
    ),
    (
        "vertex store: the store replaced whole",
        HEAD + "namespace kal { void fence_bypass(Kalvori& k, const LineStore& other) { k.lines = other; } }\n",
        "compile",
    ),
    (
        "field book: a record's text changed in place",
        HEAD + "namespace kal { void fence_bypass(Kalvori& k) { k.fieldbook.field_book_records.at(1).clear(); } }\n",
        "compile",
    ),
    (
        "field book: the count of records set to a number",
        HEAD + "namespace kal { void fence_bypass(Kalvori& k) { k.work.field_book_count = 0; } }\n",
        "compile",
    ),
    (
        "route: a slot written through the table's raw vector",
        HEAD + "namespace kal { void fence_bypass(Kalvori& k) { k.route.route_data.raw()[5] = 3; } }\n",
        "compile",
    ),
    (
        "route: the alignment dimensioned anew",
        HEAD + "namespace kal { void fence_bypass(Kalvori& k) { k.route.vertical_alignment.redim(999); } }\n",
        "compile",
    ),
    # The point table's raw writers.
    ("point table: its raw header", HEAD + '#include "point_table_raw.h"\n', "compile"),
    (
        "point table: a coordinate stored straight into its column",
        HEAD + "namespace kal { void fence_bypass(Kalvori& k) { k.points.point_z.set(1, 1e14); } }\n",
        "compile",
    ),
    (
        "point table: a coordinate column held by a reference of its own and written",
        HEAD + "namespace kal { void fence_bypass(Kalvori& k) { auto& c = k.points.point_x; c.set(1, 5e13); } }\n",
        "compile",
    ),
    (
        "point table: a code written straight into its table",
        HEAD + 'namespace kal { void fence_bypass(Kalvori& k) { k.points.point_codes.at(1) = Sjis("NULL"); } }\n',
        "compile",
    ),
    (
        "point table: the point count written straight",
        HEAD + "namespace kal { void fence_bypass(Kalvori& k) { k.points.point_count = 0; } }\n",
        "compile",
    ),
    (
        "point table: a slot marked stored straight",
        HEAD + "namespace kal { void fence_bypass(Kalvori& k) { k.points.point_stored[1] = false; } }\n",
        "compile",
    ),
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
    (
        'point table: clear_point_table and recreate_point_arrays declared by hand',
        'namespace kal { struct Kalvori; void clear_point_table(Kalvori& k); void recreate_point_arrays(Kalvori& k);\nvoid fence_bypass(Kalvori& k) { clear_point_table(k); recreate_point_arrays(k); } }\n',
        "a point's name or number is changed without its records",
    ),
    (
        'point table: a follow step called',
        HEAD + '#include "points/point_links.h"\nnamespace kal { void fence_bypass(Kalvori& k) { follow_rename(k, links_of_point(k, 1)); } }\n',
        "a point's name or number is changed without its records",
    ),
    (
        'point table: swapped with another',
        HEAD + '#include <utility>\nnamespace kal { void fence_bypass(Kalvori& k) { PointTable spare; std::swap(spare, k.points); } }\n',
        'compile',
    ),
    (
        'point table: replaced through a reference',
        HEAD + 'namespace kal { void fence_bypass(Kalvori& k) { PointTable& pt = k.points; PointTable other = pt; pt = other; } }\n',
        'compile',
    ),
    (
        'point table: a const_cast of table()',
        HEAD + 'namespace kal { void fence_bypass(Kalvori& k) { const_cast<NameTable&>(k.points.point_names.table()).set(1, Sjis("X")); } }\n',
        'compile',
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
    (
        'name rule: std::ranges::find over the raw names',
        HEAD + '#include <algorithm>\nnamespace kal { bool fence_bypass(Kalvori& k) { return std::ranges::find(k.points.point_names.raw(), Sjis("A")) != k.points.point_names.raw().end(); } }\n',
        'compile',
    ),
    (
        "name rule: the table's lookup through a reference",
        HEAD + 'namespace kal { long fence_bypass(Kalvori& k) { const auto& t = k.points.point_names; return t.named("A", 5).empty() ? 0 : 1; } }\n',
        'a point is looked up by a name outside the name rule',
    ),
    # One step aside: a call of the same kind under another name (each kind built by the suite).
    ("strto by its pattern: strtof64 and __strtod_internal on an answer's word",
     HEAD + '#include <cstdlib>\nextern "C" double __strtod_internal(const char*, char**, int);\n' + 'namespace kal { double fence_bypass(const Answer& a) { return strtof64(a.word().c_str(), nullptr) + __strtod_internal(a.word().c_str(), nullptr, 0); } }\n',
     "text is parsed into a number"),
    ("strto by its pattern: strtof32x and strtof128",
     HEAD + '#include <cstdlib>\n' + 'namespace kal { double fence_bypass(const Answer& a) { return strtof32x(a.name().c_str(), nullptr) + double(strtof128(a.name().c_str(), nullptr)); } }\n',
     "text is parsed into a number"),
    ("num_get facet: an answer's word read by the locale's number reader",
     HEAD + "#include <locale>\n#include <sstream>\n#include <iterator>\n" + 'namespace kal { double fence_bypass(const Answer& a) { return 0; }\n'
     "double fence_read(const Answer& a) { std::stringbuf sb(a.word()); std::istream is(&sb); double v = 0; std::ios_base::iostate err{};\n"
     "  std::use_facet<std::num_get<char>>(is.getloc()).get(std::istreambuf_iterator<char>(&sb), {}, is, err, v); return v; } }\n",
     "text is parsed into a number"),
    ("wide scanf: an answer's word widened and read by swscanf",
     HEAD + "#include <cwchar>\n#include <string>\n" + 'namespace kal { double fence_bypass(const Answer& a) { const std::string t(a.word());\n'
     "  const std::wstring w(t.begin(), t.end()); double v = 0; std::swscanf(w.c_str(), L\"%lf\", &v); return v; } }\n",
     "text is parsed into a number"),
    ("money_get facet: an answer's word read as an amount of money",
     HEAD + "#include <locale>\n#include <sstream>\n#include <iterator>\n" + 'namespace kal { double fence_bypass(const Answer& a) { std::stringbuf sb(a.word()); std::istream is(&sb);\n'
     "  long double v = 0; std::ios_base::iostate err{};\n"
     "  std::use_facet<std::money_get<char>>(is.getloc()).get(std::istreambuf_iterator<char>(&sb), {}, false, is, err, v); return double(v); } }\n",
     "text is parsed into a number"),
    ("typed classifier: the point input's classify_typed_coordinate called by an item",
     HEAD + '#include "points/point_input.h"\n' + 'namespace kal { double fence_bypass(const Answer& a) { return classify_typed_coordinate(a.word()).value; } }\n',
     "the reader's parsers or classifiers are called"),
    ("file changed aside: mknod, mkfifo, chmod, a symlink copied, permissions, a time set",
     "#include <sys/stat.h>\n#include <filesystem>\nnamespace fs = std::filesystem;\n"
     "namespace kal { int fence_bypass(const char* p) { fs::copy_symlink(p, p); fs::permissions(p, fs::perms::none);\n"
     "  fs::last_write_time(p, fs::file_time_type{}); return mkfifo(p, 0644) + mknod(p, S_IFREG | 0644, 0) + chmod(p, 0); } }\n",
     "a file is written, renamed or removed"),
    ("call by name: dlsym fetches fopen, fexecve and execveat start rm",
     "#include <dlfcn.h>\n#include <unistd.h>\n#include <fcntl.h>\n"
     "namespace kal { void* fence_bypass(char* const* argv) { return fexecve(3, argv, nullptr) + execveat(AT_FDCWD, \"/bin/rm\", argv, nullptr, 0)\n"
     "  ? dlsym(RTLD_DEFAULT, \"fo\" \"pen\") : nullptr; } }\n",
     "a file is written, renamed or removed"),
]


# A helper that parses the text it is handed, exported by one object and called on an
# answer's typed text by another: (what is tried, [(the source the object is checked as, its
# text), ...], the words the symbol check's message must hold). The objects are checked
# together.
SPLIT_BYPASSES = [
    (
        "answer text: a reader of file text exports a helper that parses, an item hands it an answer's name",
        [
            ("src/drawing/line_file.cpp", '#include "platform/number_text.h"\n'
             "namespace kal { double stored_value(std::string_view t) { return string_to_number(t); } }\n"),
            ("src/cogo/cogo_menu.cpp", HEAD + "namespace kal { double stored_value(std::string_view t);\n"
             "double fence_bypass(const Answer& a) { return stored_value(a.name()); } }\n"),
        ],
        "parses the text it is handed",
    ),
    (
        "answer text: the helper wrapped in a third object, the item hands the wrapper an answer's word",
        [
            ("src/drawing/line_file.cpp", '#include "platform/number_text.h"\n'
             "namespace kal { double stored_value(std::string_view t) { return string_to_number(t); } }\n"),
            ("src/cogo/construction.cpp", '#include <string>\nnamespace kal { double stored_value(std::string_view t);\n'
             "namespace { double twice(const std::string& t) { return 2 * stored_value(t); } }\n"
             "double halved(const std::string& t) { return twice(t) / 4; } }\n"),
            ("src/cogo/cogo_menu.cpp", HEAD + "namespace kal { double halved(const std::string& t);\n"
             "double fence_bypass(const Answer& a) { return halved(a.word()); } }\n"),
        ],
        "parses the text it is handed",
    ),
    (
        "answer text: a pointer to a parsing lambda exported, an item calls it on an answer's name",
        [
            ("src/points/point_file.cpp", '#include "platform/number_text.h"\n'
             "namespace kal { extern double (*const cell_parser)(std::string_view);\n"
             "double (*const cell_parser)(std::string_view) = [](std::string_view t) { return string_to_number(t); }; }\n"),
            ("src/cogo/cogo_menu.cpp", HEAD + "namespace kal { extern double (*const cell_parser)(std::string_view);\n"
             "double fence_bypass(const Answer& a) { return cell_parser(a.name()); } }\n"),
        ],
        "parses the text it is handed",
    ),
    (
        "road's name: a helper of another file takes the name of a road of the point file",
        [
            ("src/cogo/construction.cpp", '#include "points/point_file.h"\n'
             "namespace kal { double spells_number(const Sjis& t, int scale) { return full_value(t) * scale; } }\n"),
            ("src/cogo/cogo_menu.cpp", HEAD + "namespace kal { double spells_number(const Sjis& t, int scale);\n"
             "double fence_bypass(const Answer& a) { return spells_number(a.word(), 1); } }\n"),
        ],
        "parses the text it is handed",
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
        "answer: the access keywords redefined to read the typed line",
        "  #define private public\n",
        "scripts/check-answer-roads.py",
        "accessors",
    ),
    (
        "answer: a pointer to the typed text taken for a template's explicit instantiation",
        "  auto robbed = &Answer::text;\n",
        "scripts/check-answer-roads.py",
        "accessors",
    ),
    (
        "start numbers: a second store-number prompt in a file that applies the rule once",
        '  const Question kFirst{.label = "始点登録 NO.="};\n'
        '  const Question kSecond{.label = "登録開始 NO.="};\n'
        "  refuse_number_past_table(k, 1);\n",
        "scripts/check-start-numbers.py",
        "refuse_number_past_table",
    ),
    (
        "start numbers: a series start that refuses a number past the table but stores over the job's points unasked",
        '  const Question kStart{.label = "ｼｮﾃﾝﾄｳﾛｸ No."};\n'
        "  refuse_number_past_table(k, 1);\n",
        "scripts/check-start-numbers.py",
        "may_replace_points",
    ),
    (
        "start numbers: a registered point's number prompt that stores over the point standing there unasked",
        '  const Question kNumber{.label = " ﾃﾝﾊﾞﾝ="};\n'
        "  refuse_number_past_table(k, 1);\n",
        "scripts/check-start-numbers.py",
        "may_replace_points",
    ),
    (
        "point table: a name written through a C cast",
        '  Sjis& s = (Sjis&)k.points.point_names.at(1);\n  s = Sjis("X");\n',
        "scripts/check-point-writes.sh",
        "rename_point",
    ),
    # One step aside: (what is tried, the body, the check, the words its message must hold).
    ("point table: a C cast to the names' private base through a variable",
     "  PointNames& pn = k.points.point_names;\n  NameTable& nt = (NameTable&)pn;\n  nt.at(1) = Sjis(\"X\");\n",
     "scripts/check-point-writes.sh", "name index is named"),
    ("point table: the writer of the codes and the count declared by hand and called",
     "  TableWrites::count(k.points.point_count, 0);\n", "scripts/check-point-writes.sh", "set_point_count"),
    ("point table: a code written through a cast",
     '  const Sjis& code = k.points.point_codes.at(1);\n  const_cast<Sjis&>(code) = Sjis("NULL");\n',
     "scripts/check-point-writes.sh", "take the const off"),
    ("point table: the names replaced whole by their copy assignment",
     "  k.points.point_names = k.work.saved_points.point_names;\n", "scripts/check-point-writes.sh", "replaced whole"),
    ("point table: a const_cast through a reference bound on the line before",
     "  const Sjis& held = k.points.point_names.at(1);\n  const_cast<Sjis&>(held) = Sjis(\"X\");\n",
     "scripts/check-point-writes.sh", "take the const off"),
    ("point table: a coordinate's raw vector written by memcpy",
     "  const std::vector<double>& xs = k.points.point_x.raw();\n  std::memcpy((double*)xs.data() + 1, &k.work.cur_x, 8);\n",
     "scripts/check-point-writes.sh", "take the const off"),
    ("name rule: a held name ordered by < both ways for its equality",
     '  const Sjis wanted = "A";\n  if (!(k.points.point_names[1] < wanted) && !(wanted < k.points.point_names[1])) k.work.cur_x = 1;\n',
     "scripts/check-name-lookups.py", "ordered"),
    ("name rule: a held name ordered by <=>",
     '  if ((k.points.point_names.at(1) <=> Sjis("A")) == 0) k.work.cur_x = 1;\n',
     "scripts/check-name-lookups.py", "ordered"),
    ("name rule: a copy of a held name ordered by std::less",
     '  const Sjis& held = k.points.point_names.at(1);\n  if (!std::less<Sjis>{}(held, Sjis("A"))) k.work.cur_x = 1;\n',
     "scripts/check-name-lookups.py", "compare or search of the libraries"),
    ("name rule: strcmp over the held names", '  if (!std::strcmp(k.points.point_names.at(1).c_str(), "A")) k.work.cur_x = 1;\n',
     "scripts/check-name-lookups.py", "compare or search of the libraries"),
    ("name rule: std::find over a copy of the names",
     "  std::vector<Sjis> names;\n  for (long i = 0; i <= 5; ++i) names.push_back(k.points.point_names.at(i));\n"
     '  k.work.cur_x = std::find(names.begin(), names.end(), Sjis("A")) - names.begin();\n',
     "scripts/check-name-lookups.py", "compare or search of the libraries"),
    ("name rule: std::equal over a reference to a held name",
     '  const Sjis& held = k.points.point_names.at(1);\n  const Sjis want("A");\n'
     "  if (std::equal(held.begin(), held.end(), want.begin(), want.end())) k.work.cur_x = 1;\n",
     "scripts/check-name-lookups.py", "compare or search of the libraries"),
    ("name rule: find_if over the names' own storage",
     '  auto it = std::find_if(&k.points.point_names[1], &k.points.point_names[1] + 5, [](const Sjis& s) { return s.size() == 1; });\n',
     "scripts/check-name-lookups.py", "compare or search of the libraries"),
    ("answer: the integer from_chars with its type spelt", "  long v = 0; const Sjis& t = k.work.cur_name; std::from_chars<long>(t.data(), t.data() + 3, v);\n",
     "scripts/check-answer-roads.py", "from_chars<long>("),
    ("answer: the digits of an answer's word read by hand",
     "  const Answer a = ask(k, kQ);\n  for (char c : a.word()) if (c >= 48 && c <= 57) k.work.cur_x = k.work.cur_x * 10 + (c - 48);\n",
     "scripts/check-answer-roads.py", "read by hand"),
    ("answer: the point input's classifier called by an item", "  k.work.cur_x = classify_typed_coordinate(k.work.cur_name).value;\n",
     "scripts/check-answer-roads.py", "classifier of a typed coordinate"),
    ("records: a vertex's type written through a pointer into its column",
     "  const std::int16_t* types = k.lines.line_vertex_type.raw().data();\n  *(std::int16_t*)(types + 1) = 9;\n",
     "scripts/check-point-writes.sh", "take the const off"),
    ("records: a field-book record written through a const_cast of a reference",
     "  const Sjis& r = k.fieldbook.field_book_records.at(1);\n  const_cast<Sjis&>(r).clear();\n",
     "scripts/check-point-writes.sh", "take the const off"),
    ("records: the field-book count copied from another state's",
     "  k.work.field_book_count = k.work.saved_work.field_book_count;\n",
     "scripts/check-point-writes.sh", "assigned outside its store"),
    ("records: the vertex writer declared by hand and called",
     "  LineWrites::count(k.lines.line_vertex_count) = 0;\n",
     "scripts/check-point-writes.sh", "writer of the job's records is named"),
    ("records: the route remade in place from another",
     "  const RouteTables other;\n  std::destroy_at(&k.route);\n  std::construct_at(&k.route, other);\n",
     "scripts/check-point-writes.sh", "remade in place"),
    ("records: a record table's type of one's own",
     "  struct Mine;\n  using Column = RecordTable<double, Mine>;\n",
     "scripts/check-point-writes.sh", "record table's type"),
    ("records: a triangle record printed on the parcel file's channel",
     "  k.pf.fprint(4, lot_triangle_record({}), nl);\n", "scripts/check-point-writes.sh", "parcel record is printed"),
    ("records: the parcel file killed by its path",
     "  k.pf.files.kill(lot_file_path(k), WritePurpose::ProgramFile);\n", "scripts/check-point-writes.sh",
     "K.D is written outside"),
    ("records: the parcel file made anew through a variable that holds its path",
     "  const Sjis kd = lot_file_path(k);\n  k.pf.files.recreate(kd, 7, WritePurpose::ProgramFile);\n",
     "scripts/check-point-writes.sh", "variable that holds its path"),
    ("records: the parcel file's name spelt",
     '  k.pf.files.open_emptied(k.work.work_folder + "K.D", 4, WritePurpose::ProgramFile);\n',
     "scripts/check-point-writes.sh", "parcel file's name is spelt"),
    ("file writes: a filebuf opened for writing where a stream may read",
     '  std::filebuf b;\n  b.open("/tmp/x", std::ios::out | std::ios::trunc);\n', "scripts/check-file-writes.sh", "file layer"),
    ("file writes: a system call made by an asm statement",
     '  long r;\n  asm volatile("syscall" : "=a"(r) : "a"(87L), "D"("/tmp/x") : "rcx", "r11", "memory");\n',
     "scripts/check-file-writes.sh", "file layer"),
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


# A parse of file text traded, at the same count, for a parse of an answer's typed text in a
# file that reads both (its object passes the symbol check by name), or handed such text
# through a variable: (file, the parse as the tree holds it, what is put in its place, the
# words the check's message must hold).
TRADED_PARSES = [
    ("src/fieldbook/level_entry.cpp", 'answer_number(field_columns(sight["標尺"], records.at(i)))',
     "answer_number(start.name())",
     "WORD_FOR_WORD"),
    # The listed parse left as it is, and handed a variable filled from an answer before it: by
    # an assignment, through a reference, by a container's push_back, by a copy appended.
    ("src/fieldbook/traverse_entry.cpp", "fb.field_book_instrument_height = answer_number(height);",
     "height = a.name();\n  fb.field_book_instrument_height = answer_number(height);", "handed an answer's typed text"),
    ("src/station/rod_readings.cpp",
     "const std::optional<double> vertical = field_number(v_text), horizontal = field_number(h_text);",
     "Sjis& held = reply;\n  held = a.word();\n"
     "  const std::optional<double> vertical = field_number(v_text), horizontal = field_number(h_text);",
     "handed an answer's typed text"),
    ("src/fieldbook/level_entry.cpp",
     'auto reading = [&](double i) { return answer_number(field_columns(sight["標尺"], records.at(i))); };',
     'records.push_back(start.name());\n'
     '  auto reading = [&](double i) { return answer_number(field_columns(sight["標尺"], records.at(i))); };',
     "handed an answer's typed text"),
    ("src/drawing/screen_plot.cpp", "w.arc_radius = string_to_number(arc);",
     "const Sjis typed = a.word();\n  arc.append(typed);\n  w.arc_radius = string_to_number(arc);",
     "handed an answer's typed text"),
]


def traded_parses(source_dir):
    """Each trade, made in a copy of the tree's sources, fails scripts/check-answer-roads.py,
    which passes the copy as it is."""
    failed = []
    for rel, parse, traded, words in TRADED_PARSES:
        with tempfile.TemporaryDirectory() as tree:
            shutil.copytree(os.path.join(source_dir, "src"), os.path.join(tree, "src"))
            shutil.copytree(os.path.join(source_dir, "scripts"), os.path.join(tree, "scripts"))
            cmd = [sys.executable, os.path.join(tree, "scripts", "check-answer-roads.py")]
            before = subprocess.run(cmd, capture_output=True, text=True)
            path = os.path.join(tree, rel)
            text = open(path, encoding="utf-8").read()
            if text.count(parse) != 1:
                failed.append("%s: holds %s %d times" % (rel, parse, text.count(parse)))
                continue
            with open(path, "w", encoding="utf-8") as f:
                f.write(text.replace(parse, traded))
            after = subprocess.run(cmd, capture_output=True, text=True)
            if before.returncode != 0 or after.returncode == 0 or words not in after.stdout:
                failed.append(
                    "%s: %s traded for %s: the check gave %d before and %d after:\n%s%s"
                    % (rel, parse, traded, before.returncode, after.returncode, before.stdout, after.stdout)
                )
    return failed


def compile_command(build, source_dir):
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        for e in json.load(f):
            if os.path.realpath(e["file"]) == os.path.realpath(os.path.join(source_dir, "src/area/land_survey.cpp")):
                return e["directory"], shlex.split(e["command"])
    raise SystemExit("src/area/land_survey.cpp is not in the build's compile_commands.json")


def first_of_each(bypasses):
    """The first bypass of each mechanism (the words before the colon) and each way it is
    refused: what the suite builds."""
    seen, out = set(), []
    for b in bypasses:
        key = (b[0].split(":")[0], b[2] == "compile")
        if key not in seen:
            seen.add(key)
            out.append(b)
    return out


def main():
    everything = "--all" in sys.argv
    source_dir, build = (os.path.abspath(a) for a in [a for a in sys.argv[1:] if a != "--all"][:2])
    bypasses = BYPASSES if everything else first_of_each(BYPASSES)
    split_bypasses = SPLIT_BYPASSES if everything else first_of_each([(w, p, "") for w, p, _ in SPLIT_BYPASSES])
    split_bypasses = [b for b in SPLIT_BYPASSES if any(b[0] == s[0] for s in split_bypasses)]
    directory, args = compile_command(build, source_dir)
    o = args.index("-o")
    c = args.index("-c")
    failed = []
    with tempfile.TemporaryDirectory() as scratch:
        with open(os.path.join(scratch, "bypass.inc"), "w", encoding="utf-8") as f:
            f.write('#include <unistd.h>\ninline int gone() { return ::unlink("/tmp/x"); }\n')
        with open(os.path.join(scratch, "bypass_helper.h"), "w", encoding="utf-8") as f:
            f.write("#include <cstdlib>\ninline double helper_value(const char* t) { return std::strtod(t, nullptr); }\n")
        def command(src, obj):
            cmd = list(args)
            cmd[o + 1] = obj
            cmd[c + 1] = src
            for flag in ("-MT", "-MF"):
                while flag in cmd:
                    i = cmd.index(flag)
                    del cmd[i : i + 2]
            # No optimisation nor debug information: the calls an object makes show as they
            # do at -O2, and each bypass builds in a fraction of the time.
            return [a for a in cmd if a != "-MD" and a != "-g" and not a.startswith("-O")] + ["-O0"]

        for n, (what, text, expected, *as_source) in enumerate(bypasses):
            src = os.path.join(scratch, "bypass%d.cpp" % n)
            obj = src + ".o"
            with open(src, "w", encoding="utf-8") as f:
                f.write(text)
            cmd = command(src, obj)
            if expected == "compile":
                # Only whether it compiles is asked.
                cmd = [a for a in cmd if a not in (obj, "-o")] + ["-fsyntax-only"]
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
        for n, (what, parts, expected) in enumerate(split_bypasses):
            checked = []
            for m, (as_source, text) in enumerate(parts):
                src = os.path.join(scratch, "split%d_%d.cpp" % (n, m))
                with open(src, "w", encoding="utf-8") as f:
                    f.write(text)
                built = subprocess.run(command(src, src + ".o"), cwd=directory, capture_output=True, text=True)
                if built.returncode != 0:
                    failed.append("%s: did not compile, so the symbol check was not tried:\n%s" % (what, built.stderr))
                checked += [as_source, src + ".o"]
            check = subprocess.run(
                [sys.executable, os.path.join(source_dir, "scripts/check-symbols.py"), "--object", *checked],
                capture_output=True,
                text=True,
            )
            if check.returncode == 0 or expected not in check.stdout or "the one road is" not in check.stdout:
                failed.append("%s: the symbol check gave %d:\n%s" % (what, check.returncode, check.stdout))
    failed += text_bypasses(source_dir)
    failed += traded_parses(source_dir)
    if failed:
        print("A bypass kept its way round a fence:\n" + "\n".join(failed))
        return 1
    print("every bypass (%d) is refused" % (len(bypasses) + len(split_bypasses) + len(TEXT_BYPASSES) + len(TRADED_PARSES)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
