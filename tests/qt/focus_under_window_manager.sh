#!/bin/sh
# On a virtual desktop with a window manager (Xvfb and openbox): while the program waits
# at its main menu, another application the user activates keeps the keyboard.
#   focus_under_window_manager.sh KALVORI PROBE
# Exit 77 (skipped) when Xvfb or openbox is not installed.
set -u
kalvori=$1
probe=$2
command -v Xvfb >/dev/null 2>&1 && command -v openbox >/dev/null 2>&1 && command -v xwininfo >/dev/null 2>&1 || exit 77
tmp=$(mktemp -d)
pids=""
cleanup() {
  for p in $pids; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

# A free display, told by the server itself.
exec 3>"$tmp/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
pids="$!"
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.05; done
[ -s "$tmp/display" ] || { echo "Xvfb did not start"; cat "$tmp/xvfb.log"; exit 1; }
DISPLAY=:$(head -n1 "$tmp/display")
export DISPLAY
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
openbox >"$tmp/openbox.log" 2>&1 &
pids="$pids $!"
sleep 0.5

mkdir -p "$tmp/home" "$tmp/start"
(cd "$tmp/start" && KALVORI_HOME="$tmp/home" exec "$kalvori") >"$tmp/kalvori.log" 2>&1 &
pids="$pids $!"
# Wait for the main menu (the main window's caption names it).
up=no
for _ in $(seq 300); do
  if xwininfo -root -tree 2>/dev/null | grep -q "メインメニュー"; then up=yes; break; fi
  sleep 0.1
done
[ "$up" = yes ] || { echo "the program did not reach its main menu"; cat "$tmp/kalvori.log"; exit 1; }
sleep 0.5

"$probe" 3
status=$?
[ "$status" -eq 0 ] || { echo "the other application lost the keyboard (status $status)"; cat "$tmp/kalvori.log"; }
exit "$status"
