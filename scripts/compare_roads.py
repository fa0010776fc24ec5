#!/usr/bin/env python3
"""Runs every recorded session on two builds of the program and prints what differs.

The sessions are the ones the test suite runs, kept by the suite's session runner when
KALVORI_RECORD_ROADS names a folder (one folder a session: road.json, the home folder and,
when it lies elsewhere, the start folder, as they stood before the session ran). Each is
put back at its own paths and run on the base build, put back again and run on the
changed build; the screen, the transcript, the printed pages, the exit status and every
file of the home and start folders are compared byte for byte. Where the two differ, each
build runs the session once more, and what differs between the two runs of one build (a
clock second, a random name) is masked in that build's output, not dropped: the rest of
every file is still compared, so a change beside a clock line shows. A pair identical
only once masked is counted so; a part that varies in one build and not the other is a
difference. Every kept session is counted: one the suite could not keep (its folder held
something that cannot be copied) is named, and one that cannot be run is named as such.

Usage: compare_roads.py --base BIN --head BIN --roads DIR [--jobs N] [--diff-lines N]
"""
import argparse
import collections
import difflib
import json
import os
import re
import resource
import shutil
import signal
import stat
import subprocess
import sys
import multiprocessing

OUTPUTS = ("screen.out", "transcript.out", "pages.out", "stderr.out")
# A file written aside, or a copy, is named with six random characters (".J.PRN~Rq1lQa",
# ".kalvori-copy-tBNJby"): one left behind by a break-off is compared under a steady name.
RANDOM_NAME = re.compile(r"(~|kalvori-copy-)[A-Za-z0-9]{6}$")


def steady_names(files):
    """The files of a run with each random suffix replaced by ~N, N counting the files of
    one stem in the order of their bytes."""
    out, stems = {}, collections.defaultdict(list)
    for rel, data in files.items():
        m = RANDOM_NAME.search(rel)
        if m:
            stems[rel[:m.start(1)] + m.group(1)].append(data)
        else:
            out[rel] = data
    for stem, datas in stems.items():
        for i, data in enumerate(sorted(datas)):
            out["%s<random %d>" % (stem, i + 1)] = data
    return out


def load_road(folder):
    with open(os.path.join(folder, "road.json"), "rb") as f:
        meta = json.loads(f.read().decode("utf-8", "surrogateescape"))
    meta["folder"] = folder
    return meta


def copy_kept(src, dst):
    """Copies one kept file; a named pipe is made anew, never opened."""
    if stat.S_ISFIFO(os.lstat(src).st_mode):
        os.mkfifo(dst, stat.S_IMODE(os.lstat(src).st_mode))
    else:
        shutil.copy2(src, dst)


def put_back(road):
    home, start = road["home"], road["start"]
    shutil.rmtree(home, ignore_errors=True)
    shutil.copytree(os.path.join(road["folder"], "home"), home, symlinks=True, copy_function=copy_kept)
    if not road["start_in_home"]:
        shutil.rmtree(start, ignore_errors=True)
        kept = os.path.join(road["folder"], "start")
        if os.path.isdir(kept):
            shutil.copytree(kept, start, symlinks=True, copy_function=copy_kept)
        else:
            os.makedirs(start, exist_ok=True)


def tree(root):
    out = {}
    for dirpath, _dirs, files in os.walk(root):
        for name in files:
            p = os.path.join(dirpath, name)
            rel = os.path.relpath(p, root)
            try:
                if stat.S_ISFIFO(os.lstat(p).st_mode):
                    out[rel] = b"<named pipe>"
                elif os.path.islink(p):
                    out[rel] = b"-> " + os.fsencode(os.readlink(p))
                else:
                    with open(p, "rb") as f:
                        out[rel] = f.read()
            except OSError as e:
                out[rel] = ("<unreadable: %s>" % e).encode()
    return out


def run_once(road, binary):
    put_back(road)
    home, start = road["home"], road["start"]
    argv = [binary, "--headless", "--script", os.path.join(home, "session.script"), "--home", home,
            "--screen", os.path.join(home, "screen.out"), "--transcript", os.path.join(home, "transcript.out"),
            "--pages", os.path.join(home, "pages.out")] + road["args"]

    def bounds():
        if road["seconds"]:
            signal.alarm(road["seconds"])
        if road["memory"]:
            resource.setrlimit(resource.RLIMIT_AS, (road["memory"], road["memory"]))
        if road["file_size"]:
            resource.setrlimit(resource.RLIMIT_FSIZE, (road["file_size"], road["file_size"]))
            if road["full_disk"]:
                signal.signal(signal.SIGXFSZ, signal.SIG_IGN)

    with open(os.path.join(home, "stderr.out"), "wb") as err:
        try:
            p = subprocess.run([os.fsencode(a) for a in argv], cwd=start, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=err, preexec_fn=bounds,
                               timeout=max(road["seconds"] * 2, 300))
            status = p.returncode
        except subprocess.TimeoutExpired:
            status = "timeout"
    result = {"status": str(status).encode()}
    for rel, data in steady_names(tree(home)).items():
        result["home/" + rel] = data
    if not road["start_in_home"]:
        for rel, data in steady_names(tree(start)).items():
            result["start/" + rel] = data
    return result


def differing(a, b):
    return sorted(k for k in set(a) | set(b) if a.get(k) != b.get(k))


VARIES = b"<varies>"
TOKEN = re.compile(rb"[^\s,;]+|[\s,;]")


def masked(first, second):
    """`first` with every part that differs in `second` (another run of the same build)
    replaced by a mark: lines that match stay; within a pair of changed lines the words
    that match stay too."""
    if first is None or second is None or first == second:
        return first
    a, b = first.splitlines(keepends=True), second.splitlines(keepends=True)
    out = []
    sm = difflib.SequenceMatcher(None, a, b, autojunk=False)
    for op, i1, i2, j1, j2 in sm.get_opcodes():
        if op == "equal":
            out.extend(a[i1:i2])
        elif op == "replace" and i2 - i1 == j2 - j1:
            for la, lb in zip(a[i1:i2], b[j1:j2]):
                ta, tb = TOKEN.findall(la), TOKEN.findall(lb)
                tm = difflib.SequenceMatcher(None, ta, tb, autojunk=False)
                line = []
                for top, k1, k2, _l1, _l2 in tm.get_opcodes():
                    if top == "equal":
                        line.extend(ta[k1:k2])
                    elif not line or line[-1] != VARIES:
                        line.append(VARIES)
                out.append(b"".join(line))
        elif not out or out[-1] != VARIES + b"\n":
            out.append(VARIES + b"\n")
    return b"".join(out)


def compare_road(road, base, head):
    """(differing keys, keys identical once masked, first base run, first head run)."""
    a = run_once(road, base)
    b = run_once(road, head)
    diff = differing(a, b)
    if not diff:
        return [], [], a, b
    a2 = run_once(road, base)
    b2 = run_once(road, head)
    ma = {k: masked(a.get(k), a2.get(k)) for k in diff}
    mb = {k: masked(b.get(k), b2.get(k)) for k in diff}
    steady_once_masked = [k for k in diff if ma[k] == mb[k]]
    real = [k for k in diff if ma[k] != mb[k]]
    return real, steady_once_masked, {k: ma[k] for k in real}, {k: mb[k] for k in real}


def text_of(data, name):
    if data is None:
        return ["<missing>"]
    enc = "utf-8" if name.endswith(tuple(OUTPUTS)) else "cp932"
    return data.decode(enc, "replace").splitlines()


def describe(k, a, b, limit):
    if k == "status":
        return ["status base %s, head %s" % (a[k].decode(), b[k].decode())]
    lines = list(difflib.unified_diff(text_of(a.get(k), k), text_of(b.get(k), k), "base/" + k, "head/" + k, n=0,
                                      lineterm=""))
    shown = lines[2:2 + limit]
    if len(lines) > 2 + limit:
        shown.append("... %d more lines" % (len(lines) - 2 - limit))
    return shown


def compare_group(job):
    """Runs the sessions that share a folder, in their order (a process of its own)."""
    roads, base, head, limit = job
    out = []
    for road in roads:
        try:
            diff, varies, a, b = compare_road(road, base, head)
            text = [line for k in diff for line in describe(k, a, b, limit)]
        except Exception as e:  # a session that cannot be put back or run is counted, and named
            diff, varies, text = ["<not run>"], [], ["could not be run: %s" % e]
        out.append((road["test"], os.path.basename(road["folder"]), diff, varies, text))
    for road in roads:
        shutil.rmtree(road["home"], ignore_errors=True)
        if not road["start_in_home"]:
            shutil.rmtree(road["start"], ignore_errors=True)
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--base", required=True)
    ap.add_argument("--head", required=True)
    ap.add_argument("--roads", required=True)
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--diff-lines", type=int, default=12)
    args = ap.parse_args()
    args.base, args.head = os.path.abspath(args.base), os.path.abspath(args.head)

    roads = [load_road(os.path.join(args.roads, d)) for d in sorted(os.listdir(args.roads))
             if os.path.isfile(os.path.join(args.roads, d, "road.json"))]
    unkept = []
    for d in sorted(os.listdir(args.roads)):
        if d.startswith("unkept-"):
            with open(os.path.join(args.roads, d), "rb") as f:
                unkept.append(f.read().decode("utf-8", "replace").strip().replace("\n", ": ", 1))
    # Sessions of one test share their folders: run them in the order they were kept.
    def order(r):
        pid, n = os.path.basename(r["folder"]).split("-")
        return (int(pid), int(n))
    # Sessions that share any folder (the same home, or a start folder another test's
    # session also used) run in one process, one after another: never put back at once.
    parent = {}

    def root(p):
        while parent.setdefault(p, p) != p:
            p = parent[p]
        return p

    for r in roads:
        parent[root(r["home"])] = root(r["start"])
    groups = collections.OrderedDict()
    for r in sorted(roads, key=order):
        groups.setdefault(root(r["home"]), []).append(r)

    jobs = [(g, args.base, args.head, args.diff_lines) for g in groups.values()]
    with multiprocessing.Pool(args.jobs) as pool:
        results = [x for part in pool.imap_unordered(compare_group, jobs) for x in part]

    by_suite = collections.OrderedDict()
    for item in sorted(results):
        by_suite.setdefault(item[0].split(".")[0], []).append(item)

    pairs = len(results)
    same = sum(1 for x in results if not x[2])
    masked_n = sum(1 for x in results if not x[2] and x[3])
    not_run = sum(1 for x in results if "<not run>" in x[2])
    for suite, items in by_suite.items():
        changed = [x for x in items if x[2]]
        shaky = [x for x in items if x[3]]
        print("== %s: %d sessions, %d identical, %d differ%s" % (
            suite, len(items), len(items) - len(changed), len(changed),
            (", %d with parts that vary between runs (masked)" % len(shaky)) if shaky else ""))
        for test, folder, diff, _varies, text in changed:
            print("-- %s (%s): %s" % (test, folder, ", ".join(diff)))
            for line in text:
                print("   " + line)
        for test, _folder, _diff, varies, _text in shaky:
            print("   varies between runs in %s (masked, the rest compared): %s" % (test, ", ".join(varies)))
    for line in unkept:
        print("-- not kept by the suite: %s" % line)
    print("== summary: %d sessions kept, %d pairs run, %d identical (%d of them once what varies between "
          "runs was masked), %d differ (%d could not be run), %d sessions the suite could not keep" % (
              pairs + len(unkept), pairs, same, masked_n, pairs - same, not_run, len(unkept)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
