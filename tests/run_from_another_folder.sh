#!/bin/sh
# scripts/run.sh started from a folder of the user's: a relative script, job file and
# screen file are taken from that folder, and the program's current folder is that one.
#   run_from_another_folder.sh RUN_SH BUILD_DIR JOB_FILE
set -u
run=$1
build=$2
job=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/home" "$tmp/site"
cp "$job" "$tmp/site/job.PRN"
: >"$tmp/site/session.txt"
cd "$tmp/site" || exit 1
KALVORI_BUILD_DIR=$build KALVORI_HOME=$tmp/home sh "$run" --headless --script session.txt --screen screen.txt \
  job.PRN >"$tmp/out.log" 2>&1
status=$?
fail() { echo "$1"; cat "$tmp/out.log"; [ -f screen.txt ] && cat screen.txt; exit 1; }
[ "$status" -eq 0 ] || fail "run.sh ended with status $status"
[ -f screen.txt ] || fail "no screen.txt in the folder run.sh was started from"
grep -q "$tmp/site/" screen.txt || fail "the program's current folder is not the starting folder"
grep -q "job" screen.txt || fail "the job file was not loaded"
exit 0
