#!/bin/sh
# Builds Delvorin and opens it. Where there is no display, the window is started on Qt's
# offscreen platform, checked, and closed again.
set -eu
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc 2>/dev/null || echo 2)" --target delvorin
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/src/delvorin "$@"
fi
echo "No display: checking the window on the offscreen platform."
QT_QPA_PLATFORM=offscreen ./build/src/delvorin --check
