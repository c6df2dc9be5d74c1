#!/bin/sh
# Builds the fuzz targets with clang (build-fuzz) and runs each of them for the given number
# of seconds (default 60): sh scripts/fuzz.sh [SECONDS] [TARGET...], where a target is the
# name after "delvorin-fuzz-" (one per fuzz/<name>_fuzz.cpp: text-readers, tidy-table,
# compound-document, xml-series, ...); without names, every target. The working corpora live
# in fuzz-corpus/<target>/, outside git. The text
# reader target is seeded from the hand-made tables in fuzz/seeds, the test data and the
# example runs, each behind every selector byte so that every reader starts from every
# layout; every other target from fuzz/seeds-<target>/. Crashing inputs land in
# fuzz-corpus/artifacts/. The targets fuzz side by side, as many at once as there are cores.
set -eu
cd "$(dirname "$0")/.."
RUN_SECONDS="${1:-60}"
[ "$#" -gt 0 ] && shift
JOBS="$(nproc 2>/dev/null || echo 2)"

# Line tables (-g1) give a crash's stack with files, lines and inlined calls. No precompiled
# headers: this build has not been tried with them. DELVORIN_UNITY=ON in the environment
# compiles the libraries in batches (the test command's build from scratch).
cmake -S . -B build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  -DDELVORIN_PCH=OFF -DDELVORIN_FUZZ=ON -DDELVORIN_BUILD_UI=OFF -DDELVORIN_BENCH=OFF \
  -DDELVORIN_UNITY="${DELVORIN_UNITY:-OFF}"
TARGETS="$*"
if [ -z "$TARGETS" ]; then
  TARGETS="$(for f in fuzz/*_fuzz.cpp; do basename "$f" _fuzz.cpp | tr _ -; done)"
fi
for target in $TARGETS; do
  cmake --build build-fuzz -j "$JOBS" --target "delvorin-fuzz-$target"
done
mkdir -p fuzz-corpus/artifacts

seed_text_readers() {
  seeds="$1"
  n=0
  for dir in fuzz/seeds tests/data examples; do [ -d "$dir" ] && echo "$dir"; done |
    xargs -I{} find {} -type f ! -name '*.md' ! -name '*.settings' | sort |
    while IFS= read -r file; do
      n=$((n + 1))
      # Roads 0 to 9; road 7 (multi-channel) once more with each channel mask.
      for selector in 0 1 2 3 4 5 6 7 8 9 17 27 37 47 57 67 77; do
        out="$seeds/$n-$selector"
        if [ "$selector" = 9 ]; then
          printf '\011\000\000' >"$out"  # selector 9, stream position 0
        else
          printf "\\$(printf %03o "$selector")" >"$out"
        fi
        head -c 3800 "$file" >>"$out"
      done
    done
}

# fuzz_target TARGET: seeds the target's corpus and fuzzes it for RUN_SECONDS.
fuzz_target() {
  target="$1"
  corpus="fuzz-corpus/$target"
  seeds="fuzz-corpus/$target-seeds"
  rm -rf "$seeds"
  mkdir -p "$corpus" "$seeds"
  if [ "$target" = text-readers ]; then
    seed_text_readers "$seeds"
    extra="-dict=fuzz/text_readers.dict -max_len=4096"
  else
    [ -d "fuzz/seeds-$target" ] && cp -r "fuzz/seeds-$target/." "$seeds/"
    extra="-max_len=16384"  # containers and XML documents need room for their structure
    [ -f "fuzz/$(echo "$target" | tr - _).dict" ] && extra="$extra -dict=fuzz/$(echo "$target" | tr - _).dict"
  fi
  echo "Fuzzing $target for $RUN_SECONDS s"
  # shellcheck disable=SC2086
  "./build-fuzz/fuzz/delvorin-fuzz-$target" $extra -rss_limit_mb=2048 -timeout=10 \
    -max_total_time="$RUN_SECONDS" -print_final_stats=1 \
    -artifact_prefix=fuzz-corpus/artifacts/ "$corpus" "$seeds"
}

# A fuzzer runs on one core: as many targets fuzz at once as there are cores, each for the
# full time, each writing to its own log (fuzz-corpus/TARGET.log), shown when it ends.
failed=""
running=""
finish_running() {
  for entry in $running; do
    status=0
    wait "${entry%%:*}" || status=$?
    cat "fuzz-corpus/${entry#*:}.log"
    [ "$status" -eq 0 ] || failed="$failed ${entry#*:}"
  done
  running=""
}
started=0
for target in $TARGETS; do
  fuzz_target "$target" >"fuzz-corpus/$target.log" 2>&1 &
  running="$running $!:$target"
  started=$((started + 1))
  if [ $((started % JOBS)) -eq 0 ]; then finish_running; fi
done
finish_running
if [ -n "$failed" ]; then
  echo "Fuzzing failed:$failed (crashing inputs in fuzz-corpus/artifacts/)" >&2
  exit 1
fi
