#!/bin/sh
# Builds Delvorin and opens it on the example run: the method examples/example_run.dlv with
# "Load associated data", which brings the run (examples/example_run.txt) with its injection
# table, processing, affinity fit and kinetic fits done. Arguments replace the example: sh
# scripts/run.sh FILE opens FILE. Where there is no display, the batch command analyses the
# example instead and prints its summary, and the window is checked on Qt's offscreen
# platform: it starts as usual, opens the same file and closes again (which also puts the
# file at the top of its recent list).
set -eu
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc 2>/dev/null || echo 2)" --target delvorin delvorin-batch
if [ "$#" -eq 0 ]; then
  set -- --associated examples/example_run.dlv
fi
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/src/delvorin "$@"
fi
echo "No display: the batch analysis of the same run."
./build/src/delvorin-batch --json "$@"
QT_QPA_PLATFORM=offscreen ./build/src/delvorin --check "$@"
