#!/usr/bin/env bash
# The report (--report) read by an XML parser, as a program would read it: the page of the
# site check (docs/manual.md) is well formed, holds one profile per run with the points the
# example gives, links that lead to their targets and the verdict at the top; the network
# of two days with --adjust too; hostile names reach it escaped.
# Usage, from the project root: tool_report.sh TOOL
set -uo pipefail
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# check NAME STATUS COMMAND: runs the command and compares its exit status.
check() {
  local name=$1 status=$2 actual
  sh -c "$3" >"$work/out" 2>"$work/err"
  actual=$?
  if [ "$actual" != "$status" ]; then
    echo "FAILED $name: exit $actual (expected $status): $(head -c 300 "$work/err")"
    failed=$((failed + 1))
  else
    echo "ok     $name"
  fi
}

# page NAME FILE RUNS POINTS VERDICT: the page FILE is XML, its runs' parts are RUNS, its
# polylines have POINTS points each ("5 3"; "-" not checked), every link leads to an id,
# and the overall verdict's word is VERDICT.
page() {
  if python3 - "$@" <<'PY'; then echo "ok     $1: the page as XML"; else echo "FAILED $1: the page as XML"; failed=$((failed + 1)); fi
import re
import sys
import xml.etree.ElementTree as ET

name, path, runs, points, verdict = sys.argv[1:6]
X, S = "{http://www.w3.org/1999/xhtml}", "{http://www.w3.org/2000/svg}"
try:
    root = ET.parse(path).getroot()
except ET.ParseError as error:
    sys.exit(f"not well formed: {error}")
problems = []
sections = [s for s in root.iter(X + "section") if s.get("class") == "run"]
if len(sections) != int(runs):
    problems.append(f"{len(sections)} runs' parts, expected {runs}")
lines = [len(p.get("points").split()) for p in root.iter(S + "polyline")]
if points != "-" and lines != [int(n) for n in points.split()]:
    problems.append(f"polylines of {lines} points, expected {points}")
for section in sections:  # each run's picture in its own part, its one line in it
    svgs = [svg for svg in section.iter(S + "svg") if svg.get("class") == "profile"]
    charts = [svg for svg in section.iter(S + "svg") if svg.get("class") == "misclosures"]
    judged = re.search(r"misclosure [+-][0-9]", "".join(section.itertext())) is not None
    if judged and len(charts) != 1:  # a run that closes draws its sections' misclosures
        problems.append(f"{section.get('id')}: {len(charts)} charts of misclosures")
    if len(svgs) > 1 or sum(1 for svg in svgs for _ in svg.iter(S + "polyline")) != len(svgs):
        problems.append(f"{section.get('id')}: {len(svgs)} pictures")
ids = {e.get("id") for e in root.iter() if e.get("id")}
for link in root.iter(X + "a"):
    target = link.get("href", "")
    if target.startswith("#") and target[1:] not in ids:
        problems.append(f"link to {target} leads nowhere")
    if not target.startswith("#"):
        problems.append(f"a link out of the page: {target}")
for element in root.iter():
    if element.tag in (X + "script", X + "img", X + "link", X + "iframe") or element.get("src"):
        problems.append(f"{element.tag}: the page must need nothing else")
overall = next((d for d in root.iter(X + "div") if d.get("id") == "verdict"), None)
said = "".join(overall.itertext()) if overall is not None else ""
if verdict not in said:
    problems.append(f"overall verdict {said!r}, expected {verdict}")
for problem in problems:
    print(f"{name}: {problem}", file=sys.stderr)
sys.exit(1 if problems else 0)
PY
}

# The site check: day 1 line D from BM1 past BM4 to BM5 (4 stations: the start and 4
# foresight points), day 2 line E from BM5 to BM1 in 2 stations (B F F B is one).
site="--control examples/riverside-control.txt examples/riverside-day1.txt examples/riverside-day2.txt"
check "site check with a report" 0 "\"$tool\" --tolerance 12 --report \"$work/site.html\" $site"
page "site check" "$work/site.html" 2 "5 3" PASSED
check "site check outside the tolerance" 7 "\"$tool\" --summary --tolerance 1.5 --report \"$work/outside.html\" $site"
page "site check outside the tolerance" "$work/outside.html" 2 "5 3" FAILED
check "day 1 alone" 8 "\"$tool\" --tolerance 12 --report \"$work/day1.html\" --control examples/riverside-control.txt examples/riverside-day1.txt"
page "day 1 alone" "$work/day1.html" 1 "5" "NOT CHECKED"
# The network: run 2 of day 1 starts on NB7, which day 2 keys; run 2 of day 2 has no
# start height, so no heights to draw; it and day 2's run 1 (ending on BM9, of no height)
# are checked by their loop, so every run closes.
check "network adjusted" 0 "\"$tool\" --json --adjust --report \"$work/network.html\" examples/network-day1.txt examples/network-day2.txt"
page "network adjusted" "$work/network.html" 4 "4 4 3" "CLOSED"
if ! grep -q 'id="loop-2"' "$work/network.html" || ! grep -q '2 runs have no closure of their own' "$work/network.html"; then
  echo "FAILED network adjusted: no loops"
  failed=$((failed + 1))
fi
# The head of a disturbed benchmark's check names what failed, each linked: the line to BM5
# (-6.0 mm), the two sections of the loop through BM5 (w +4.37, -3.85) and BM5 on trial
# (-6.0 mm from its list, held on the others); the schematic draws the loop.
check "disturbed benchmark" 7 "\"$tool\" --adjust --sigma 4 --tolerance 12 --report \"$work/disturbed.html\" --control tests/fixtures/riverside-disturbed.txt examples/riverside-day1.txt examples/riverside-day2.txt"
for named in 'Outside the tolerance: <a href="#line-2">line 2</a>' \
  'Suspect sections, the largest first: <a href="#sections">BM4 to BM5 (w +4.37' \
  '<a href="#sections">BM5 to BM1 (w -3.85' 'Suspect control heights: <a href="#trials">BM5 (-6.0 mm, held on the others)' \
  '<svg class="schematic"' 'id="line-2"' 'id="trials"'; do
  if ! grep -qF "$named" "$work/disturbed.html"; then
    echo "FAILED disturbed benchmark: the page has no $named"
    failed=$((failed + 1))
  fi
done
if ! grep -q 'id="network"' "$work/network.html" || ! grep -q 'global test: 2 degrees of freedom' "$work/network.html"; then
  echo "FAILED network adjusted: no network part"
  failed=$((failed + 1))
fi
# The settings of the adjustment given on the command line reach the page's facts.
check "network with a run left out" 0 "\"$tool\" --adjust --critical 2 --exclude network-day1.txt:1 --report \"$work/excluded.html\" examples/network-day1.txt examples/network-day2.txt"
if ! grep -q 'standardised residual of 2 either way (--critical), run network-day1.txt:1 left out (--exclude)' "$work/excluded.html"; then
  echo "FAILED network with a run left out: not in the facts"
  failed=$((failed + 1))
fi
# The output form is the same with the report as without it.
"$tool" --tolerance 12 $site >"$work/alone.listing"
"$tool" --tolerance 12 --report "$work/again.html" $site >"$work/with.listing"
if cmp -s "$work/alone.listing" "$work/with.listing"; then echo "ok     the listing with a report"; else
  echo "FAILED the listing differs with a report"
  failed=$((failed + 1))
fi

# Hostile names: markup, references, quotes, controls, C1, bytes that are not UTF-8, a
# right-to-left override, the end of a CDATA section; in a file name too.
export HOSTILE="$work/<b>&\"x'"$'\x1b'".txt"
printf 'a,1,<script>alert(1)</script>,&amp; "q" \047s\047 \233 \377 ]]>,\nb,2,\342\200\256evil<i>,BM<1>,100000,\ng,00,14210,3520,0,0,0,BM<1>,1\ni,00,18875,3490,0,0,0,&lt;\001,1\n' >"$HOSTILE"
check "hostile names" 0 "\"$tool\" --report \"$work/hostile.html\" \"\$HOSTILE\""
page "hostile names" "$work/hostile.html" 1 "2" "NOT CHECKED"
check "hostile names, Latin-1" 0 "\"$tool\" --encoding latin1 --report \"$work/hostile1.html\" \"\$HOSTILE\""
page "hostile names, Latin-1" "$work/hostile1.html" 1 "2" "NOT CHECKED"
# A point of a name longer than a line of the page, in a network of one section: the line
# of the section in no loop is cut at 4000 bytes with an ellipsis, the drawing labels the
# point by its number, and the page holds no more of the name than its lines show.
python3 -c 'import sys; sys.stdout.write("b,2,R1,BM1,100000,\ng,00,15000,3000,0,0,0,BM1,1\ni,00,12000,3000,0,0,0," + "N" * 5000 + ",1\n")' >"$work/long.txt"
check "a long name in the network" 0 "\"$tool\" --adjust --report \"$work/long.html\" \"$work/long.txt\""
page "a long name in the network" "$work/long.html" 1 "2" "NOT CHECKED"
if python3 - "$work/long.html" <<'PY'; then echo "ok     a long name cut in the network's lines"; else echo "FAILED a long name cut in the network's lines"; failed=$((failed + 1)); fi
import sys
page = open(sys.argv[1], encoding="utf-8").read()
line = "unchecked: section 1: BM1 to "
assert line + "N" * (4000 - len(line)) + "\u2026<" in page, "the line of the section in no loop"
assert ">#2</text>" in page and ">BM1</text>" in page, "the drawing's labels"
assert "N" * 4001 not in page, "more of the name than a line shows"
PY
[ $failed = 0 ]
