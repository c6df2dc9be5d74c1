#!/bin/sh
# Installs the build into a temporary DESTDIR (stripped, as the package installs it), checks
# the tree, then runs the installed programs: delvorin-batch --version, the installed
# example through it, and the window's --check offscreen. They run where the source and
# build folders cannot be reached: in a mount namespace of their own, over which both
# folders are hidden under empty ones (the folders themselves stay as they are for every
# other test running beside this one). Where no namespace may be made (a container without
# the right to mount), they run in place; the installed programs then still must not name
# either folder anywhere in their bytes.
# usage: install_tree.sh SOURCE_DIR BUILD_DIR
set -eu
source_dir=$(cd "$1" && pwd -P)
build_dir=$(cd "$2" && pwd -P)
work=$(mktemp -d "${TMPDIR:-/tmp}/delvorin-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

DESTDIR="$work/root" cmake --install "$build_dir" --prefix /usr --strip > "$work/install.log"
prefix="$work/root/usr"

for f in bin/delvorin bin/delvorin-batch \
    share/delvorin/examples/example_run.dlv share/delvorin/examples/example_run.txt \
    share/applications/org.delvorin.Delvorin.desktop \
    share/icons/hicolor/scalable/apps/org.delvorin.Delvorin.svg \
    share/mime/packages/delvorin.xml share/metainfo/org.delvorin.Delvorin.metainfo.xml \
    share/man/man1/delvorin.1.gz share/man/man1/delvorin-batch.1.gz \
    share/doc/delvorin/README.md share/doc/delvorin/LICENSE share/doc/delvorin/copyright \
    share/doc/delvorin/changelog.gz; do
  [ -s "$prefix/$f" ] || fail "$f is not installed"
done
for size in 16 22 24 32 48 64 128 256; do
  [ -s "$prefix/share/icons/hicolor/${size}x${size}/apps/org.delvorin.Delvorin.png" ] ||
    fail "no ${size}x${size} icon"
done
[ -x "$prefix/bin/delvorin" ] && [ -x "$prefix/bin/delvorin-batch" ] || fail "programs not executable"
# Nothing outside the prefix, nothing of the build's own (tests, benchmarks, tools).
outside=$(cd "$work/root" && find . -mindepth 1 -maxdepth 1 ! -name usr)
[ -z "$outside" ] || fail "installed outside the prefix: $outside"
extra=$(ls "$prefix/bin" | grep -v -x -e delvorin -e delvorin-batch || true)
[ -z "$extra" ] || fail "unexpected programs: $extra"
for program in delvorin delvorin-batch; do
  for folder in "$source_dir" "$build_dir"; do
    ! grep -q -F -- "$folder" "$prefix/bin/$program" || fail "$program names $folder"
  done
done

# The runs, with a home of their own; the settings must go to its configuration folder even
# though the superuser could write beside the installed program.
cat > "$work/run.sh" <<'RUN'
set -eu
prefix=$1
cd "$HOME"
"$prefix/bin/delvorin-batch" --version
"$prefix/bin/delvorin-batch" --associated --json "$prefix/share/delvorin/examples/example_run.dlv" \
  > batch.json
QT_QPA_PLATFORM=offscreen "$prefix/bin/delvorin" --check --associated \
  "$prefix/share/delvorin/examples/example_run.dlv"
RUN
mkdir -p "$work/home"
hide="mount -t tmpfs -o size=1m,mode=0555 delvorin-hidden '$source_dir'"
[ "$build_dir" = "${build_dir#"$source_dir"/}" ] &&
  hide="$hide && mount -t tmpfs -o size=1m,mode=0555 delvorin-hidden '$build_dir'"
run="env -u XDG_CONFIG_HOME HOME='$work/home' sh '$work/run.sh' '$prefix'"
if unshare -m true 2>/dev/null; then
  unshare -m sh -c "$hide && [ ! -e '$build_dir/CMakeCache.txt' ] && $run" > "$work/out.txt" 2>&1 ||
    { cat "$work/out.txt"; fail "the installed programs, with the build folder hidden"; }
else
  echo "no mount namespace here: the installed programs run beside the build folder"
  sh -c "$run" > "$work/out.txt" 2>&1 || { cat "$work/out.txt"; fail "the installed programs"; }
fi
cat "$work/out.txt"
grep -q -x "delvorin-batch [0-9][0-9.]*.*" "$work/out.txt" || fail "--version printed no version"
grep -q '"loaded": true' "$work/home/batch.json" || fail "the example did not load"
grep -q '"kinetics"' "$work/home/batch.json" || fail "the example has no kinetic fits"
grep -q "load succeeded" "$work/out.txt" || fail "the window did not load the example"
[ -s "$work/home/.config/delvorin/Delvorin2.ini" ] || fail "no settings in the configuration folder"
[ ! -e "$prefix/bin/Delvorin2.ini" ] || fail "settings written beside the installed program"
grep -q -F "$prefix/share/delvorin/examples/example_run.dlv" "$work/home/.config/delvorin/Delvorin2.ini" ||
  fail "the settings do not list the example"
echo "installed tree and programs: OK"
