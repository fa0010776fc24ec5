#!/usr/bin/env python3
"""Fails when a prompt that asks the number a point, or a series of points, is stored
under does not refuse a number past the next free one by the one rule for it; or when a
prompt that asks where a series of points begins does not ask before storing over the
job's points.

A number past the next free one leaves the numbers between without points, which are then
saved and found as points at (0, 0). The one rule is refuse_number_past_table
(src/points/point_lookup.h); find_point_or_free_number, the lookup of the point input
and the correction, applies it.

It bans: a source in src/ that declares a Question whose label is one of the store-number
prompts below (in either form of its initialisation) without calling
refuse_number_past_table or find_point_or_free_number, or that declares more such
Questions than it makes calls of the rule. A call named in a comment is no call.
The store-number prompts (the label's words; a new prompt of this kind is added here):
  始点登録    the start number of the traverse, levelling and route stations
  登録開始    the start number of the reads and receives (DXF, SIMA, SD, digitizer, picture)
  ｼｮﾃﾝﾄｳﾛｸ    the first number of a transformation or conversion list
  ﾃﾝﾊﾞﾝ=      the number of a registered point
  ｲﾝ NO.      the number of a point typed in or corrected
  ﾘｽﾄ NO.     the coordinate list, whose "P" enters a point at the slot shown

A series of points stored from a start number replaces the job's points at that number
and after it, which the user did not name one by one; a registered point stored under
the name the program offered, at the number of the point of that name, replaces a point
the user did not name either. The store's rule for both is may_replace_points (src/points/point_table.h), which names them and asks. It bans,
in the same way, a source that declares a Question whose label is one of the prompts below
without a call of may_replace_points for each:
  始点登録  登録開始  ｼｮﾃﾝﾄｳﾛｸ   a series start
  ﾃﾝﾊﾞﾝ=                        the number of a registered point
(The point input's, the correction's and the list's numbers, ｲﾝ NO. and ﾘｽﾄ NO., show
the point standing there before it is changed: the number typed names it.)

Usage: scripts/check-start-numbers.py [SOURCE_DIR]   (default: src)
"""
import pathlib
import re
import sys

STORE_NUMBER_LABELS = ["始点登録", "登録開始", "ｼｮﾃﾝﾄｳﾛｸ", "ﾃﾝﾊﾞﾝ=", "ｲﾝ NO.", "ﾘｽﾄ NO."]
THE_RULE = re.compile(r"\b(?:refuse_number_past_table|find_point_or_free_number)\s*\(")
SERIES_START_LABELS = ["始点登録", "登録開始", "ｼｮﾃﾝﾄｳﾛｸ", "ﾃﾝﾊﾞﾝ="]
THE_WORD = re.compile(r"\bmay_replace_points\s*\(")
QUESTION = re.compile(r"\bQuestion\s+\w+\s*=?\s*\{\s*\.label\s*=\s*\"([^\"]*)\"")


def without_comments(text: str) -> str:
    """The source with its comments blanked (a call named in a comment is no call); string
    and character literals kept as they are."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
        elif text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            i = n if j < 0 else j + 2
            out.append(" ")
        else:
            out.append(c)
            i += 1
    return "".join(out)


def main() -> int:
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "src")
    failures = []
    for path in sorted(p for p in root.rglob("*") if p.is_file() and not p.suffix.startswith(".h")):
        text = without_comments(path.read_text(encoding="utf-8"))
        labels = [m.group(1) for m in QUESTION.finditer(text)]
        asked = [label for label in labels if any(word in label for word in STORE_NUMBER_LABELS)]
        # Each such prompt is its own road to the store: a file with two of them and one
        # call of the rule leaves one unguarded.
        if len(THE_RULE.findall(text)) < len(asked):
            for label in asked:
                failures.append(f"{path}: the prompt \"{label}\" stores points from a number "
                                "but does not refuse one past the next free number "
                                "(refuse_number_past_table)")
        starts = [label for label in labels if any(word in label for word in SERIES_START_LABELS)]
        if len(THE_WORD.findall(text)) < len(starts):
            for label in starts:
                failures.append(f"{path}: the prompt \"{label}\" stores points from a number "
                                "but does not ask before storing over the job's points "
                                "(may_replace_points)")
    for failure in failures:
        print(f"check-start-numbers: {failure}", file=sys.stderr)
    if failures:
        print("check-start-numbers: failed; see the list of what is banned at the top of "
              "scripts/check-start-numbers.py", file=sys.stderr)
        return 1
    print("check-start-numbers: every store-number prompt refuses a number past the next free one, "
          "and every series start asks before storing over the job's points")
    return 0


if __name__ == "__main__":
    sys.exit(main())
