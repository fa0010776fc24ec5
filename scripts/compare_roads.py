#!/usr/bin/env python3
"""Runs every recorded session on two builds of the program and prints what differs.

The sessions are the ones the test suite runs, kept by the suite's session runner when
KALVORI_RECORD_ROADS names a folder (one folder a session: road.json, the home folder and,
when it lies elsewhere, the start folder, as they stood before the session ran). Each is
put back at its own paths and run on the base build, put back again and run on the
changed build; the screen, the transcript, the printed pages, the exit status and every
file of the home and start folders are compared byte for byte. Where the two differ, the
changed build runs the session once more: a file that differs between two runs of the
same build is named unsteady, not a difference of the change.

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


def put_back(road):
    home, start = road["home"], road["start"]
    shutil.rmtree(home, ignore_errors=True)
    shutil.copytree(os.path.join(road["folder"], "home"), home, symlinks=True)
    if not road["start_in_home"]:
        shutil.rmtree(start, ignore_errors=True)
        kept = os.path.join(road["folder"], "start")
        if os.path.isdir(kept):
            shutil.copytree(kept, start, symlinks=True)
        else:
            os.makedirs(start, exist_ok=True)


def tree(root):
    out = {}
    for dirpath, _dirs, files in os.walk(root):
        for name in files:
            p = os.path.join(dirpath, name)
            rel = os.path.relpath(p, root)
            try:
                if os.path.islink(p):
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
        a = run_once(road, base)
        b = run_once(road, head)
        diff = differing(a, b)
        unsteady = []
        if diff:
            c = run_once(road, head)
            unsteady = [k for k in differing(b, c) if k in diff]
            diff = [k for k in diff if k not in unsteady]
        text = [line for k in diff for line in describe(k, a, b, limit)]
        out.append((road["test"], os.path.basename(road["folder"]), diff, unsteady, text))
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
    unsteady_n = sum(1 for x in results if x[3])
    for suite, items in by_suite.items():
        changed = [x for x in items if x[2]]
        shaky = [x for x in items if x[3]]
        print("== %s: %d sessions, %d identical, %d differ%s" % (
            suite, len(items), len(items) - len(changed), len(changed),
            (", %d with unsteady files" % len(shaky)) if shaky else ""))
        for test, folder, diff, _unsteady, text in changed:
            print("-- %s (%s): %s" % (test, folder, ", ".join(diff)))
            for line in text:
                print("   " + line)
        for test, _folder, _diff, unsteady, _text in shaky:
            print("   unsteady in %s: %s" % (test, ", ".join(unsteady)))
    print("== summary: %d pairs run, %d identical, %d differ, %d with unsteady files" % (
        pairs, same, pairs - same, unsteady_n))
    return 0


if __name__ == "__main__":
    sys.exit(main())
