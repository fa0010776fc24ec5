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
    # A number's text is text like any other: a figure cut to its column loses its sign.
    "line += right(Sjis(8, ' ') + number_to_string(n), 7);",
    'row += right("     " + number_to_string(mm_y), width);',
    "Sjis digits = mid(number_to_string(w.name_number + 1), 2, 6);",
    "Sjis degrees = right(w.angle_text + number_to_string(d), 5);",
    # Every other way of taking a byte count of a text.
    "out += text.substr(0, std::min(text.size(), n));",
    "name.assign(s, 0, 8);",
    "name.assign(p, 8);",
    "out.replace(8, 4, \"\");",
    "std::copy_n(name.data(), 8, buf);",
    'std::snprintf(buf, sizeof buf, "%.16s", name.c_str());',
    'std::snprintf(buf, sizeof buf, "%.*s", 8, name.c_str());',
    "std::strncpy(buf, name.c_str(), 8);",
    "while (out.size() > 8) out.pop_back();",
    "for (; n > width; --n)\n  out.pop_back();",
    "const Sjis head(name.begin(), name.begin() + 8);",
    "const Sjis head = std::string(name.begin(), name.begin() + n);",
]

# Each way of taking a byte count of a text, on a figure's text: the check excuses no
# number's text, whatever the form of the cut.
FIGURE_CUTS = [
    "const Sjis figure = format_3_decimals(v);\nout += figure.substr(0, std::min(figure.size(), width));",
    "const Sjis figure = format_3_decimals(v);\nconst std::size_t n = std::min(figure.size(), width);\n"
    "out += figure.substr(0, n);",
    "const Sjis figure = format_3_decimals(v);\nout += figure.substr(figure.size() - 6);",
    "Sjis figure = format_3_decimals(v);\nfigure.resize(6);",
    "Sjis figure = format_3_decimals(v);\nfigure.resize(6, ' ');",
    "Sjis figure = format_3_decimals(v);\nfigure.erase(6);",
    "Sjis figure = format_3_decimals(v);\nfigure.erase(0, figure.size() - 6);",
    "const Sjis figure = format_3_decimals(v);\nout += Sjis(figure.data(), 6);",
    "const Sjis figure = format_3_decimals(v);\nout += std::string(figure.c_str(), width);",
    "const Sjis figure = format_3_decimals(v);\nconst std::string_view shown(figure.data(), 6);",
    "Sjis shown;\nshown.assign(format_3_decimals(v), 0, 6);",
    "Sjis shown;\nshown.assign(format_3_decimals(v).data(), 6);",
    "Sjis figure = format_3_decimals(v);\nfigure.replace(6, Sjis::npos, \"\");",
    "std::copy_n(format_3_decimals(v).begin(), 6, buf);",
    'std::snprintf(buf, sizeof buf, "%.6s", format_3_decimals(v).c_str());',
    'std::snprintf(buf, sizeof buf, "%-8.6s", figure.c_str());',
    "std::strncpy(buf, format_3_decimals(v).c_str(), 6);",
    "Sjis figure = format_3_decimals(v);\nwhile (figure.size() > 6) figure.pop_back();",
    "const Sjis figure = format_3_decimals(v);\nconst Sjis shown(figure.begin(), figure.end() - 2);",
    "const Sjis figure = format_3_decimals(v);\nout += Sjis(figure.begin() + 2, figure.end());",
    "line += right(\"   \" + bare_number(code), 3);",
    'label += left("IP." + plain_number(kk) + Sjis(7, \' \'), 10);',
]

PASSED = [
    "Sjis shown = left_whole_chars(name, 16);",
    'pf.print(print_using("&      &@", {left(name, 8), mid(name, 9, 8)}));',
    "std::vector<Sjis> names;\nnames.resize(10);",
    "out += Sjis(8, ' ') + Sjis(1, c);",
    "const Sjis head = line.substr(0, line.find(','));",
    'if (left(code, 2) == "90") return;',
    "if (mid(s, i, 1) == \"*\") ++stars;",
    "const double v = string_to_number(mid(record, 10, 9));",
    "if (!name.empty() && name[0] == '@') rest = name.substr(1);",
    "out += text.substr(0, std::min(text.size(), text.find(',')));",
    "key.assign(1, static_cast<char>('0' + type));",
    "while (!line.empty() && line.back() == ' ') line.pop_back();",
    "std::string all(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());",
    "line += right_aligned(number_to_string(n), 7);",
    'label += pad_to_width("IP." + plain_number(kk), 10);',
    # A one-byte mark taken off the end, a place found from it.
    "const Sjis head = line.substr(0, line.size() - 1);",
    "const std::size_t at = line.find(',');\nconst std::size_t from = std::min(at, line.size());\n"
    "const Sjis rest = line.substr(from);",
]


def faults(source):
    return check.faults_of("cogo/sample.cpp", source.split("\n"), set())


failed = 0
for source in FOUND + FIGURE_CUTS:
    if not faults(source):
        print("not found:", source)
        failed += 1
for source in PASSED:
    if faults(source):
        print("found, though no cut of a text:", source, faults(source))
        failed += 1
cases = len(FOUND) + len(FIGURE_CUTS) + len(PASSED)
print("text_cuts_test: %d of %d cases as expected" % (cases - failed, cases))
sys.exit(1 if failed else 0)
