#!/bin/sh
# Builds the fuzz targets with clang (build-fuzz) and runs the text reader fuzzer for the
# given number of seconds (default 60). The working corpus lives in fuzz-corpus/, outside
# git; it is seeded from the hand-made tables in fuzz/seeds, the test data and the example
# runs, each behind every selector byte so that every reader starts from every layout.
# Crashing inputs land in fuzz-corpus/artifacts/.
set -eu
cd "$(dirname "$0")/.."
RUN_SECONDS="${1:-60}"
JOBS="$(nproc 2>/dev/null || echo 2)"

cmake -S . -B build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDELVORIN_FUZZ=ON -DDELVORIN_BUILD_UI=OFF \
  -DDELVORIN_BENCH=OFF
cmake --build build-fuzz -j "$JOBS" --target delvorin-fuzz-text-readers

CORPUS=fuzz-corpus/text-readers
SEEDS=fuzz-corpus/text-readers-seeds
rm -rf "$SEEDS"
mkdir -p "$CORPUS" "$SEEDS" fuzz-corpus/artifacts
n=0
for dir in fuzz/seeds tests/data examples; do [ -d "$dir" ] && echo "$dir"; done |
  xargs -I{} find {} -type f ! -name '*.md' ! -name '*.settings' | sort | while IFS= read -r file; do
    n=$((n + 1))
    # Roads 0 to 9; road 7 (multi-channel) once more with each channel mask.
    for selector in 0 1 2 3 4 5 6 7 8 9 17 27 37 47 57 67 77; do
      out="$SEEDS/$n-$selector"
      if [ "$selector" = 9 ]; then
        printf '\011\000\000' >"$out"  # selector 9, stream position 0
      else
        printf "\\$(printf %03o "$selector")" >"$out"
      fi
      head -c 3800 "$file" >>"$out"
    done
  done

./build-fuzz/fuzz/delvorin-fuzz-text-readers -dict=fuzz/text_readers.dict -max_len=4096 -rss_limit_mb=2048 -timeout=10 \
  -max_total_time="$RUN_SECONDS" -print_final_stats=1 \
  -artifact_prefix=fuzz-corpus/artifacts/ "$CORPUS" "$SEEDS"
