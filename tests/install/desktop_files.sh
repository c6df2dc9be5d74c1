#!/bin/sh
# The desktop integration files as the desktop reads them: the desktop entry and the
# AppStream description pass their validators, and the method file type recognises a method
# file by its name and, named otherwise, by its first line, while another file named *.dlv
# is still a method file by name (the desktop trusts a name over content it cannot place).
# usage: desktop_files.sh SOURCE_DIR BUILD_DIR
set -eu
dist="$1/dist"
work=$(mktemp -d "${TMPDIR:-/tmp}/delvorin-desktop.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

desktop-file-validate "$dist/org.delvorin.Delvorin.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$2/dist/org.delvorin.Delvorin.metainfo.xml" || fail "metainfo"

# A MIME database of the system's types and this one, in a data folder of its own.
mkdir -p "$work/share/mime/packages"
cp /usr/share/mime/packages/freedesktop.org.xml "$dist/delvorin.xml" "$work/share/mime/packages/"
XDG_DATA_DIRS="$work/share" update-mime-database "$work/share/mime" || fail "the MIME type does not compile"
cp "$1/examples/example_run.dlv" "$work/run.dlv"
cp "$1/examples/example_run.dlv" "$work/method-without-extension"
printf 'Delvorin\t2.00 Method File\n' > "$work/near-miss"
cp "$1/examples/example_run.txt" "$work/data.txt"
type_of() {
  XDG_DATA_HOME="$work/share" XDG_DATA_DIRS="$work/share" gio info -a standard::content-type "$1" |
    sed -n 's/^ *standard::content-type: //p'
}
while read -r file expected; do
  found=$(type_of "$work/$file")
  [ "$found" = "$expected" ] || fail "$file is $found, not $expected"
  echo "$file: $found"
done <<CASES
run.dlv application/x-delvorin-method
method-without-extension application/x-delvorin-method
near-miss text/plain
data.txt text/plain
CASES
echo "desktop files: OK"
