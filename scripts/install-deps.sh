#!/bin/sh
# Installs the Debian/Ubuntu packages Delvorin needs to build, test and run, skipping those
# already present. Needs root (or sudo) only when something is missing. Packages given as
# arguments are installed instead of these (scripts/install-bench-peers.sh).
set -eu
# Fonts: the graphs and tables ask for "Arial", which fontconfig maps to the metric-compatible
# Liberation Sans; DejaVu Sans is Qt's fallback for everything else. The tests of the
# installed program validate its desktop files (desktop-file-validate, appstreamcli), place
# method files by their MIME type (update-mime-database, gio) and render the manual pages
# (groff).
PACKAGES="build-essential cmake pkg-config qt6-base-dev libgl-dev libgtest-dev libgmock-dev \
libbenchmark-dev libtinyxml2-dev ccache clang libclang-rt-14-dev xvfb xauth locales-all \
fontconfig fonts-dejavu-core fonts-liberation2 \
desktop-file-utils appstream shared-mime-info libglib2.0-bin groff-base"
[ "$#" -gt 0 ] && PACKAGES="$*"
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
