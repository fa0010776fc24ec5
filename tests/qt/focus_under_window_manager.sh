#!/bin/sh
# On a virtual desktop with a window manager (Xvfb and openbox): while the program waits
# at its main menu, another application the user activates keeps the keyboard.
#   focus_under_window_manager.sh KALVORI PROBE
# Exit 77 (skipped) when Xvfb, openbox or xwininfo is not installed.
set -u
if [ -z "${KALVORI_ON_DESKTOP:-}" ]; then
  command -v xwininfo >/dev/null 2>&1 || exit 77
  KALVORI_ON_DESKTOP=1 exec sh "$(dirname "$0")/under_window_manager.sh" sh "$0" "$@"
fi
kalvori=$1
probe=$2
# Both programs find the desktop by themselves.
unset QT_QPA_PLATFORM
tmp=$(mktemp -d)
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

mkdir -p "$tmp/home" "$tmp/start"
(cd "$tmp/start" && KALVORI_HOME="$tmp/home" exec "$kalvori") >"$tmp/kalvori.log" 2>&1 &
pid=$!
# Wait for the main menu (the main window's caption names it), as long as the program
# lives, up to ten minutes: a busy machine starts it late.
up=no
for _ in $(seq 6000); do
  if xwininfo -root -tree 2>/dev/null | grep -q "メインメニュー"; then up=yes; break; fi
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
[ "$up" = yes ] || { echo "the program did not reach its main menu"; cat "$tmp/kalvori.log"; exit 1; }
sleep 0.5

"$probe" 3
status=$?
[ "$status" -eq 0 ] || { echo "the other application lost the keyboard (status $status)"; cat "$tmp/kalvori.log"; }
exit "$status"
