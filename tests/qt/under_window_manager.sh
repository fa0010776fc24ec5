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
# (As long as the server lives, up to ten minutes: a busy machine starts it late.)
for _ in $(seq 6000); do
  [ -s "$tmp/display" ] && break
  kill -0 "$pids" 2>/dev/null || break
  sleep 0.1
done
[ -s "$tmp/display" ] || { echo "Xvfb did not start"; cat "$tmp/xvfb.log"; exit 1; }
DISPLAY=:$(head -n1 "$tmp/display")
export DISPLAY
QT_QPA_PLATFORM=xcb
export QT_QPA_PLATFORM
unset WAYLAND_DISPLAY
openbox >"$tmp/openbox.log" 2>&1 &
wm=$!
pids="$pids $wm"
# Until the window manager manages the screen (it names itself on the root window), as
# long as it lives, up to ten minutes; without xprop, a moment.
if command -v xprop >/dev/null 2>&1; then
  for _ in $(seq 6000); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    kill -0 "$wm" 2>/dev/null || break
    sleep 0.1
  done
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" ||
    { echo "openbox did not start"; cat "$tmp/openbox.log"; exit 1; }
else
  sleep 0.5
fi

"$@"
