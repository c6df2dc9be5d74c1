#!/bin/sh
# Builds the Debian package build-package/delvorin_<version>_<arch>.deb: installs what is
# missing, builds only the installed programs (with the test command's flags, so that the
# compiler cache serves both), and packs them with CPack (cmake/Packaging.cmake). Install it
# with: sudo apt install ./build-package/delvorin_<version>_<arch>.deb
set -eu
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh
# Packing builds nothing by itself (the tests and benchmarks are not part of the package).
cmake -S . -B build-package -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DDELVORIN_PCH=ON -DDELVORIN_BENCH=OFF \
  -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON
cmake --build build-package -j "$(nproc 2>/dev/null || echo 2)" \
  --target delvorin delvorin-batch delvorin_manual_pages
cd build-package
cpack -G DEB
ls -1 "$PWD"/*.deb
