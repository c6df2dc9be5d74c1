#!/bin/sh
# Installs the Debian/Ubuntu packages of the tools the kinetic fit benchmarks compare
# Delvorin's engine with: Ceres Solver (C++) and lmfit (Python, run by /usr/bin/python3),
# and pandas, which the load and scale benchmarks read their files with.
# Not needed to build, test or run the program. Needs root (or sudo) only when something is
# missing.
set -eu
exec sh "$(dirname "$0")/install-deps.sh" libceres-dev python3-lmfit python3-pandas
