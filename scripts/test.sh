#!/bin/sh
# Builds and runs every test: the full build (window included, widget tests on Qt's
# offscreen platform), then the Qt-free libraries and their tests again under
# AddressSanitizer and UBSan, then half a minute of fuzzing each file reader target
# (sh scripts/fuzz.sh SECONDS fuzzes longer).
set -eu
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh
JOBS="$(nproc 2>/dev/null || echo 2)"

# Line tables (-g1) are all a failing test's backtrace needs; full debug information makes
# this build about a third longer. The test programs compile at -O1 with precompiled headers
# (tests/CMakeLists.txt; a build folder made before they had them would keep its setting).
# The libraries compile in batches (cmake/UnityBuild.cmake): in this build from scratch they
# took 272 s of processor time instead of about 630 s (GCC 12, files one by one: fit/ 47 s,
# core/ 214 s, io/ about 120, cli/ about 35, ui/ about 220; batched 27, 110, 55, 8 and 72 s).
# -DDELVORIN_UNITY=OFF in a build folder turns batching off again. The longest tests start
# first (COST, tests/test_costs.cmake and tools/CMakeLists.txt): listed last, the model study
# kept one core busy for about a minute after the other tests had ended.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DDELVORIN_PCH=ON -DDELVORIN_UNITY=ON
cmake --build build -j "$JOBS"
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j "$JOBS"

# Unoptimised: -O1 compiles two to three times as long, more than the whole run of these
# tests takes; only the fitting maths, where most of the run is spent, is built at -O1
# (src/CMakeLists.txt). Line tables (-g1) give the sanitizers' reports their files and lines.
# Only the test programs and the libraries they link are built. Each test program runs as
# eight shares of its tests, each in one process (tests/CMakeLists.txt): a sanitized test
# process takes 0.04 to 0.13 s of processor time to start and end, over a thousand tests
# (fit/'s 145 tests: 25.4 s one process each, 19.2 s in eight shares).
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g1" \
  -DDELVORIN_SANITIZE=ON -DDELVORIN_BUILD_UI=OFF -DDELVORIN_BENCH=OFF -DDELVORIN_UNITY=ON \
  -DDELVORIN_TEST_SHARDS=8
cmake --build build-sanitize -j "$JOBS" --target delvorin_tests
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$JOBS"

# A short run of each reader target (clang, libFuzzer, ASan and UBSan; build-fuzz): it
# catches a reader that crashes on the seeds or near them (five targets, two at a time: about a
# minute and a half; a minute each kept the whole command above 25 minutes on two cores);
# sh scripts/fuzz.sh runs longer.
# The targets fuzz side by side, one per core. Batched, the fuzz build's libraries took 283 s
# of processor time (clang 14; a sample of fit/ took 46 % less than file by file).
DELVORIN_UNITY=ON sh scripts/fuzz.sh 30
