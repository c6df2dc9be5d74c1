#!/bin/sh
# Installs the Debian/Ubuntu packages of the tools the kinetic fit benchmarks compare
# Delvorin's engine with: Ceres Solver (C++) and lmfit (Python, run by /usr/bin/python3).
# Not needed to build, test or run the program. Needs root (or sudo) only when something is
# missing.
set -eu
PACKAGES="libceres-dev python3-lmfit"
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
