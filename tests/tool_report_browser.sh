#!/usr/bin/env bash
# The report (--report) in a browser, headless Chromium: every
# run's picture and the verdict are on the page the browser builds; printed to PDF it
# takes the pages expected (the head, then a page per run); and scripts/report-screenshot
# makes its picture. The page has no script (tool_report.sh checks that it holds none);
# headless Chromium's own --dump-dom and --print-to-pdf need scripts enabled, so they are.
# Skipped (status 77) where Chromium is not installed.
# Usage, from the project root: tool_report_browser.sh TOOL BUILD_DIR
set -uo pipefail
tool=$1
build=$2
if ! command -v chromium >/dev/null; then
  echo "SKIPPED: chromium is not installed (scripts/setup --all installs it)"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "FAILED $*"
  failed=$((failed + 1))
}
# browser ARGUMENT...: headless Chromium on the page, bounded in time (it can be slow to
# start here); root needs --no-sandbox.
browser() {
  timeout 120 chromium --headless --no-sandbox --disable-gpu --no-first-run --user-data-dir="$work/profile" \
    "$@" 2>"$work/browser.err"
}

site="--control examples/riverside-control.txt examples/riverside-day1.txt examples/riverside-day2.txt"
"$tool" --tolerance 12 --report "$work/site.html" $site >/dev/null || fail "site check: exit $?"
"$tool" --adjust --report "$work/network.html" examples/network-day1.txt examples/network-day2.txt >/dev/null ||
  fail "network: exit $?"

# The page as the browser built it.
browser --dump-dom "file://$work/site.html" >"$work/site.dom" || fail "dump-dom: exit $?, $(tail -c 300 "$work/browser.err")"
runs=$(grep -o '<section class="run"' "$work/site.dom" | wc -l)
pictures=$(grep -o '<svg[^>]*class="profile"' "$work/site.dom" | wc -l)
lines=$(grep -o '<polyline' "$work/site.dom" | wc -l)
[ "$runs" = 2 ] && [ "$pictures" = 2 ] && [ "$lines" = 2 ] && echo "ok     every run's picture: $runs runs, $pictures pictures" ||
  fail "pictures: $runs runs, $pictures pictures, $lines lines"
grep -q '<div class="overall within" id="verdict"><span class="word">✔ PASSED</span>' "$work/site.dom" &&
  echo "ok     the verdict at the top" || fail "no verdict at the top"

# Printed: the head (with the table of runs, which takes a second page for the site check's
# long verdicts), then each run on a page of its own (the file ends fit behind them);
# with the network, its page too.
count_pages() {
  if command -v pdfinfo >/dev/null; then
    pdfinfo "$1" | sed -n 's/^Pages: *//p'
  else
    grep -ac '/Type */Page[^s]' "$1"
  fi
}
for case in "site 5" "network 6"; do
  set -- $case
  browser --no-pdf-header-footer --print-to-pdf="$work/$1.pdf" "file://$work/$1.html" >/dev/null ||
    fail "$1: print-to-pdf: exit $?"
  pages=$(count_pages "$work/$1.pdf")
  [ "$pages" = "$2" ] && echo "ok     $1 printed: $pages pages" || fail "$1 printed: $pages pages, expected $2"
done

# The manual's picture, made by its script.
if scripts/report-screenshot --tool "$tool" "$build/report.png" >"$work/shot.out" 2>&1 &&
  [ "$(head -c 8 "$build/report.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] &&
  [ "$(wc -c <"$build/report.png")" -lt 500000 ]; then
  echo "ok     scripts/report-screenshot: $(cat "$work/shot.out")"
else
  fail "scripts/report-screenshot: $(cat "$work/shot.out")"
fi
[ $failed = 0 ]
