#!/usr/bin/env bash
# The CSV (--csv) read by Python's csv module, as a spreadsheet or a script reads it: every
# header is one word with its unit, every number column holds numbers, point rows and check
# rows part on the type column, and the site check's misclosures and allowed values are the
# hand figures (docs/manual.md, "A site check"), to the decimals asked for.
# Usage, from the project root: tool_csv.sh TOOL
set -uo pipefail
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
site=(--tolerance-stations 3 --control examples/riverside-control.txt examples/riverside-day1.txt
  examples/riverside-day2.txt)

# table NAME FILE DECIMALS EXPECTED: FILE read as CSV; EXPECTED is a Python list of the check
# rows' (kind, point, misclosure_mm, allowed_mm), as written.
table() {
  if python3 - "$@" <<'PY'; then echo "ok     $1"; else echo "FAILED $1"; failed=$((failed + 1)); fi
import ast
import csv
import math
import re
import sys

name, path, decimals, expected = sys.argv[1], sys.argv[2], int(sys.argv[3]), ast.literal_eval(sys.argv[4])
with open(path, newline="", encoding="utf-8") as f:
    rows = list(csv.DictReader(f))
problems = []
numbers = ["run", "line", "reading_m", "distance_m", "height_m", "reduced_m", "misclosure_mm", "allowed_mm"]
header = list(rows[0].keys())
if header[0] != "type" or any(not re.fullmatch(r"[a-z]+(_[a-z]+)*", h) for h in header):
    problems.append(f"headers: {header}")
for column in numbers:
    if column not in header:
        problems.append(f"no column {column}")
for i, row in enumerate(rows, 2):
    if row["type"] not in ("point", "check"):
        problems.append(f"row {i}: type {row['type']!r}")
    for column in numbers:
        cell = row.get(column, "")
        if cell == "":
            continue
        try:
            value = float(cell)
        except ValueError:
            problems.append(f"row {i}: {column} {cell!r} is no number")
            continue
        if column in ("height_m", "reduced_m") and math.isfinite(value) and not re.fullmatch(
            r"-?[0-9]+" + (r"\.[0-9]{%d}" % decimals if decimals else ""), cell
        ):
            problems.append(f"row {i}: {column} {cell!r} not to {decimals} decimals")
    if row["type"] == "point" and (row["misclosure_mm"] or row["allowed_mm"] or row["check"]):
        problems.append(f"row {i}: a point row with a check")
checks = [(r["kind"], r["point"], r["misclosure_mm"], r["allowed_mm"]) for r in rows if r["misclosure_mm"]]
if checks != expected:
    problems.append(f"checks {checks}, expected {expected}")
for problem in problems:
    print(f"{name}: {problem}")
sys.exit(1 if problems else 0)
PY
}

# Day 1 reaches BM4 at 100 + (1.421 - 1.8875) + (1.102 - 1.8712) = 98.7643 against the list's
# 98.765: -0.7 mm, allowed 3 sqrt 2 = 4.24 mm. The chain BM4 -> BM5 -> BM1 comes back to
# 100.0000: 0.0 mm, allowed 3 sqrt 4 = 6 mm; the same chain closes both days' runs. The
# network's loop BM4 -> BM5 -> BM1 -> BM4: (1.654 - 0.9875 + 1.5523 - 0.872) + (1.3344 -
# 1.6022 + 1.221 - 1.065) - 1.2357 = -0.7 mm over 6 stations, allowed 3 sqrt 6 = 7.35 mm;
# the line BM1 -> BM4 between control heights, -0.7 mm, allowed 3 sqrt 2.
"$tool" --csv "${site[@]}" >"$work/site.csv"
table "the site check" "$work/site.csv" 4 \
  "[('section', 'BM4', '-0.7', '4.2'), ('closure', 'BM1', '0.0', '6.0'), ('closure', 'BM1', '0.0', '6.0'), ('loop', 'BM4', '-0.7', '7.3'), ('line', 'BM1', '-0.7', '4.2')]"
"$tool" --csv --decimals 6 "${site[@]}" >"$work/site6.csv"
table "the site check to 6 decimals" "$work/site6.csv" 6 \
  "[('section', 'BM4', '-0.700', '4.243'), ('closure', 'BM1', '0.000', '6.000'), ('closure', 'BM1', '0.000', '6.000'), ('loop', 'BM4', '-0.700', '7.348'), ('line', 'BM1', '-0.700', '4.243')]"
# Without a tolerance: no allowed value. Loop A comes back to 100 + 0.3132 - 0.2522 - 0.2533
# + 0.1931 = 100.0008 on BM1 (keyed 100.000): +0.8 mm. Line C: 102.015 + 1.2 - 2.1 + 0.9 -
# 2.0162 = 99.9988, -1.2 mm. Line B, each station's mean readings: 101.2345 + (1.4568 -
# 1.1235) + (1.2891 - 0.9877) + (1.5432 - 1.398) = 102.0144 on BM3 (keyed by Line C 102.015):
# -0.6 mm, told in its run, since every keyed height is known before any run is judged.
# A second file's texts are cp1251.
"$tool" --csv --encoding cp1251 examples/closing-runs.txt examples/cyrillic-1251.txt >"$work/closing.csv"
table "closing runs" "$work/closing.csv" 4 "[('closure', 'BM1', '0.8', ''), ('closure', 'BM3', '-0.6', ''), ('closure', 'BM1', '-1.2', '')]"
[ $failed = 0 ]
