#!/bin/sh
# Fails when a tracked C++ source differs from what the repository's .clang-format gives.
# Run `git ls-files '*.cpp' '*.h' | xargs clang-format -i` to format the tree.
set -eu
cd "$(dirname "$0")/.."
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
