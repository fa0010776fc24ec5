#!/bin/sh
# Compares a change with the commit it started from, on every road the tests drive.
#
#   scripts/compare-builds.sh [BASE] [OUT]
#
# BASE is the commit the change started from (default: the merge base of HEAD and main,
# or HEAD~1 on main itself); OUT is the folder for the roads and the report (default:
# a new temporary folder). It builds the program of this checkout (in `build/`, or in
# KALVORI_BUILD_DIR) and the program of BASE beside it, runs the whole test suite of this
# checkout once with every session it starts kept (KALVORI_RECORD_ROADS: the session
# scripts of the tests and every route of the question walk with its hurried answers),
# then runs each kept session on both programs in the same folders and prints every
# difference of screen, transcript, printed pages, exit status and files, grouped by the
# test that drives the road. The report is also left in OUT/report.txt.
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
build=${KALVORI_BUILD_DIR:-$root/build}
if [ $# -ge 1 ]; then
  base=$1
elif [ "$(git rev-parse HEAD)" = "$(git rev-parse main 2>/dev/null || true)" ]; then
  base=HEAD~1
else
  base=$(git merge-base HEAD main)
fi
base=$(git rev-parse "$base")
out=${2:-$(mktemp -d)}
mkdir -p "$out"
jobs=$(nproc)
launcher=""
command -v ccache >/dev/null 2>&1 && launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"

echo "== building this checkout in $build"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo $launcher >/dev/null
cmake --build "$build" -j"$jobs" >/dev/null

echo "== building the base $base in $out/base"
rm -rf "$out/base"
git worktree add --detach "$out/base" "$base" >/dev/null 2>&1
cmake -S "$out/base" -B "$out/base/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALVORI_TESTS=OFF \
  -DKALVORI_BENCH=OFF $launcher >/dev/null
cmake --build "$out/base/build" --target kalvori -j"$jobs" >/dev/null
cp "$out/base/build/kalvori" "$out/kalvori-base"
# (The base's worktree stays until the sessions have run: the program finds its data
# folder, the help texts among them, beside the sources it was built from.)
trap 'git worktree remove --force "$out/base" 2>/dev/null || true' EXIT

echo "== keeping every session the suite runs (in $out/roads)"
rm -rf "$out/roads"
mkdir -p "$out/roads"
(cd "$build" && KALVORI_RECORD_ROADS="$out/roads" ctest -j"$jobs" >"$out/suite.txt" 2>&1) || \
  echo "   (some tests fail on this checkout; see $out/suite.txt)"

echo "== running each session on both builds"
python3 scripts/compare_roads.py --base "$out/kalvori-base" --head "$build/kalvori" --roads "$out/roads" \
  --jobs "$jobs" | tee "$out/report.txt"
