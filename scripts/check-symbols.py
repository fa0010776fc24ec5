#!/usr/bin/env python3
"""The fences of the raw layers, checked on what the compiler and the linker see.

After the build, every object file of the program (the sources under src/, as the build's
compile_commands.json lists them: the libraries and the app, not the tests and benchmarks,
which may write their fixtures) is read twice:
  - its dependency file (.o.d, written by the compiler) lists every header it included,
    however the #include spelt the path: a raw header included by an object outside its
    layer fails;
  - its undefined symbols (nm): a banned symbol referred to by an object outside the layer
    that owns it fails, whatever macro, alias, using-declaration or function pointer spelt
    the call in the source.

THE MECHANISMS, their libraries and what only they may use (CMakeLists.txt builds each
raw layer as a library of its own from the sources it names; the roads named with a
mechanism are the objects outside it that may use the same, each for the reason given):

1. File writes. Library kal_files (the file layer: src/platform/file_*.cpp, job_*.cpp,
   folder_listing.cpp and write_gate.cpp as CMakeLists.txt names them) and
   kal_native_files (src/platform/file_native.cpp).
   Raw headers: src/platform/raw/files/ (files_internal.h, job_lock.h): kal_files only.
   Banned elsewhere: the C and POSIX calls that write, rename, remove or truncate a file
   (fopen and its 64-bit and fortified forms, freopen, fdopen, open, openat, creat,
   rename, renameat, renameat2, unlink, unlinkat, remove, rmdir, truncate, ftruncate,
   mkstemp, link, symlink, mkdir, system, popen, syscall, the exec family with fexecve
   and execveat, mknod and mkfifo, chmod, chown and the utime calls that change a file's
   modes, owner or times, and dlsym/dlopen, which would fetch any of these by a name
   the linker never sees), std::ofstream,
   std::basic_fstream and std::basic_filebuf (their constructors and open),
   std::filesystem's remove, rename, copy, resize_file, its symlinks, permissions and
   last_write_time with a time to set, and Qt's writers (QFile's
   open, remove, rename, copy, resize; QFileDevice::resize; QSaveFile; QDir's remove,
   rename, removeRecursively and mkdir; an image, a picture or a PDF saved by path).
   The one road: Files (src/platform/files.h), with the write's purpose.
   Other objects that call some of them, each for its own device or process:
   (ROADS below: the serial port's device, files read with std::ifstream, the work
   folder made at the first start, the desktop's printer, the outside programs).
2. The file layer's process-level helpers. Library kal_native_files.
   Raw header: src/platform/raw/native/file_native.h: the file layer and the
   process-level roads CMakeLists.txt names (KALVORI_NATIVE_ROADS).
   Banned elsewhere: every kal::native_files:: function.
   The one road: Files, with the write's purpose.
3. The answer reader. Library kal_reader (src/console/prompt.cpp, question.cpp,
   mouse_handlers.cpp): the typed text of an answer is a private member of Answer,
   written by its named friends.
   Banned elsewhere: the calls that parse text into a number (strtod, strtof, strtold,
   strtol, strtoll, strtoul, strtoull, strtoimax, strtoumax: every strto* by its pattern,
   strtof64, strtof32x, strtof128 and glibc's __strtod_internal among them, and their C23
   forms, every scanf of the C library, narrow or wide (sscanf, swscanf, scanf, fscanf,
   vsscanf, wscanf ...), wcstod and its kin, atof, atoi, atol, atoll, std::stod and its kin, istringstream and
   stringstream and the stream extraction of a number, std::from_chars for a floating
   number), the num_get and money_get facets and get_money (any of their symbols), the calls that read the console (std::cin, stdin, getchar, getline, gets,
   fgets on the console), and the project's own parsers and classifiers of typed text
   (string_to_number, answer_number, typed_answer_number, typed_text_value,
   full_digits_value, plain_decimal_value, leading_plain_decimal, text_is_one_number,
   text_holds_no_number, classify_answer, and the point input's classify_typed_coordinate,
   which the point browser may call for its typed cell; number_spelled and read_setout_answer are the
   reader's own readings of an answer's word, for the items).
   The one road: ask (src/console/question.h), which hands the item the value of the
   kind its question declared.
   Other objects that call some of them: the number text of src/platform/, named one by
   one in PLATFORM_NUMBER_TEXT (it defines the conversions and never sees the console),
   and the readers of file, record and
   device text that scripts/check-answer-roads.py counts line by line (FILE_TEXT below).
   The typed text an item may read (Answer's word, name, recorded_line, menu_title) is
   handed out by accessors defined in the reader, so every object that reads it names
   them to the linker. Banned together in one object: such an accessor and any call that
   turns text into a number (the calls above, the project's parsers, the record and file
   number readers field_number, dxf_number_value, dxf_group_code, full_value,
   full_value_or_infinite, value_or_zero, received_number). The objects that read both
   an answer and a file's, a record's or a device's text are named one by one in
   TYPED_AND_FILE_TEXT, each with what it parses; scripts/check-answer-roads.py holds
   their parse lines word for word, so none is traded for a parse of an answer, and refuses
   a variable filled from an answer's text in any of them.
   Across objects: a function that takes text and reaches, in its own object (a call, a
   function pointer, a table of them) or through such a function of another object, a call
   that turns text into a number parses the text it is handed (the disassembly and the
   relocations of the objects that may parse show it). An object that reads an answer's
   typed text may not call one, unless it is named in TEXT_PARSING_ROADS with what it parses
   (the record layouts and the drawing's writers, which give back text or nothing; the point
   file named; two tests of a stored text whose lines are held word for word), each as
   defined in its own source (ROAD_SOURCES: a function of that name defined in another
   object is followed as any other). A helper of a reader of
   file text stays in its source (an anonymous namespace). The file layer's parses are of the
   files it keeps, never of a path, and the reader's are the road itself: neither counts.
   Not seen by symbols, kept by scripts/check-answer-roads.py: the integer std::from_chars
   (inlined: no symbol) however spelt, and a loop over the bytes of an answer's text that
   tests its digits (a parse written by hand calls nothing).
   Not seen: an answer's text put into the job's state (k.work) and parsed there by a
   function that takes only the Kalvori (every computation takes it: such functions are not
   followed).
4. The point table. Library kal_point_table (src/points/point_table.cpp).
   Raw header: src/points/raw/point_table_raw.h (recreate_point_arrays,
   empty_point_slot, clear_point_table, TableWrites: the codes, the count and the
   stored marks), and the name writer NameTable::set.
   Banned elsewhere: those, and the records' follow steps (follow_rename, move_links,
   renumber_links, rename_lot_records, renumber_lot_records), defined beside the table
   in src/points/point_links.cpp and src/area/lot_file.cpp and called from the table.
   The one road: the table's store, rename, delete and renumbering (store_point,
   rename_point, PointRenames, delete_points_above, delete_all_points, close_up_points,
   begin_points_read_anew with take_points_read_anew or put_points_back).
5. The name rule. Library kal_name_rule (src/points/point_name.cpp).
   Banned elsewhere: the table's own lookups by name (NameTable::named, first_named,
   with_prefix, held_named).
   The one road: points_named, first_point_named, points_named_from and same_name
   (src/points/point_name.h).

Out of reach of every check, and why: a system call made by an asm statement names no
symbol (scripts/check-file-writes.sh refuses the asm keyword in src/ instead); a function
fetched by dlsym is refused by dlsym itself; an object the build does not list in
compile_commands.json (a library linked from outside) is not read: CMakeLists.txt names
every library of the program.

What no symbol shows (a compare of two names, a write through a cast, a read of the
typed line held in k.work, an answer's text carried into a parse through a variable inside
one object) stays with the text checks: check-name-lookups.py,
check-point-writes.sh and check-answer-roads.py, which read every source the build
compiles.

Usage: scripts/check-symbols.py BUILD_DIR
       scripts/check-symbols.py --object SOURCE OBJECT [SOURCE OBJECT ...]
                              (objects checked together, each as if built from its SOURCE)
"""
import functools
import json
import os
import re
import shlex
import subprocess
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))

# Objects are named by their source, relative to the tree.
FILE_LAYER = {
    "src/platform/file_channels.cpp",
    "src/platform/file_errors.cpp",
    "src/platform/file_input.cpp",
    "src/platform/file_ops.cpp",
    "src/platform/file_paths.cpp",
    "src/platform/folder_listing.cpp",
    "src/platform/job_files.cpp",
    "src/platform/job_lock.cpp",
    "src/platform/job_save.cpp",
    "src/platform/write_gate.cpp",
}
NATIVE = {"src/platform/file_native.cpp"}
NATIVE_ROADS = {
    "src/platform/headless/headless_backend.cpp",
    "src/platform/qt/qt_backend.cpp",
    "src/frame/session.cpp",
    "src/app/main.cpp",
}
READER = {"src/console/prompt.cpp", "src/console/question.cpp", "src/console/mouse_handlers.cpp"}
POINT_TABLE = {"src/points/point_table.cpp"}
NAME_RULE = {"src/points/point_name.cpp"}
# The readers of file, record and device text (scripts/check-answer-roads.py counts their
# lines): they may call the project's number parsers, never the console's.
FILE_TEXT = {
    "src/area/land_survey.cpp",
    "src/area/land_survey_extract.cpp",
    "src/cogo/transform_datum.cpp",
    "src/drawing/line_file.cpp",
    "src/drawing/line_view.cpp",
    "src/drawing/printed_drawing.cpp",
    "src/drawing/screen_plot.cpp",
    "src/dxf/dxf_connections.cpp",
    "src/dxf/dxf_plot.cpp",
    "src/dxf/profile_curves.cpp",
    "src/fieldbook/level_entry.cpp",
    "src/fieldbook/sd_files.cpp",
    "src/fieldbook/traverse_entry.cpp",
    "src/frame/help.cpp",
    "src/points/point_file.cpp",
    "src/points/point_list.cpp",
    "src/station/rod_readings.cpp",
    "src/traverse/field_book_calculation.cpp",
    "src/traverse/instrument_link.cpp",
    "src/traverse/levelling.cpp",
    "src/traverse/record_reduction.cpp",
    "src/traverse/record_store.cpp",
    "src/transfer/dxf_import.cpp",
    "src/transfer/sima_file.cpp",
}


# The number text of src/platform/, named one by one (a new source there is no reader of
# numbers until it is named here): the conversions themselves, the file layer's reading of
# a file's numbers, a run lock's process number, the fields of a record as its layout reads
# them, the serial ports' settings and the headless run's script.
PLATFORM_NUMBER_TEXT = {
    "src/platform/number_text.cpp",
    "src/platform/file_input.cpp",
    "src/platform/job_lock.cpp",
    "src/platform/record_layout.cpp",
    "src/platform/drawing_records.cpp",
    "src/platform/serial_port.cpp",
    "src/platform/headless/headless_backend.cpp",
}


def platform_number_text(src):
    return src in PLATFORM_NUMBER_TEXT


def words(*names):
    return r"(?:" + "|".join(names) + r")"


C_WRITES = re.compile(
    r"^(?:__)?"
    + words(
        r"fopen(?:64)?",
        r"freopen(?:64)?",
        r"fdopen",
        r"open(?:64)?(?:_2)?",
        r"openat(?:64)?(?:_2)?",
        r"creat(?:64)?",
        r"rename(?:at2?)?",
        r"unlink(?:at)?",
        r"remove",
        r"rmdir",
        r"f?truncate(?:64)?",
        r"mko?stemps?(?:64)?",
        r"mkdtemp",
        r"(?:sym)?link(?:at)?",
        r"mkdir(?:at)?",
        r"system",
        r"popen",
        r"syscall",
        r"posix_spawnp?",
        r"f?exec(?:[lv]p?e?|veat)",
        r"mknod(?:at)?",
        r"xmknod(?:at)?",
        r"mkfifo(?:at)?",
        r"f?chmod(?:at)?",
        r"[lf]?chown(?:at)?",
        r"l?utimes?",
        r"f?utimens(?:at)?",
        r"futimes(?:at)?",
        r"dl(?:v?sym|open|mopen)",
    )
    + r"$"
)
CXX_WRITES = re.compile(
    r"std::(?:__cxx11::|__1::)?basic_(?:of|f)stream<[^>]*>[^(]*::(?:basic_(?:of|f)stream|open)\("
    r"|std::(?:__cxx11::|__1::)?basic_filebuf<[^>]*>[^(]*::(?:basic_filebuf|open)\("
    r"|std::filesystem::(?:__cxx11::)?(?:remove|remove_all|rename|copy|copy_file|resize_file|create_director(?:y|ies)|create_(?:hard|sym|directory_sym)link|copy_symlink|permissions)\("
    r"|std::filesystem::(?:__cxx11::)?last_write_time\([^)]*chrono"
    r"|^QFile::(?:open|remove|rename|copy|resize|link)\("
    r"|^QFileDevice::(?:resize|open)\("
    r"|^QSaveFile::"
    r"|^QDir::(?:remove|rename|removeRecursively|mkdir|mkpath|rmdir|rmpath)\("
    r"|^Q(?:Image|Pixmap|Picture)::save\("
    r"|^QPdfWriter::"
    r"|^QPrinter::setOutputFileName\("
    r"|^QTextDocumentWriter::"
)
NATIVE_CALLS = re.compile(r"^kal::native_files::")
C_PARSES = re.compile(
    r"^(?:__isoc(?:99|23)_|__)?"
    + words(
        r"_*strto(?!k)\w*",
        r"v?[sf]?w?scanf",
        r"ato(?:f|i|l|ll)",
        r"wcsto\w+",
    )
    + r"$"
)
CXX_PARSES = re.compile(
    r"^std::(?:__cxx11::)?sto(?:d|f|ld|i|l|ll|ul|ull)\("
    r"|std::(?:__cxx11::)?basic_(?:i|)stringstream<[^>]*>[^(]*::basic_(?:i|)stringstream\("
    r"|^(?:vtable|VTT) for std::(?:__cxx11::)?basic_(?:i|)stringstream<"
    r"|std::(?:basic_istream<[^>]*>|w?istream)::_M_extract<"
    r"|std::(?:basic_istream<[^>]*>|w?istream)::operator>>\((?:short|int|long|unsigned|float|double|bool)"
    r"|^std::from_chars\("
    r"|^(?:std::)?__from_chars_alnum"
    r"|std::(?:__cxx11::)?num_get<"
    r"|std::(?:__cxx11::)?money_get<"
    r"|std::(?:__cxx11::)?_Get_money<|std::get_money<"
)
CONSOLE = re.compile(
    r"^std::cin$|^stdin$|^_IO_2_1_stdin_$|^getchar$|^getchar_unlocked$|^gets$|^fgets$|^getline$|^getdelim$"
    r"|^std::(?:basic_istream<[^>]*>& )?std::getline<|^std::basic_istream<[^>]*>::getline\("
    r"|^readline$"
)
OWN_PARSERS = re.compile(
    r"^kal::"
    + words(
        "string_to_number",
        "answer_number",
        "typed_answer_number",
        "typed_text_value",
        "full_digits_value",
        "plain_decimal_value",
        "leading_plain_decimal",
        "text_is_one_number",
        "text_holds_no_number",
        "classify_answer",
    )
    + r"\("
)
# The point input's classifier of a typed coordinate: the coordinate prompt's own reading,
# and the point browser's typed cell read as that prompt reads it.
TYPED_CLASSIFIER = re.compile(r"^kal::classify_typed_coordinate\(")
# The number parsers of the project a reader of file text may call.
FILE_PARSERS = re.compile(
    r"^kal::" + words("string_to_number", "answer_number", "plain_decimal_value", "leading_plain_decimal") + r"\("
)
TABLE_RAW = re.compile(
    r"^kal::"
    + words(
        "recreate_point_arrays",
        "empty_point_slot",
        "clear_point_table",
        "NameTable::set",
        "TableWrites::codes",
        "TableWrites::count",
        "TableWrites::marks",
        "follow_rename",
        "move_links",
        "renumber_links",
        "rename_lot_records",
        "renumber_lot_records",
    )
    + r"\("
)
# The accessors of an answer that hand out its typed text (defined in the reader).
ANSWER_TEXT = re.compile(r"^kal::Answer::(?:word|name|recorded_line|menu_title)(?:\[abi:\w+\])*\(")
# The number readers of records and files, which any object may call: an object that reads
# an answer's typed text must not.
RECORD_NUMBERS = re.compile(
    r"^kal::(?:records::)?"
    + words(
        "field_number",
        "dxf_number_value",
        "dxf_group_code",
        "full_value",
        "full_value_or_infinite",
        "value_or_zero",
        "received_number",
    )
    + r"\("
)


def turns_text_into_a_number(symbol):
    return any(r.search(symbol) for r in (C_PARSES, CXX_PARSES, OWN_PARSERS, RECORD_NUMBERS))


# The objects that read an answer's typed text and parse the text of a file, a record or a
# device, each with what it parses (scripts/check-answer-roads.py holds those lines word for
# word).
TYPED_AND_FILE_TEXT = {
    "src/area/land_survey.cpp": "the land-survey table's cells",
    "src/area/land_survey_extract.cpp": "the extract's area column",
    "src/drawing/screen_plot.cpp": "a line's stored arc radius",
    "src/fieldbook/level_entry.cpp": "the level book's stored readings",
    "src/fieldbook/traverse_entry.cpp": "the station record's height",
    "src/points/point_list.cpp": "the point list file and the number at the end of a stored name",
    "src/station/rod_readings.cpp": "the instrument's reply",
    "src/transfer/digitizer.cpp": "the digitizer's reply",
    "src/transfer/dxf_import.cpp": "the group codes and numbers of the drawing read",
}
# The reader's own roads for the point prompts: they read an answer by the reader's
# classifier (the mechanisms above name them).
POINT_ANSWER_READERS = {"src/points/point_input.cpp", "src/points/point_pick.cpp"}

# A function that takes text (a parameter of a string, a view of one or a C string) and,
# inside its own object, reaches a call that turns text into a number parses the text it is
# handed; so does one that reaches such a function of another object. An object that reads an
# answer's typed text may call one only when it is named here with what it parses: text of
# a file, a record or a device, never the text it is handed from an answer. (A helper of a
# reader of file text is kept to its own source by internal linkage: an anonymous namespace.)
TEXT_PARAMETER = re.compile(r"basic_string(?:_view)?<char|char const ?[*&(]|char ?[*&(]|\bSjis\b|span<char|vector<char")
TEXT_PARSING_ROADS = {
    # The record layouts: a field's text is read as a number only to see that it fits its
    # field; what they give back is text or a refusal, never a number of it.
    "kal::write_record": "puts the fields into their record, each checked against its layout",
    "kal::record_line": "puts the fields into their record as write_record does, or refuses the write",
    "kal::read_record": "takes a record apart into its fields' text",
    "kal::check_field": "tells whether a text fits its field",
    "kal::field_text": "the text of one field of a record",
    # The drawing's writers: a group is written and its number read back only to see that it
    # gives the number; nothing of the text comes back as a number.
    "kal::dxf_group": "writes a group of the drawing",
    "kal::dxf_value": "writes a group of the drawing",
    "kal::dxf_text_head": "writes the head of a text of the drawing",
    "kal::dxf_text_tail": "writes a text of the drawing",
    "kal::checked_dxf_number": "the text of a number of the drawing that gives the number back",
    # Readers of a file named by the text.
    "kal::load_point_file": "reads the point file the name names",
    # The land-survey table's area cell, whether it is a plain number
    # (src/area/land_survey_extract.cpp, whose parses scripts/check-answer-roads.py holds word
    # for word).
    "kal::plain_area_number": "tells whether an area cell of the table is a plain number",
    # The number at the end of a stored name (src/points/point_list.cpp, whose parses
    # scripts/check-answer-roads.py holds word for word).
    "kal::spells_number": "tells whether a stored name's end spells a number",
}

# Each road of TEXT_PARSING_ROADS is the one defined in its own source: a helper of another
# object that takes the same name (any signature) is no road, and is followed as any other.
ROAD_SOURCES = {
    "kal::write_record": "src/platform/record_layout.cpp",
    "kal::record_line": "src/platform/record_layout.cpp",
    "kal::read_record": "src/platform/record_layout.cpp",
    "kal::check_field": "src/platform/record_layout.cpp",
    "kal::field_text": "src/platform/record_layout.cpp",
    "kal::dxf_group": "src/dxf/dxf_file.cpp",
    "kal::dxf_value": "src/dxf/dxf_file.cpp",
    "kal::dxf_text_head": "src/dxf/dxf_file.cpp",
    "kal::dxf_text_tail": "src/dxf/dxf_file.cpp",
    "kal::checked_dxf_number": "src/dxf/dxf_file.cpp",
    "kal::load_point_file": "src/points/point_file_menu.cpp",
    "kal::plain_area_number": "src/area/land_survey.cpp",
    "kal::spells_number": "src/points/point_file.cpp",
}

if set(ROAD_SOURCES) != set(TEXT_PARSING_ROADS):
    raise SystemExit("check-symbols: every road of TEXT_PARSING_ROADS names its source in ROAD_SOURCES")


def is_road(src, symbol):
    """Whether a function that object `src` defines is a road of TEXT_PARSING_ROADS."""
    return ROAD_SOURCES.get(function_name(symbol)) == src


NAME_LOOKUPS = re.compile(r"^kal::NameTable::(?:named|first_named|with_prefix|held_named)\(")

# The objects (besides a layer's own) that may refer to some banned symbols, each with
# the symbols it may refer to and why.
FILEBUF = r"std::basic_filebuf<[^>]*>[^(]*::(?:basic_filebuf|open)\("
ROADS = {
    # The serial ports open their devices (the file layer's rules are for files), and read
    # windows/ports.ini with a std::ifstream.
    "src/platform/serial_port.cpp": (re.compile(r"^(?:__)?open(?:64)?(?:_2)?$|" + FILEBUF), "opens the port device"),
    # Files read whole with a std::ifstream (a stream opened for reading shows the same
    # symbols as one opened for writing): the DXF work copy and a DXF chosen, the headless
    # run's script and fixtures.
    "src/dxf/dxf_file.cpp": (re.compile(FILEBUF), "reads the DXF work copy"),
    "src/dxf/dxf_menu.cpp": (re.compile(FILEBUF), "reads the DXF file chosen"),
    "src/platform/headless/headless_backend.cpp": (
        re.compile(FILEBUF + r"|^posix_spawnp?$"),
        "reads the script's fixtures; starts the outside programs",
    ),
    # The work folder made at the first start.
    "src/frame/session.cpp": (re.compile(r"^std::filesystem::create_directories\("), "makes the work folder"),
    # The desktop's print dialog prints to CUPS or to the PDF file the user names there;
    # the desktop's runtime folder for Qt is made when missing, and kept to its owner.
    "src/platform/qt/qt_backend.cpp": (
        re.compile(r"^mkdir$|^chmod$|^QPrinter::setOutputFileName\(|^QPdfWriter::"),
        "prints to the file named in the print dialog; makes Qt's runtime folder, kept to its owner",
    ),
    # The point pick reads its coordinate answers as the coordinate prompt does: the
    # number test of the reader on the word its question gave.
    "src/points/point_pick.cpp": (
        re.compile(r"^kal::(?:classify_answer|text_is_one_number)\("),
        "the pick's coordinate answer read as the coordinate prompt reads it",
    ),
    # The browser's typed cell read as the coordinate prompt reads it.
    "src/points/point_browser.cpp": (TYPED_CLASSIFIER, "the browser's typed cell read as the coordinate prompt reads it"),
}

MECHANISMS = [
    # (what, banned, owners, road)
    (
        "a file is written, renamed or removed",
        lambda s: C_WRITES.search(s) or CXX_WRITES.search(s),
        lambda src: src in FILE_LAYER or src in NATIVE,
        "Files (src/platform/files.h), with the write's purpose",
    ),
    (
        "the file layer's process-level helpers are called",
        lambda s: NATIVE_CALLS.search(s),
        lambda src: src in FILE_LAYER or src in NATIVE or src in NATIVE_ROADS,
        "Files (src/platform/files.h), with the write's purpose",
    ),
    (
        "the console is read",
        lambda s: CONSOLE.search(s),
        lambda src: src in READER,
        "ask (src/console/question.h): the item gets the value its question declared",
    ),
    (
        "text is parsed into a number",
        lambda s: C_PARSES.search(s) or CXX_PARSES.search(s),
        lambda src: src in READER or platform_number_text(src),
        "ask (src/console/question.h) for a typed answer; the number text of src/platform/ for a file's",
    ),
    (
        "the reader's parsers or classifiers are called",
        lambda s: OWN_PARSERS.search(s) or TYPED_CLASSIFIER.search(s),
        lambda src: src in READER or platform_number_text(src) or src == "src/points/point_input.cpp",
        "ask (src/console/question.h): the item gets the value its question declared",
    ),
    (
        "a point's name or number is changed without its records",
        lambda s: TABLE_RAW.search(s),
        lambda src: src in POINT_TABLE or src in ("src/points/point_links.cpp", "src/area/lot_file.cpp"),
        "the table's store, rename, delete or renumbering (src/points/point_table.h)",
    ),
    (
        "a point is looked up by a name outside the name rule",
        lambda s: NAME_LOOKUPS.search(s),
        lambda src: src in NAME_RULE or src in POINT_TABLE,
        "points_named, first_point_named or points_named_from (src/points/point_name.h)",
    ),
]

# Raw headers and the objects that may include them.
RAW_HEADERS = [
    ("src/platform/raw/files/", lambda src: src in FILE_LAYER or src in NATIVE, "Files (src/platform/files.h)"),
    (
        "src/platform/raw/native/",
        lambda src: src in FILE_LAYER or src in NATIVE or src in NATIVE_ROADS,
        "Files (src/platform/files.h), with the write's purpose",
    ),
    ("src/points/raw/", lambda src: src in POINT_TABLE, "the table's roads (src/points/point_table.h)"),
]


def allowed_by_road(src, symbol):
    road = ROADS.get(src)
    if road and road[0].search(symbol):
        return True
    # A reader of file text may call the project's number parsers.
    return src in FILE_TEXT and FILE_PARSERS.search(symbol) is not None


def objects(build):
    """(source relative to the tree, object path) of every program object the build compiles."""
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    for e in entries:
        src = os.path.relpath(os.path.realpath(os.path.join(e["directory"], e["file"])), ROOT).replace(os.sep, "/")
        if not src.startswith("src/"):
            continue  # tests and benchmarks
        args = shlex.split(e["command"]) if "command" in e else e["arguments"]
        obj = args[args.index("-o") + 1]
        yield src, os.path.join(e["directory"], obj)


def undefined_symbols(objs):
    """The undefined symbols of each object, read by one run of nm (a run for each object
    costs about a second here: the whole program's would take minutes)."""
    out = subprocess.run(["nm", "-C", "--undefined-only", *objs], capture_output=True, text=True, check=True).stdout
    symbols = {o: [] for o in objs}
    names = symbols[objs[0]] if len(objs) == 1 else None
    for line in out.splitlines():
        # nm heads the symbols of each of several objects with the object's path.
        if len(objs) > 1 and line.endswith(":") and line[:-1] in symbols:
            names = symbols[line[:-1]]
            continue
        if names is None:
            continue
        parts = line.split(None, 1)
        if len(parts) == 2 and parts[0] in ("U", "w", "v"):
            name = parts[1]
        elif len(parts) == 1:
            name = parts[0]
        else:
            continue
        names.append(re.sub(r"@.*$", "", name.strip()))
    return symbols


def exported_symbols(objs):
    """The functions (T) and data (D, R, B) each object defines for the others, by one run of
    nm."""
    out = subprocess.run(["nm", "-C", "--defined-only", *objs], capture_output=True, text=True, check=True).stdout
    symbols = {o: {} for o in objs}
    names = symbols[objs[0]] if len(objs) == 1 else None
    for line in out.splitlines():
        if len(objs) > 1 and line.endswith(":") and line[:-1] in symbols:
            names = symbols[line[:-1]]
            continue
        parts = line.split(None, 2)
        if names is not None and len(parts) == 3 and parts[1] in ("T", "D", "R", "B"):
            names[parts[2]] = "function" if parts[1] == "T" else "data"
    return symbols


def objdump_by_object(options, objs, keep=None):
    """objdump's output for several objects, split by object (four runs side by side; only the
    lines `keep` holds, when given, are kept)."""
    lines = {o: [] for o in objs}
    runs = [objs[i::4] for i in range(4) if objs[i::4]]
    procs = [subprocess.Popen(["objdump", *options, *part], stdout=subprocess.PIPE, text=True) for part in runs]
    for proc in procs:
        current = None
        for line in proc.stdout:
            line = line.rstrip("\n")
            if line.endswith("elf64-x86-64") or "file format" in line:
                head = re.match(r"^(\S.*):\s+file format ", line)
                if head and head.group(1) in lines:
                    current = lines[head.group(1)]
                    continue
            if current is not None and (keep is None or keep(line)):
                current.append(line)
        proc.wait()
    return lines


DATA_SECTION = re.compile(r"^\.(?:data|rodata|init_array)")


def reference_graphs(objs):
    """For each object, what each of its functions and data sections refers to: a function or
    data section of the same object, or ("outside", symbol). Read from the disassembly (a call
    to a function of the same section shows only there), the relocations of the data sections
    (a table of function pointers) and the symbol table (the section of each data symbol)."""
    if not objs:
        return {}
    code = objdump_by_object(
        ["-dr", "-C", "-w", "--no-show-raw-insn"], objs, lambda line: "<" in line or "R_" in line or line.startswith("Disass")
    )
    table = objdump_by_object(["-t", "-C", "-w"], objs)
    sections = {}
    data_of = {}
    for o in objs:
        data_of[o] = {}
        for line in table[o]:
            m = re.match(r"^[0-9a-f]+ .{7} (\S+)\s+[0-9a-f]+\s+(.+)$", line)
            if m and DATA_SECTION.match(m.group(1)):
                data_of[o][m.group(2).strip()] = m.group(1)
                sections.setdefault(m.group(1), None)
            elif m and m.group(2).strip() == m.group(1) and DATA_SECTION.match(m.group(1)):
                sections.setdefault(m.group(1), None)
    options = ["-r", "-C", "-w"]
    for name in sorted(sections):
        options += ["-j", name]
    data = objdump_by_object(options, objs)
    graphs = {}
    for o in objs:
        funcs, starts, edges, current = set(), {}, {}, None
        section = None
        for line in code[o]:
            m = re.match(r"^Disassembly of section (\S+):$", line)
            if m:
                section, current = m.group(1), None
                continue
            m = re.match(r"^([0-9a-f]+) <(.+)>:$", line)
            if m:
                current = m.group(2)
                funcs.add(current)
                starts.setdefault(section, []).append((int(m.group(1), 16), current))
                edges.setdefault(current, set())
                continue
            if current is None:
                continue
            parts = line.split("\t")
            if len(parts) >= 4 and parts[2].split(": ")[-1].startswith("R_"):
                edges[current].add(parts[3])
            elif len(parts) >= 2:
                m = re.search(r"(?:^\S+\s+|# )[0-9a-f]+ <(.*)>$", parts[1])
                if m:
                    edges[current].add(re.sub(r"\+0x[0-9a-f]+$", "", m.group(1)))
        section = None
        for line in data[o]:
            m = re.match(r"^RELOCATION RECORDS FOR \[(\S+)\]:$", line)
            if m:
                section = m.group(1) if DATA_SECTION.match(m.group(1)) else None
                if section:
                    edges.setdefault(section, set())
                continue
            parts = line.split(None, 2)
            if section and len(parts) == 3 and parts[1].startswith("R_"):
                edges[section].add(parts[2])

        def node(target):
            m = re.match(r"^(.+?)([+-]0x[0-9a-f]+)?$", target)
            name, addend = m.group(1), int(m.group(2), 16) if m.group(2) else 0
            if name in funcs:
                return name
            if name in data_of[o]:
                return data_of[o][name]
            if name.startswith("."):
                if name in starts:  # a function of a code section, by its offset
                    inside = [f for start, f in starts[name] if start <= max(addend + 4, 0)]
                    return inside[-1] if inside else None
                return name if name in edges else None
            return ("outside", name)

        graphs[o] = {n: {t for t in map(node, targets) if t is not None} for n, targets in edges.items()}
        for name, sec in data_of[o].items():
            graphs[o].setdefault(name, set()).add(sec)
    return graphs


def parameters(symbol):
    return symbol[symbol.find("(") :] if "(" in symbol else ""


def function_name(symbol):
    """A function's qualified name without its parameters and ABI tags."""
    name, depth = re.sub(r"\[abi:\w+\]", "", symbol), 0
    for i, c in enumerate(name):
        depth += (c == "<") - (c == ">")
        if c == "(" and depth == 0:
            return name[:i]
    return name


def text_parsers(listed, undefined):
    """The functions of the program that parse the text they are handed (see
    TEXT_PARSING_ROADS) and, for each, the call that turns text into a number it reaches."""
    # The reader's own roads hand an item the value its question declared; the file layer's
    # parses are of the files it keeps (a run lock's process number), never of a path.
    objs = [obj for src, obj in listed if src not in READER | POINT_ANSWER_READERS | FILE_LAYER | NATIVE]
    source_of = {obj: src for src, obj in listed}
    exported = exported_symbols(objs) if objs else {}

    def parses(symbol):
        return turns_text_into_a_number(symbol) or C_PARSES.search(symbol) or CXX_PARSES.search(symbol)

    found, graphs = {}, {}
    while True:
        todo = [
            o
            for o in objs
            if any(parses(s) or s in found for s in undefined[o])
            and any(s not in found and (kind == "data" or TEXT_PARAMETER.search(parameters(s))) for s, kind in exported[o].items())
        ]
        graphs.update(reference_graphs([o for o in todo if o not in graphs]))
        added = False
        for o in todo:
            graph, memo = graphs[o], {}

            def reaches(n, seen):
                if isinstance(n, tuple):
                    return n[1] if parses(n[1]) else found.get(n[1]) and n[1]
                if n in seen:
                    return None
                seen.add(n)
                return next((r for r in (reaches(t, seen) for t in graph.get(n, ())) if r), None)

            for s, kind in exported[o].items():
                if s in found or is_road(source_of[o], s) or not (kind == "data" or TEXT_PARAMETER.search(parameters(s))):
                    continue
                via = reaches(s, set())
                if via:
                    found[s] = via
                    added = True
        if not added:
            return found


def included_headers(obj):
    try:
        text = open(obj + ".d", encoding="utf-8", errors="replace").read()
    except OSError:
        return []
    text = text.replace("\\\n", " ")
    _, _, deps = text.partition(":")
    return [tree_path(d) for d in deps.split()]


@functools.cache
def tree_path(path):
    """A header's path relative to the tree (the objects share most headers: each is looked
    up once)."""
    return os.path.relpath(os.path.realpath(path), ROOT).replace(os.sep, "/")


def main():
    if len(sys.argv) >= 4 and len(sys.argv) % 2 == 0 and sys.argv[1] == "--object":
        listed = [(sys.argv[i], os.path.abspath(sys.argv[i + 1])) for i in range(2, len(sys.argv), 2)]
        build = None
    elif len(sys.argv) == 2:
        build = os.path.abspath(sys.argv[1])
        listed = list(objects(build))
    else:
        print("usage: check-symbols.py BUILD_DIR | --object SOURCE OBJECT [SOURCE OBJECT ...]")
        return 2
    failures = []
    count = 0
    built = [obj for _, obj in listed if os.path.exists(obj)]
    all_symbols = undefined_symbols(built) if built else {}
    parsers = text_parsers([(src, obj) for src, obj in listed if obj in all_symbols], all_symbols)
    for src, obj in listed:
        if not os.path.exists(obj):
            failures.append("%s: its object %s is not built (build first)" % (src, obj))
            continue
        count += 1
        for header in included_headers(obj):
            for folder, may, road in RAW_HEADERS:
                if header.startswith(folder) and not may(src):
                    failures.append("%s includes the raw header %s: use %s" % (src, header, road))
        symbols = all_symbols[obj]
        for symbol in symbols:
            for what, banned, owner, road in MECHANISMS:
                if banned(symbol) and not owner(src) and not allowed_by_road(src, symbol):
                    failures.append("%s: %s (%s): the one road is %s" % (src, what, symbol, road))
        if src not in READER and src not in TYPED_AND_FILE_TEXT and src not in POINT_ANSWER_READERS:
            typed = next((s for s in symbols if ANSWER_TEXT.search(s)), None)
            parse = next((s for s in symbols if turns_text_into_a_number(s)), None)
            if typed and parse:
                failures.append(
                    "%s: an answer's typed text (%s) is read where text is parsed into a number (%s):"
                    " the one road is ask (src/console/question.h): the item gets the value its question"
                    " declared; a file's text is parsed where no answer is read" % (src, typed, parse)
                )
        if src not in READER and src not in POINT_ANSWER_READERS:
            typed = next((s for s in symbols if ANSWER_TEXT.search(s)), None)
            for symbol in symbols if typed else ():
                if symbol in parsers and not turns_text_into_a_number(symbol):
                    failures.append(
                        "%s: an answer's typed text (%s) is read where %s is called, which parses the text it is"
                        " handed (it reaches %s): the one road is ask (src/console/question.h): the item gets the"
                        " value its question declared; a helper that parses a file's text stays in its source"
                        " (an anonymous namespace)" % (src, typed, symbol, parsers[symbol])
                    )
    if count == 0 and build:
        failures.append("no object of src/ found in %s/compile_commands.json" % build)
    if failures:
        print("check-symbols: a fence of a raw layer is bypassed (see the list at the top of scripts/check-symbols.py):")
        print("\n".join("  " + f for f in failures))
        return 1
    print("check-symbols: %d objects of the program keep every fence" % count)
    return 0


if __name__ == "__main__":
    sys.exit(main())
