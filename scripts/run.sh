#!/bin/sh
# Installs what is missing (with the editor and xdg-open that the editor items and F1
# start), builds the program (and nothing else) and starts it in the folder it was started
# from, so that relative names (a script, a job file) mean what they say there. Arguments
# go to kalvori. KALVORI_BUILD_DIR picks another build folder.
set -eu
checkout=$(cd "$(dirname "$0")/.." && pwd)
build=${KALVORI_BUILD_DIR:-$checkout/build}
(
  cd "$checkout"
  ./scripts/setup.sh --desktop
  [ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >&2
  cmake --build "$build" --target kalvori -j"$(nproc)" >&2
)
exec "$build/kalvori" "$@"
