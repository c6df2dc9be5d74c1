#!/bin/sh
# Renders the icon's PNG sizes from the SVG (rsvg-convert, Debian package librsvg2-bin).
# The PNGs are committed, so building needs no renderer: run this after changing the SVG.
set -eu
cd "$(dirname "$0")"
for size in 16 22 24 32 48 64 128 256; do
  mkdir -p "hicolor/${size}x${size}/apps"
  rsvg-convert -w "$size" -h "$size" org.delvorin.Delvorin.svg \
    -o "hicolor/${size}x${size}/apps/org.delvorin.Delvorin.png"
done
