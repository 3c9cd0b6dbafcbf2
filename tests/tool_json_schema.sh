#!/usr/bin/env bash
# Every JSON document and every line of JSON lines that the examples and the test
# fixtures give, alone and in the site check, the adjusted network, the free adjustment,
# the control heights on trial, the loop closures, a section left out, the two-peg test,
# the corrected level book and the settlement between epochs, validated against
# docs/topcon-view.schema.json by Debian's
# validator (python3-jsonschema); and the schema refuses what it must: a document without
# its format, a key it does not know, a key left out, a value of the wrong type.
# Usage, from the project root: tool_json_schema.sh TOOL
# Exit 77 (skipped) where no Python with jsonschema is installed.
set -uo pipefail
tool=$1
schema=docs/topcon-view.schema.json
checker=tests/check_json_schema.py
python=
for candidate in python3 /usr/bin/python3; do
  if "$candidate" -c 'import jsonschema' 2>/dev/null; then
    python=$candidate
    break
  fi
done
if [ -z "$python" ]; then
  echo "skipped: no Python with jsonschema (Debian: python3-jsonschema)"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# valid NAME FORM ARGS...: the tool's output of FORM (json or jsonl) for ARGS is kept to
# be validated (all at once, by one validator: each start of it costs a good part of a
# second). Its exit status is a verdict's, not a refusal of the command line (2) or of the
# library (3).
outputs=()
valid() {
  local name=$1 form=$2 status out
  shift 2
  out="$work/${name//\//_} --$form"
  "$tool" "--$form" "$@" >"$out" 2>"$work/err"
  status=$?
  if [ "$status" = 2 ] || [ "$status" = 3 ]; then
    echo "FAILED $name --$form: exit $status: $(head -c 300 "$work/err")"
    failed=$((failed + 1))
  else
    outputs+=("$form" "$out")
  fi
}

# refused NAME FORM PYTHON [ARGS...]: the output of --FORM on ARGS (the site check when
# none are given), changed by the Python statement PYTHON on `first` (its first document
# or line, parsed; None leaves it out) or on what `find(KEY[, VALUE])` gives (the first
# document or line with KEY, of VALUE), must fail to validate.
refused() {
  local name=$1 form=$2 change=$3
  shift 3
  [ $# -gt 0 ] || set -- --tolerance 12 --control examples/riverside-control.txt examples/riverside-day1.txt \
    examples/riverside-day2.txt
  "$tool" "--$form" "$@" >"$work/good"
  rm -f "$work/bad"
  "$python" - "$work/good" "$work/bad" "$change" <<'PY'
import json
import sys

good, bad, change = sys.argv[1:4]
text = open(good, encoding="utf-8").read()
documents = []
at = 0
while text[at:].strip():
    at = len(text) - len(text[at:].lstrip())
    value, at = json.JSONDecoder().raw_decode(text, at)
    documents.append(value)
first = documents[0]


def find(key, value=None):
    """The first document or line with `key` (of `value`, when given)."""
    return next(d for d in documents if key in d and (value is None or d[key] == value))


exec(change)
documents[0] = first
open(bad, "w", encoding="utf-8").write("".join(json.dumps(d) + "\n" for d in documents if d is not None))
PY
  if [ ! -s "$work/bad" ]; then
    echo "FAILED $name: the output is not changed"
    failed=$((failed + 1))
  elif "$python" "$checker" "$schema" "$form" "$work/bad" >/dev/null; then
    echo "FAILED the schema takes $name"
    failed=$((failed + 1))
  else
    echo "ok     the schema refuses $name"
  fi
}

for file in examples/*.txt tests/fixtures/*.txt; do
  for form in json jsonl; do
    valid "$file" "$form" "$file"
    valid "$file as checked" "$form" --tolerance 12 --accept-open "$file"
  done
done
site=(--control examples/riverside-control.txt examples/riverside-day1.txt examples/riverside-day2.txt)
days=(examples/network-day1.txt examples/network-day2.txt)
disturbed=(--control tests/fixtures/riverside-disturbed.txt examples/riverside-day1.txt examples/riverside-day2.txt)
for form in json jsonl; do
  valid "the site check" "$form" --tolerance 12 "${site[@]}"
  valid "the site check by stations" "$form" --tolerance-stations 3 --max-sight 40 "${site[@]}"
  valid "the site check adjusted" "$form" --adjust --tolerance 12 "${site[@]}"
  valid "the network adjusted" "$form" --adjust "${days[@]}"
  valid "the network adjusted by stations" "$form" --adjust --weight stations --sigma 0.5 "${days[@]}"
  valid "the free adjustment" "$form" --adjust --free --sigma 4 "${disturbed[@]}"
  valid "the level book corrected" "$form" --collimation 10 --curvature --accept-open tests/fixtures/level-book.txt
  valid "the Cyrillic file" "$form" --encoding windows-1251 examples/cyrillic-1251.txt
  valid "several files" "$form" examples/closing-runs.txt examples/leveling-job.txt "${days[@]}"
  valid "a job's settings file" "$form" tests/fixtures/settings/day.txt
  valid "the loops of the network" "$form" --tolerance 12 "${days[@]}"
  valid "the loops of the site check" "$form" --tolerance 12 "${disturbed[@]}"
  valid "the control heights on trial" "$form" --adjust --tolerance 12 "${disturbed[@]}"
  valid "a section left out" "$form" --adjust --tolerance 12 --exclude network-day1.txt:1:1 "${days[@]}"
  valid "the two-peg test" "$form" --two-peg two-peg.txt tests/fixtures/two-peg.txt
  valid "the two-peg test of no run" "$form" --two-peg two-peg.txt:2 tests/fixtures/two-peg.txt
  valid "the settlement between epochs" "$form" --adjust --date 2026-12-01 --alarm 3 --compare \
    tests/fixtures/settlement-october.csv --compare 2026-11-01=tests/fixtures/settlement-november.csv "${days[@]}"
  valid "a side mark's settlement" "$form" --adjust --date 2026-12-02 --compare tests/fixtures/settlement-kerb.csv \
    examples/closing-runs.txt
done
if "$python" "$checker" "$schema" "${outputs[@]}" >"$work/faults"; then
  echo "ok     $((${#outputs[@]} / 2)) outputs valid"
else
  sed "s|^$work/||" "$work/faults" | head -n 40
  failed=$((failed + 1))
fi

refused "a document without its format" json 'del first["format"]'
refused "an older format" json 'first["format"] = 0'
refused "a key it does not know" json 'first["runs"][0]["points"][0]["extra"] = 1'
refused "a key left out" json 'del first["runs"][0]["checks"]["verdict"]["reason"]'
refused "a number as text" json 'first["runs"][0]["points"][1]["reading"] = "1.5"'
refused "a verdict it does not know" json 'first["runs"][0]["checks"]["verdict"]["kind"] = "fine"'
refused "lines without the format line" jsonl 'first = None'
refused "a line of a type it does not know" jsonl 'first["type"] = "header"'
refused "loops without their format" json 'del find("loops")["format"]'
refused "a loop of a kind it does not know" json 'find("loops")["loops"]["closures"][0]["kind"] = "circle"'
refused "a loop without its misclosure" json 'del find("loops")["loops"]["closures"][0]["misclosureMm"]'
refused "a loop line of a kind it does not know" jsonl 'find("type", "loop")["kind"] = "circle"'
refused "a loop line without its misclosure" jsonl 'del find("type", "loop")["misclosureMm"]'
refused "a loop verdict it does not know" jsonl 'find("type", "loop")["verdict"] = "fine"'
refused "loop counts without their verdict" jsonl 'del find("type", "loops")["passed"]'
trial=(--adjust --tolerance 12 "${disturbed[@]}")
refused "a trial without its test" json 'del find("adjustment")["adjustment"]["points"][0]["trialTest"]' "${trial[@]}"
refused "a trial's listed height alone" jsonl 'point = find("type", "networkPoint")
for key in ("fromOthers", "trialDifferenceMm", "trialSd", "trialTest", "largestTrial", "trialSuspect"):
    del point[key]' "${trial[@]}"
refused "an adjustment without its trials" jsonl 'del find("type", "adjustment")["trials"]' "${trial[@]}"

[ "$failed" = 0 ] || { echo "$failed failed"; exit 1; }
