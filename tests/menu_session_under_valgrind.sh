#!/bin/sh
# A menu session under valgrind's memcheck, whose arithmetic keeps no 64-bit mantissa:
# two points typed in the coordinate management menu, the menu left, the points saved
# as a point file from it again, and the program ended through END. The menus must take every answer, the file must hold the
# typed points and memcheck must find no error. Skipped (77) without valgrind.
#   menu_session_under_valgrind.sh KALVORI
set -u
kalvori=$1
command -v valgrind >/dev/null 2>&1 || { echo "valgrind is not installed (scripts/setup.sh installs it)"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cat >"$tmp/session.txt" <<EOF
answer 5
answer 1
answer 0
answer
answer A1
answer 100
answer 200
answer B2
answer 110.5
answer 210.25
answer
answer Q
answer
answer 5
answer 4
answer 1
dialog $tmp/job.PRN
answer 11
msgbox ok
EOF
cd "$tmp" || exit 1
valgrind -q --error-exitcode=99 "$kalvori" --headless --script session.txt --home "$tmp/home" \
  --transcript transcript.txt >out.log 2>&1
status=$?
fail() { echo "$1"; cat out.log; tail -c 3000 transcript.txt; exit 1; }
[ "$status" -eq 0 ] || fail "the session under valgrind ended with status $status"
printf 'A1                    100.0000      200.0000        0.0000 \r\nB2                    110.5000      210.2500        0.0000 \r\n\032\r\n' >expected.PRN
cmp -s expected.PRN job.PRN || fail "the point file does not hold the two typed points"
grep -q "\[sound tada.wav\]" transcript.txt || fail "the program was not ended through END"
[ ! -e "$tmp/home/work/PRINTR.DAT" ] || fail "END left the work files"
exit 0
