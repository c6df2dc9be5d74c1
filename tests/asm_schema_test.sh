#!/bin/sh
# The Allotrope JSON documents of the batch command, checked against the schemas offline:
# the example run with its fits, a text export, an instrument result file, and a batch of
# several data files (one unreadable) analysed with one method. A document broken on purpose
# must fail, so that a validator that accepts everything cannot pass the test.
# usage: asm_schema_test.sh DELVORIN_BATCH SOURCE_DIR WORK_DIR
set -eu
batch=$1
src=$2
work=$3
schemas="$src/tests/data/allotrope"
runs="$src/tests/data/asm"
validate() { python3 "$src/tests/asm_validate.py" "$schemas" "$@"; }
mkdir -p "$work"
rm -f "$work"/*.json

"$batch" --associated "$src/examples/example_run.dlv" --asm "$work/example.json"
"$batch" --asm "$work/export.json" "$runs/insight_kinetics_excerpt.txt"
"$batch" --asm "$work/result_file.json" "$runs/her3_immobilization.blr"
# The unreadable file gives exit status 1 and no part of the document.
status=0
"$batch" --method "$src/examples/example_run.dlv" --asm "$work/batch.json" \
  "$src/examples/example_run.txt" "$work/missing.txt" "$runs/insight_kinetics_excerpt.txt" \
  2>/dev/null || status=$?
[ "$status" -eq 1 ] || { echo "batch with an unreadable file: status $status, not 1"; exit 1; }

validate "$work/example.json" "$work/export.json" "$work/result_file.json" "$work/batch.json"

python3 - "$work/example.json" "$work/broken.json" <<'PY'
import json, sys
d = json.load(open(sys.argv[1], encoding="utf-8"))
agg = d["binding affinity analyzer aggregate document"]
m = agg["binding affinity analyzer document"][0]["measurement aggregate document"]
m["measurement document"][0]["sensorgram data cube"]["cube-structure"]["measures"][0]["unit"] = "nM"
json.dump(d, open(sys.argv[2], "w", encoding="utf-8"))
PY
if validate "$work/broken.json" >/dev/null 2>&1; then
  echo "a cube measured in nM passed the schema: the validator checks nothing"
  exit 1
fi
echo "asm documents valid"
