#!/bin/sh
# A manual page against its program: every option that "PROGRAM --help" lists has an entry
# in the page and every entry of the page is an option of --help (but for the options given
# as PENDING: documented before their program has them), and the page renders without a
# warning.
# usage: manual_page.sh PROGRAM PAGE [PENDING_OPTION...]
set -eu
program=$1
page=$2
shift 2
work=$(mktemp -d "${TMPDIR:-/tmp}/delvorin-man.XXXXXX")
trap 'rm -rf "$work"' EXIT

# --help: an option is a line "  --name ..." (several on one line before the text, as in
# "  --slot K --out F   write ..."); options named within the descriptions do not count.
"$program" --help | sed -n 's/^  \(--[a-z]\)/\1/p' | sed 's/   .*//' |
  grep -o -e '--[a-z][a-z-]*' | sort -u > "$work/help"
# The page: the options named on the tag line of each entry (the line after .TP).
sed -n '/^\.TP/{n;p;}' "$page" | sed 's/\\-/-/g' | grep -o -e '--[a-z][a-z-]*' | sort -u \
  > "$work/page"
for pending in "$@"; do echo "$pending"; done | sort -u > "$work/pending"

status=0
missing=$(comm -23 "$work/help" "$work/page")
[ -z "$missing" ] || { echo "FAILED: $page lacks $missing" | tr '\n' ' '; echo; status=1; }
unknown=$(comm -13 "$work/help" "$work/page" | comm -23 - "$work/pending")
[ -z "$unknown" ] || { echo "FAILED: $page has options $program does not know: $unknown" |
  tr '\n' ' '; echo; status=1; }
[ -s "$work/help" ] || { echo "FAILED: no options read from --help"; status=1; }
# Rendering: every warning of groff counts (-ww), the text itself is not kept (-z).
groff -man -Tutf8 -ww -z "$page" 2> "$work/warnings"
[ ! -s "$work/warnings" ] || { cat "$work/warnings"; echo "FAILED: $page renders with warnings"; status=1; }
[ "$status" -ne 0 ] || echo "$page: $(wc -l < "$work/help") options, in step with --help"
exit "$status"
