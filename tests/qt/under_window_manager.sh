#!/bin/sh
# Runs a command on a virtual desktop with a window manager (Xvfb and openbox), with Qt
# on that display:  under_window_manager.sh [--screen WIDTHxHEIGHT] COMMAND [ARGUMENT...]
# The screen is 1280x1024 unless given.
# Exit 77 (skipped) when Xvfb or openbox is not installed; otherwise the command's status.
set -u
screen=1280x1024
if [ "${1:-}" = "--screen" ]; then
  screen=$2
  shift 2
fi
command -v Xvfb >/dev/null 2>&1 && command -v openbox >/dev/null 2>&1 || exit 77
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
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
pids="$!"
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.05; done
[ -s "$tmp/display" ] || { echo "Xvfb did not start"; cat "$tmp/xvfb.log"; exit 1; }
DISPLAY=:$(head -n1 "$tmp/display")
export DISPLAY
QT_QPA_PLATFORM=xcb
export QT_QPA_PLATFORM
unset WAYLAND_DISPLAY
openbox >"$tmp/openbox.log" 2>&1 &
pids="$pids $!"
sleep 0.5

"$@"
