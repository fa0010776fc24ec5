#!/bin/sh
# Installs what is missing, builds, and starts the program. Arguments go to kalvori.
set -eu
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
exec ./build/kalvori "$@"
