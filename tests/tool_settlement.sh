#!/usr/bin/env bash
# Settlement between epochs through the program: the point list of one epoch, written by
# the program itself, read back as the next one's earlier epoch; and the report's part. The same leveling
# adjusted again must show every point where it was: a change of nothing (the list's
# heights are rounded to 0.1 mm, so within 0.05 mm), not significant, and no alarm.
# Usage, from the project root: tool_settlement.sh TOOL
set -uo pipefail
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
days=(examples/network-day1.txt examples/network-day2.txt)
failed=0
fail() {
  echo "FAILED $*"
  failed=$((failed + 1))
}

"$tool" --points --adjust --date 2026-11-02 "${days[@]}" >"$work/epoch.csv" || fail "writing the point list"
head -1 "$work/epoch.csv" | grep -q $'^# epoch 2026-11-02\r$' || fail "the point list's first line names its date"

"$tool" --jsonl --adjust --date 2026-12-02 --alarm 0.1 --compare "$work/epoch.csv" "${days[@]}" >"$work/out.jsonl"
status=$?
[ "$status" = 0 ] || fail "the same leveling again gives status $status, not 0"
# NB7 and BM9 compared with themselves, 30 days apart (the turning points TP1, TP2 and
# TP11 are change points, not marks); BM1 held fixed.
movements=$(grep -c '"type": "movement"' "$work/out.jsonl")
[ "$movements" = 2 ] || fail "$movements movements, not 2"
grep '"type": "movement"' "$work/out.jsonl" | while read -r line; do
  change=$(sed 's/.*"changeMm": \([^,]*\),.*/\1/' <<<"$line")
  awk -v c="$change" 'BEGIN { exit !(c > -0.05 && c < 0.05) }' || echo "FAILED a change of $change mm: $line"
  grep -q '"verdict": "notSignificant"' <<<"$line" || echo "FAILED not \"not significant\": $line"
  grep -q '"date": "2026-11-02"' <<<"$line" || echo "FAILED the epoch's date is not its list's: $line"
done | tee "$work/failures"
[ -s "$work/failures" ] && failed=$((failed + 1))
grep -q '"type": "settlement", "present": "2026-12-02".*"fixed": 1, "alarms": 0' "$work/out.jsonl" ||
  fail "the settlement line: $(grep '"type": "settlement"' "$work/out.jsonl")"

# A list with its change points (NAME@N, one row per run) reads back too: those rows mark
# nothing, so they are neither compared nor named as marks this survey lacks.
"$tool" --points --adjust --change-points --date 2026-11-02 "${days[@]}" >"$work/all.csv" ||
  fail "writing the point list with its change points"
grep -q '^TP1@1,.*,change,' "$work/all.csv" || fail "no change point TP1@1 in the list"
"$tool" --json --adjust --date 2026-12-02 --compare "$work/all.csv" "${days[@]}" >"$work/all.json" ||
  fail "comparing with the list of change points"
movements=$(grep -c '"changeMm"' "$work/all.json")
[ "$movements" = 2 ] || fail "$movements movements against the list of change points, not 2"
grep -q '"absent": \[\]' "$work/all.json" || fail "change points named as absent marks"

# The list names its date, and a date given with --compare wins over it.
"$tool" --json --adjust --date 2026-12-02 --compare 2026-11-22="$work/epoch.csv" "${days[@]}" >"$work/out.json"
grep -q '"perDayMm"' "$work/out.json" && grep -q '"date": "2026-11-22"' "$work/out.json" ||
  fail "the date given with --compare"

# The report: the settlement's table with the points that moved first, the chart with a
# line per point of the series (BM9 in two epochs, NB7 in three) and the alarm
# drawn either way, and the head FAILED as the exit status 7 says.
"$tool" --adjust --date 2026-12-01 --alarm 3 --compare tests/fixtures/settlement-october.csv \
  --compare 2026-11-01=tests/fixtures/settlement-november.csv --report "$work/report.html" "${days[@]}" >/dev/null 2>&1
status=$?
[ "$status" = 7 ] || fail "the alarm gives status $status, not 7"
python3 - "$work/report.html" <<'PY' || fail "the report's settlement"
import sys
import xml.etree.ElementTree as ET

X, S = "{http://www.w3.org/1999/xhtml}", "{http://www.w3.org/2000/svg}"
root = ET.parse(sys.argv[1]).getroot()
problems = []
word = next(e for e in root.iter(X + "span") if e.get("class") == "word")
if "FAILED" not in "".join(word.itertext()):
    problems.append("the head is not FAILED")
part = next((e for e in root.iter(X + "section") if e.get("id") == "settlement"), None)
if part is None:
    sys.exit("no settlement in the report")
rows = [r for t in part.iter(X + "table") for r in t.iter(X + "tr") if r.find(X + "td") is not None]
moved = [r.get("class") == "moved" for r in rows]
if moved != sorted(moved, reverse=True) or moved.count(True) != 2:
    problems.append(f"moved rows {moved}, not the two moved first")
chart = next(e for e in part.iter(S + "svg") if e.get("class") == "settlement")
lines = sorted(len(p.get("points").split()) for p in chart.iter(S + "polyline"))
if lines != [2, 3]:
    problems.append(f"lines of {lines} points")
if sum(1 for l in chart.iter(S + "line") if l.get("class") == "alarm") != 2:
    problems.append("the alarm not drawn either way")
if problems:
    sys.exit("; ".join(problems))
PY

# The report is never written over an earlier epoch, nor through a link to one.
cp tests/fixtures/settlement-october.csv "$work/october.csv"
ln -s october.csv "$work/link.csv"
for report in "$work/october.csv" "$work/link.csv"; do
  "$tool" --adjust --compare "$work/october.csv" --report "$report" "${days[@]}" >/dev/null 2>"$work/err"
  status=$?
  [ "$status" = 2 ] && grep -qF "would overwrite the earlier epoch $work/october.csv" "$work/err" ||
    fail "the report $report over the earlier epoch: status $status, $(cat "$work/err")"
done
cmp -s "$work/october.csv" tests/fixtures/settlement-october.csv || fail "the earlier epoch was written over"

if [ "$failed" = 0 ]; then echo "settlement, epoch to epoch and in the report: passed"; else exit 1; fi
