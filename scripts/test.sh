#!/bin/sh
# Builds and runs every test: the full build (window included, widget tests on Qt's
# offscreen platform), then the Qt-free libraries again under AddressSanitizer and UBSan,
# then a minute of fuzzing each file reader target.
set -eu
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh
JOBS="$(nproc 2>/dev/null || echo 2)"

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$JOBS"
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j "$JOBS"

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DDELVORIN_SANITIZE=ON \
  -DDELVORIN_BUILD_UI=OFF -DDELVORIN_BENCH=OFF
cmake --build build-sanitize -j "$JOBS"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$JOBS"

# A minute of fuzzing each reader target (clang, libFuzzer, ASan and UBSan; build-fuzz).
sh scripts/fuzz.sh 60
