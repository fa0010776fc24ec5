#!/bin/sh
# The long run of the damaged-input test: every reader fed fixture files changed at
# random (or a pipe, a device or a folder in place of its file), and each input that loads
# saved, loaded and saved again; and the answers typed at the series route changed the same
# way ("typed route answers"). In the AddressSanitizer and UBSan copy (build-asan, built
# as scripts/test-sanitizers.sh builds it).
#
#   scripts/fuzz-readers.sh [ROUNDS [SEED [READER]]]
#
# ROUNDS per reader (default 20000), SEED of the changes (default: a fresh one, printed so
# that a failing run can be repeated), READER one reader by name ("point file", "line file",
# "SIMA file", "SD file", "DXF file", "D receive", ...; default all). The input of a failing
# round is kept in build-asan/fuzz-failed.bin; KALVORI_FUZZ_INPUT=that file with ROUNDS 1
# and the READER reads it again. CI runs the same test for a few seconds from a fixed seed.
set -eu
cd "$(dirname "$0")/.."
rounds=${1:-20000}
seed=${2:-$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')}
reader=${3:-}
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKALVORI_QT=OFF \
  -DCMAKE_CXX_FLAGS="-O1 -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
cmake --build build-asan -j"$(nproc)" --target kalvori_tests
echo "damaged-input run: $rounds rounds per reader, seed $seed"
KALVORI_FUZZ_ROUNDS=$rounds KALVORI_FUZZ_SEED=$seed KALVORI_FUZZ_READER=$reader \
  KALVORI_FUZZ_KEEP="$PWD/build-asan/fuzz-failed.bin" \
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  build-asan/tests/kalvori_tests --gtest_filter='DamagedInputFuzz.*'
