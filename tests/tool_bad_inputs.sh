#!/usr/bin/env bash
# The stand-in host on inputs and outputs that are not plain files, one case a row:
# what it is given, the exit status it must end with, and how its standard error must begin.
# Usage, from the project root:
#   tool_bad_inputs.sh TOOL           the Linux build
#   tool_bad_inputs.sh --wine TOOL    a Windows build under Wine: the rows that apply there,
#                                     with the reserved device names of Windows
set -uo pipefail
wine=
if [ "$1" = --wine ]; then
  wine=$(cd "$(dirname "$0")/.." && pwd)/scripts/wine-run
  shift
fi
tool=$1
run="${wine:+\"$wine\" }\"$tool\""  # the tool as a shell command
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sample=examples/leveling-job.txt

failed=0
# The output forms, as the program lists them ("" for the listing, which it calls "(default)").
forms=("" $(eval "$run --list-forms" 2>/dev/null | tr -d '\r' | grep -v '^(default)$'))
# output_has NAME FILE [-v] TEXT: the output FILE holds TEXT (with -v: does not hold it).
output_has() {
  local name=$1 file=$2 absent=
  shift 2
  if [ "$1" = -v ]; then absent=1; shift; fi
  if grep -qaF -- "$1" "$file"; then [ -z "$absent" ]; else [ -n "$absent" ]; fi || {
    echo "FAILED $name: ${absent:+un}expected ${1:0:80} in $file"
    failed=$((failed + 1))
    return
  }
  echo "ok     $name"
}

# check NAME STATUS STDERR_START SHELL_COMMAND: runs the command (bounded in time) and
# compares its exit status and the start of its standard error.
check() {
  local name=$1 status=$2 start=$3 err actual
  err=$(timeout 60 sh -c "$4" 2>&1 >"$work/out")
  actual=$?
  if [ "$actual" != "$status" ] || [ "${err:0:${#start}}" != "$start" ]; then
    echo "FAILED $name: exit $actual (expected $status), stderr: ${err:0:200}"
    failed=$((failed + 1))
  else
    echo "ok     $name"
  fi
}

check "directory" 1 "topcon-view: examples: Is a directory" "$run examples"
check "standard input" 0 "" "$run - <$sample"
check "name with control bytes" 1 "topcon-view: no\\x0Asuch\\x1B.txt: " "$run \"\$(printf 'no\\nsuch\\033.txt')\""
check "full output device" 5 "topcon-view: cannot write output: No space left on device" "$run $sample >/dev/full"
# The write's own reason, whatever the files around it did; after it, no file is opened
# (a FIFO without a writer would make the program wait).
check "full output device, then a missing file" 5 "topcon-view: cannot write output: No space left on device" \
  "$run $sample missing.txt >/dev/full"
check "missing file, then a full output device" 5 "topcon-view: missing.txt: No such file or directory" \
  "$run missing.txt $sample >/dev/full 2>\"$work/err\"; s=\$?; cat \"$work/err\" >&2; grep -q 'cannot write output: No space left on device' \"$work/err\" && exit \$s"

# Files that cannot be opened after the last one that can: each is named, and the chains
# of the files read are judged at that one's end.
site="--summary --tolerance 12 --control examples/riverside-control.txt examples/riverside-day1.txt examples/riverside-day2.txt"
check "missing last file: the chain judged" 1 "topcon-view: missing.txt: No such file or directory" \
  "$run $site missing.txt >\"$work/missing-last.out\""
output_has "missing last file: the chain judged" "$work/missing-last.out" "closes on BM1 (chain 1 from BM4 through BM5, 2 runs"
check "two missing last files: both named, the chain judged" 1 \
  "topcon-view: missing.txt: No such file or directory
topcon-view: examples: Is a directory" \
  "$run $site missing.txt examples >\"$work/missing-two.out\""
output_has "two missing last files: the chain judged" "$work/missing-two.out" "closes on BM1 (chain 1 from BM4 through BM5, 2 runs"

# A chain of 3000 one-station runs between two control heights, through 2999 keyed points:
# each of its 3000 closures names its ends and its count, and its keyed points are listed
# once, so that the output grows with the input: the listing within 20 times the input,
# and in every form the chain adds a closure of bounded size a run, at most five times the
# input, to the same runs without it (where each run closes on the next one's keyed start).
awk 'BEGIN { for (i = 0; i < 3000; i++) {
  from = i == 0 ? "CA" : "K" i; to = i == 2999 ? "CB" : "K" (i + 1)
  printf "b,0,D%d,%s,%.4f,\ng,00,15000,3000,,,,%s,1\ni,00,14000,3000,,,,%s,1\n", i + 1, from, 10 + i / 10, from, to } }' \
  >"$work/chain.txt"
printf 'CA 10\nCB 310\n' >"$work/chain-control.txt"
input=$(wc -c <"$work/chain.txt")
for form in "${forms[@]}"; do
  check "chain of 3000 runs, ${form:-listing}" 0 "" \
    "$run $form --tolerance 12 --control \"$work/chain-control.txt\" \"$work/chain.txt\" >\"$work/chain$form.out\"; s=\$?
     $run $form --tolerance 12 \"$work/chain.txt\" >\"$work/unchained$form.out\"; exit \$s"
  with=$(wc -c <"$work/chain$form.out") without=$(wc -c <"$work/unchained$form.out")
  if [ $((with - without)) -le $((5 * input)) ] && { [ -n "$form" ] || [ "$with" -le $((20 * input)) ]; }; then
    echo "ok     chain of 3000 runs, ${form:-listing}: $with bytes, $without without the control list, of $input"
  else
    echo "FAILED chain of 3000 runs, ${form:-listing}: $with bytes, $without without the control list, of $input"
    failed=$((failed + 1))
  fi
done
output_has "chain of 3000 runs: its first closure lists it" "$work/chain--summary.out" \
  'Run 1 " D1" closes on CB (chain 1 from CA through K1, K2, '
output_has "chain of 3000 runs: its last closure names it" "$work/chain--summary.out" \
  'Run 3000 " D3000" closes on CB (chain 1 from CA, 3000 runs: 3000 stations, 180.000 km, difference +300.0000 m)'

# The CSV's header and the listing's first line, when the first file cannot be opened.
check "CSV header after a missing file" 1 "topcon-view: missing.txt: " \
  "$run --csv missing.txt $sample >\"$work/first.csv\"; s=\$?; [ \"\$(head -c 5 \"$work/first.csv\")\" = file, ] && exit \$s"
check "listing after a missing file" 1 "topcon-view: missing.txt: " \
  "$run missing.txt $sample >\"$work/first.listing\"; s=\$?; [ \"\$(head -c 4 \"$work/first.listing\")\" = '==> ' ] && exit \$s"

# Texts a spreadsheet would run as formulas, in a run name (the job's title first) and point names: each with an
# apostrophe in front, unless asked for as they are. Numbers stay numbers.
printf '%s\n' "a,1,=cmd|'/C calc'!A0,x,y," "b,2,L,BM1,100000," "g,00,14235,3012,0,0,0,BM1,1" "i,00,12108,2987,0,0,0,+1+1,1" \
  "g,00,13876,2540,0,0,0,+1+1,1" "i,00,11002,2511,0,0,0,-1+1,1" "g,00,13876,2540,0,0,0,-1+1,1" \
  "i,00,11002,2511,0,0,0,@SUM(A1),1" "g,00,13876,2540,0,0,0,@SUM(A1),1" \
  "i,00,11002,2511,0,0,0,=HYPERLINK(\"http://example.com\"),1" "g,00,13876,2540,0,0,0,=HYPERLINK(\"http://example.com\"),1" \
  "i,00,11002,2511,0,0,0,$(printf '\t')tab,1" >"$work/formulas.txt"
check "CSV formulas neutralised" 0 "" "$run --csv \"$work/formulas.txt\" >\"$work/formulas.csv\""
for cell in ",'=cmd|'/C calc'!A0 x L," ",'+1+1," ",'-1+1," ",'@SUM(A1)," \
  ",\"'=HYPERLINK(\"\"http://example.com\"\")\"," ",'$(printf '\t')tab,"; do
  output_has "CSV formulas neutralised: $cell" "$work/formulas.csv" "$cell"
done
check "CSV formulas as they are" 0 "" "$run --csv --csv-formulas \"$work/formulas.txt\" >\"$work/raw.csv\""
output_has "CSV formulas as they are: =cmd" "$work/raw.csv" ",=cmd|'/C calc'!A0 x L,"
output_has "CSV formulas as they are: +1+1" "$work/raw.csv" ",+1+1,"

# Characters a terminal acts on: C1 controls from a code page (CSI 0x9B, OSC 0x9D, ST 0x9C
# in Latin-1; 0x98 in windows-1251) and in names, a right-to-left override in a name.
# None reaches the terminal as it is; each shows as \xHH.
printf 'b,2,Run \233 2J \235 0;x \234,BM1,100000,\ng,00,14235,3012,0,0,0,P\2332J,1\n' >"$work/c1.txt"
for form in "" --summary --trace; do
  check "C1 controls, Latin-1 ${form:-listing}" 0 "" "$run $form --encoding latin1 \"$work/c1.txt\" >\"$work/c1$form.out\""
  output_has "C1 controls, Latin-1 ${form:-listing}: escaped" "$work/c1$form.out" 'Run \x9B 2J \x9D 0;x \x9C'
  output_has "C1 controls, Latin-1 ${form:-listing}: none as they are" "$work/c1$form.out" -v $'\xC2\x9B'
done
printf 'b,2,Run \230,BM1,100000,\n' >"$work/c1-1251.txt"
check "C1 control, windows-1251" 0 "" "$run --encoding windows-1251 \"$work/c1-1251.txt\" >\"$work/c1-1251.out\""
output_has "C1 control, windows-1251: escaped" "$work/c1-1251.out" 'Run \x98"'
# Names that differ only in case, holding what a terminal acts on (OSC setting the window's
# title, CSI clearing the screen, a bare 0x9B): the hint that names them is escaped like
# every name, and JSON keeps to UTF-8 (U+009B there as the data it is).
printf '%s\n' "b,2,L,BM1,100000," "g,00,14210,3520,0,0,0,BM1,1" "i,00,18875,3490,0,0,0,$(printf 'TP\033]0;X\007\033[2J\2331'),1" \
  "g,00,11020,3210,0,0,0,$(printf 'tp\033]0;x\007\033[2J\2331'),1" "i,00,18712,3240,0,0,0,BM4,1" >"$work/case.txt"
for form in "" --summary --book "--encoding latin1"; do
  check "names differing in case ${form:-listing}" 0 "" "$run $form \"$work/case.txt\" >\"$work/case.out\""
  output_has "names differing in case ${form:-listing}: hint escaped" "$work/case.out" \
    '(tp\x1B]0;x\x07\x1B[2J\x9B1 after TP\x1B]0;X\x07\x1B[2J\x9B1: the names differ in case or blanks) at line 4: heights'
  output_has "names differing in case ${form:-listing}: no ESC" "$work/case.out" -v $'\033'
  output_has "names differing in case ${form:-listing}: no CSI" "$work/case.out" -v $'\x9B'
done
for form in --json --jsonl; do
  check "names differing in case $form: UTF-8" 0 "" \
    "$run $form \"$work/case.txt\" >\"$work/case.json\"; s=\$?; iconv -f UTF-8 -t UTF-8 \"$work/case.json\" >/dev/null && exit \$s"
  output_has "names differing in case $form: the hint" "$work/case.json" $'(tp\\u001B]0;x\\u0007\\u001B[2J\xC2\x9B1 after'
done
check "name with C1 and bidirectional controls" 1 'topcon-view: a\xE2\x80\xAEtxt.\xC2\x9B[2Jexe: ' \
  "$run \"\$(printf 'a\\342\\200\\256txt.\\302\\233[2Jexe')\""
check "name with a backslash" 1 'topcon-view: a\\x1B.txt: ' "$run 'a\\x1B.txt'"
check "library path with ESC and BEL" 3 'topcon-view: lib\x1B]0;x\x07\.so: cannot load: ' \
  "$run --library \"\$(printf 'lib\\033]0;x\\007\\\\.so')\" $sample"

# The report never overwrites what the command reads or writes: its target is compared with
# each input and the output by the file itself, a clash is wrong usage naming both, and the
# file is left as it was.
cp "$sample" "$work/data.txt"
cp examples/riverside-control.txt "$work/control.txt"
check "report over its data file" 2 "topcon-view: --report $work/data.txt would overwrite the data file $work/data.txt" \
  "$run --summary --report \"$work/data.txt\" \"$work/data.txt\"; s=\$?; cmp -s \"$work/data.txt\" $sample && exit \$s"
check "report over its second data file" 2 "topcon-view: --report $work/data.txt would overwrite the data file $work/data.txt" \
  "$run --summary --report \"$work/data.txt\" $sample \"$work/data.txt\"; s=\$?; cmp -s \"$work/data.txt\" $sample && exit \$s"
check "report over its control list" 2 \
  "topcon-view: --report $work/control.txt would overwrite the control list $work/control.txt" \
  "$run --control \"$work/control.txt\" --report \"$work/control.txt\" examples/riverside-day1.txt; s=\$?; cmp -s \"$work/control.txt\" examples/riverside-control.txt && exit \$s"

# The control list: a first line is a header only when its height field holds no digit and
# no number word; anything else there is a line like every other, and a bad one is named.
for first in 'BM1;100,0500' 'BM1;100.05x' 'BM1;1e2' 'BM1;nan'; do
  printf '%s\nBM4;98.7650\n' "$first" >"$work/first-line.txt"
  check "control list, bad first line $first" 9 "topcon-view: $work/first-line.txt:1: height \"${first#BM1;}\" is not a number in metres" \
    "$run --tolerance 12 --control \"$work/first-line.txt\" examples/riverside-day1.txt examples/riverside-day2.txt"
done
# Lines that end in CR alone are lines: the list's BM1 and BM4 are known, the check passes.
printf '# office list\rpoint;height m\rBM1;100.0000\rBM4;98.7650\r' >"$work/cr-only.txt"
check "control list with CR line ends" 0 "" \
  "$run --summary --tolerance 12 --control \"$work/cr-only.txt\" examples/riverside-day1.txt examples/riverside-day2.txt >\"$work/cr-only.out\""
output_has "control list with CR line ends: BM4 known" "$work/cr-only.out" "given by control list line 4 as 98.7650 m"
# A Ctrl-Z ends the list, as old DOS tools write it and as it ends a data file.
{ cat examples/riverside-control.txt; printf '\032\032'; } >"$work/ctrl-z.txt"
check "control list ending in Ctrl-Z" 0 "" \
  "$run --summary --tolerance 12 --control \"$work/ctrl-z.txt\" examples/riverside-day1.txt examples/riverside-day2.txt >\"$work/ctrl-z.out\""
output_has "control list ending in Ctrl-Z: BM4 known" "$work/ctrl-z.out" "given by control list line 4 as 98.7650 m"
# Without regard to case, a name given twice in two cases with two heights is a bad line.
printf 'BM1;100\nbm1;101\n' >"$work/two-cases.txt"
check "control list, one name in two cases, --ignore-case" 9 \
  "topcon-view: $work/two-cases.txt:2: bm1 is given another height on line 1" \
  "$run --ignore-case --control \"$work/two-cases.txt\" examples/riverside-day1.txt"
check "control list that is a folder" 9 "topcon-view: examples: cannot read the control list: " \
  "$run --control examples $sample"
head -c 70000 /dev/zero | tr '\0' 1 >"$work/long-line.txt"
check "control list with a line too long" 9 "topcon-view: $work/long-line.txt:1: longer than 65536 bytes" \
  "$run --control \"$work/long-line.txt\" $sample"
printf 'BM1;%s\n' "$(printf '9%.0s' $(seq 308))" >"$work/far-height.txt"
check "control list with a height beyond the earth" 9 "topcon-view: $work/far-height.txt:1: height 999" \
  "$run --control \"$work/far-height.txt\" $sample"
check "control list twice" 2 "topcon-view: --control is given twice" \
  "$run --control \"$work/cr-only.txt\" --control examples/riverside-control.txt $sample"
check "control list from standard input" 0 "" \
  "$run --tolerance 12 --control - examples/riverside-day1.txt examples/riverside-day2.txt <\"$work/cr-only.txt\""
check "control list and data file both standard input" 2 "topcon-view: --control - and the data file - " \
  "$run --control - - <$sample"

# A foresight of no name, from a control height: a point of no known height in every
# output form, with the checks, the adjustment and the report; the run is not checked.
nameless=tests/fixtures/nameless-foresight.txt
for form in "${forms[@]}"; do
  check "foresight of no name, ${form:-listing}" 8 "" \
    "$run $form --tolerance 12 --control examples/riverside-control.txt $nameless >\"$work/nameless$form.out\""
done
output_has "foresight of no name: its verdict" "$work/nameless--summary.out" "NOT CHECKED: no known height at its end (a point of no name)"
check "foresight of no name, adjusted and reported" 8 "" \
  "$run --adjust --tolerance 12 --report \"$work/nameless.html\" --control examples/riverside-control.txt $nameless >/dev/null"
output_has "foresight of no name, reported: its verdict" "$work/nameless.html" "a point of no name"
sed 's/,BM5,1/,,1/' examples/riverside-day1.txt >"$work/day1-nameless.txt"
check "site check, day 1 ending on a foresight of no name" 8 "" \
  "$run --summary --tolerance 12 --control examples/riverside-control.txt \"$work/day1-nameless.txt\" examples/riverside-day2.txt >\"$work/day1-nameless.out\""
output_has "site check, day 1 ending on a foresight of no name: day 2's chain" "$work/day1-nameless.out" \
  "NOT CHECKED: its chain ends on BM5, whose height was only keyed in the field"

# A check asked for that checked nothing fails as one that could not check a run: an empty
# file, and a file emptied by its own output.
: >"$work/empty.txt"
check "empty file, a tolerance asked for" 8 "topcon-view: nothing checked: no run of the files could be checked" \
  "$run --tolerance 12 \"$work/empty.txt\""
check "empty file, no check asked for" 0 "" "$run \"$work/empty.txt\""
cp "$sample" "$work/emptied.txt"
# (what is left of it, the CSV's header, is no level file, and is said to be none first)
check "file emptied by its own output" 8 "topcon-view: note: $work/emptied.txt is not a level file by the plug-in's probe (its first line: \"" \
  "$run --csv \"$work/emptied.txt\" >\"$work/emptied.txt\"; $run --tolerance 12 \"$work/emptied.txt\" 2>&1 >/dev/null | grep -q '^topcon-view: nothing checked' && $run --tolerance 12 \"$work/emptied.txt\""

# Files dropped together: a control list among the day's files is taken as one (and the
# run that passes its BM4 is judged); a text that is neither is named, and still imported.
check "control list dropped with the day's file" 8 "topcon-view: note: examples/riverside-control.txt is no level file; it reads as a control list and is taken as one" \
  "$run --summary --tolerance 12 examples/riverside-control.txt examples/riverside-day1.txt | grep -q 'given by control list line 4 as 98.7650 m: misclosure -0.7 mm, allowed 4.4 mm: within' && $run --summary --tolerance 12 examples/riverside-control.txt examples/riverside-day1.txt"
printf 'Topcon import plug-in for 32-bit Windows\r\n=====\r\n' >"$work/install.txt"
check "a text that is no level file" 0 "topcon-view: note: $work/install.txt is not a level file by the plug-in's probe (its first line: \"Topcon import plug-in for 32-bit Windows\"); imported as the plug-in would" \
  "$run --summary \"$work/install.txt\" examples/riverside-day1.txt"
check "a control list alone is named, not taken" 0 "topcon-view: note: examples/riverside-control.txt is not a level file" \
  "$run --summary examples/riverside-control.txt"
printf 'b,2,L,BM1,0,\ng,00,14235,3012,0,0,0,BM1,1\ni,00,12108,2987,0,0,0,TP1,1\n' >"$work/no-height.txt"
check "adjustment that determined nothing" 8 "topcon-view: nothing adjusted: no section reaches a point of known height" \
  "$run --adjust \"$work/no-height.txt\""
# A sight of 300 000 km, which no level makes, must not widen the tolerance: the section is
# not checked.
printf 'b,2,L,BM1,100000,\ng,00,14235,3012,0,0,0,BM1,1\ni,00,14335,30000000000,0,0,0,BM1,1\n' >"$work/far-sight.txt"
check "impossible sight distance" 8 "" "$run --summary --tolerance 12 \"$work/far-sight.txt\" >\"$work/far-sight.out\""
output_has "impossible sight distance: a note" "$work/far-sight.out" "note, line 3: distance 300000000.00 m, longer than any sight (1 km)"
output_has "impossible sight distance: not checked" "$work/far-sight.out" "NOT CHECKED: BM1: distance beyond 1 km at line 3"
check "report to standard output" 2 "topcon-view: --report needs a file" "$run --report - $sample"

# Byte order marks: the import is the plug-in's, the note is the program's.
printf '\357\273\277' | cat - "$sample" >"$work/bom8.txt"
check "UTF-8 byte order mark" 0 "topcon-view: note: $work/bom8.txt begins with a UTF-8 byte order mark" \
  "$run --summary \"$work/bom8.txt\""
printf 'a\0,\0' | { printf '\377\376'; cat; } >"$work/bom16.txt"
check "UTF-16 byte order mark" 0 "topcon-view: note: $work/bom16.txt begins with a UTF-16LE byte order mark" \
  "$run --summary \"$work/bom16.txt\""

if [ -n "$wine" ]; then
  # Reserved names open devices, whatever the extension; none may hang or import.
  for name in aux.txt COM1.txt con.txt nul.txt prn; do
    check "reserved name $name" 1 "topcon-view: $name: " "$run $name"
  done
  [ $failed = 0 ]
  exit
fi

# Standard input read last and failing (a folder, which Windows reads as empty): every
# file is opened before any run is judged, so the chain is judged at the end of the last
# file that opened, as for a missing file.
check "unreadable standard input last: the chain judged" 1 "topcon-view: -: Is a directory" \
  "$run $site - <examples >\"$work/stdin-last.out\""
output_has "unreadable standard input last: the chain judged" "$work/stdin-last.out" "closes on BM1 (chain 1 from BM4 through BM5, 2 runs"

# Wine does not give the identity of a standard output that the shell redirected to a
# file (the program sees no file to compare), so this row runs here only.
check "report over standard output's file" 2 \
  "topcon-view: --report $work/out.csv would overwrite the output, which standard output writes to it" \
  "echo kept >\"$work/out.csv\"; $run --csv --report \"$work/out.csv\" $sample >>\"$work/out.csv\"; s=\$?; [ \"\$(cat \"$work/out.csv\")\" = kept ] && exit \$s"

mkfifo "$work/no-writer.fifo" "$work/with-writer.fifo"
lone="$work/lone"$'\x80'"byte.txt"
cp "$sample" "$lone"
printf 'v\n' >"$work/lone"$'\xC2\x80'"byte.txt"

check "endless device" 1 "topcon-view: /dev/zero: not a regular file" "$run /dev/zero"
# A FIFO is read as a FIFO: the program waits for its writer, however late; Ctrl-C ends
# the wait.
check "FIFO without a writer, Ctrl-C" 130 "topcon-view: interrupted while reading $work/no-writer.fifo" \
  "timeout --preserve-status -s INT 1 $run \"$work/no-writer.fifo\""
check "FIFO with a writer" 0 "" "cat $sample >\"$work/with-writer.fifo\" & exec $run \"$work/with-writer.fifo\""
check "FIFO with a late writer" 0 "" \
  "(sleep 1; cat $sample >\"$work/with-writer.fifo\") & $run --trace \"$work/with-writer.fifo\" >\"$work/late.trace\" && cmp -s \"$work/late.trace\" tests/golden/leveling-job.trace"
# Closed standard streams: nothing this program opens takes their place.
check "standard input closed" 1 "topcon-view: -: standard input is closed" "$run --summary - <&-"
check "standard output closed" 5 "topcon-view: cannot write output: Bad file descriptor" "$run - <$sample >&-"
check "pipe" 0 "" "cat $sample | $run /dev/stdin"
check "name that is not UTF-8" 0 "" "$run \"$lone\""
# The program's own status, not the pipe's: more output than a pipe holds, read 10 bytes of.
for ((i = 0; i < 400; i++)); do cat "$sample"; done >"$work/long.txt"
check "reader that goes away" 5 "" "bash -c '$run --trace \"$work/long.txt\" | head -c 10 >/dev/null; exit \${PIPESTATUS[0]}'"
check "reader that goes away, SIGPIPE ignored" 5 "" \
  "bash -c 'trap \"\" PIPE; $run --csv \"$work/long.txt\" $sample | head -c 10 >/dev/null; exit \${PIPESTATUS[0]}'"
check "reader that goes away, SIGPIPE ignored, one file" 5 "" \
  "bash -c 'trap \"\" PIPE; $run --csv \"$work/long.txt\" | head -c 10 >/dev/null; exit \${PIPESTATUS[0]}'"

# The copy of standard input or of a pipe is not left in the temporary directory, however
# the program ends: its reader goes away, a signal, a file size limit (which is an error).
mkdir "$work/tmp"
left="[ -z \"\$(ls -A '$work/tmp')\" ] || { echo left behind: \$(ls '$work/tmp') >&2; exit 99; }"
spool="TMPDIR='$work/tmp' $run"
check "copy of standard input, reader goes away" 5 "" \
  "bash -c 'cat \"$work/long.txt\" | $spool --csv - | head -c 100 >/dev/null; s=\${PIPESTATUS[1]}; $left; exit \$s'"
for signal in INT TERM HUP; do
  status=$((128 + $(kill -l $signal)))
  start=
  [ $signal = INT ] && start="topcon-view: interrupted while reading -"
  check "copy of standard input, SIG$signal" $status "$start" \
    "bash -c '{ cat $sample; sleep 2; } | $spool - >/dev/null & p=\$!; sleep 0.5; kill -$signal \$p; wait \$p; s=\$?; $left; exit \$s'"
done
check "copy of standard input, file size limit" 1 "topcon-view: -: cannot copy it to a temporary file: File too large" \
  "ulimit -f 64 && $spool - <\"$work/long.txt\" >/dev/null; s=\$?; $left; exit \$s"
check "output over the file size limit" 5 "topcon-view: cannot write output: File too large" \
  "ulimit -f 64 && $run --trace \"$work/long.txt\" >\"$work/limited.out\""

# The report (--report) that cannot be written: the write's own reason, the status of an
# output that cannot be written. Its spool is not left in the temporary directory,
# however the program ends.
check "report in a folder that does not exist" 5 \
  "topcon-view: $work/no/such/report.html: cannot write the report: No such file or directory" \
  "$run --summary --report \"$work/no/such/report.html\" $sample"
check "report to a full device" 5 "topcon-view: /dev/full: cannot write the report: No space left on device" \
  "$run --summary --report /dev/full $sample"
check "report that is a folder" 5 "topcon-view: $work/tmp: cannot write the report: Is a directory" \
  "$run --summary --report \"$work/tmp\" $sample"
# What the shell's ">" refuses, the report refuses too, and leaves as it was: a loop of
# symbolic links; a read-only file (as an ordinary user: the super-user may write it, with
# ">" too, so the tests run by root write it as nobody).
ln -s loop-b "$work/loop-a"
ln -s loop-a "$work/loop-b"
check "report through a loop of symbolic links" 5 \
  "topcon-view: $work/loop-a: cannot write the report: Too many levels of symbolic links" \
  "$run --summary --report \"$work/loop-a\" $sample; s=\$?; [ -L \"$work/loop-a\" ] && exit \$s"
as_user=
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null; then
  as_user="setpriv --reuid=nobody --regid=nogroup --clear-groups"
  chmod o+x "$work"
fi
mkdir -m 777 "$work/shared"
echo kept >"$work/shared/read-only.html"
chmod 444 "$work/shared/read-only.html"
if [ "$(id -u)" != 0 ] || [ -n "$as_user" ]; then
  check "report over a read-only file" 5 "topcon-view: $work/shared/read-only.html: cannot write the report: Permission denied" \
    "$as_user $run --summary --report \"$work/shared/read-only.html\" \"\$PWD/$sample\"; s=\$?; [ \"\$(cat \"$work/shared/read-only.html\")\" = kept ] && exit \$s"
fi
check "report over the file size limit" 5 "topcon-view: $work/limited.html: cannot write the report: " \
  "ulimit -f 64 && $run --summary --report \"$work/limited.html\" \"$work/long.txt\""
check "report's spool, the report written" 0 "" \
  "bash -c '$spool --summary --report \"$work/spooled.html\" \"$work/long.txt\" >/dev/null; s=\$?; $left; exit \$s'"
check "report's spool, SIGTERM" 143 "" \
  "bash -c '{ cat $sample; sleep 2; } | $spool --report \"$work/killed.html\" - >/dev/null & p=\$!; sleep 0.5; kill -TERM \$p; wait \$p; s=\$?; $left; exit \$s'"

# Through a symbolic or a hard link, the same file; the plug-in library and a clash through
# standard input too.
ln -s data.txt "$work/data-link.txt"
ln "$work/data.txt" "$work/data-hard.txt"
check "report over its data file, through a symbolic link" 2 \
  "topcon-view: --report $work/data-link.txt would overwrite the data file $work/data.txt" \
  "$run --summary --report \"$work/data-link.txt\" \"$work/data.txt\"; s=\$?; cmp -s \"$work/data.txt\" $sample && exit \$s"
check "report over its data file, through a hard link" 2 \
  "topcon-view: --report $work/data-hard.txt would overwrite the data file $work/data.txt" \
  "$run --summary --report \"$work/data-hard.txt\" \"$work/data.txt\"; s=\$?; cmp -s \"$work/data.txt\" $sample && exit \$s"
check "report over standard input" 2 "topcon-view: --report $work/data.txt would overwrite the data file -" \
  "$run --summary --report \"$work/data.txt\" - <\"$work/data.txt\"; s=\$?; cmp -s \"$work/data.txt\" $sample && exit \$s"
cp "$(dirname "$tool")"/TopconImport.so "$work/library.so" 2>/dev/null && \
  check "report over the plug-in library" 2 \
    "topcon-view: --report $work/library.so would overwrite the plug-in library $work/library.so" \
    "$run --library \"$work/library.so\" --report \"$work/library.so\" $sample; s=\$?; cmp -s \"$work/library.so\" \"$(dirname "$tool")/TopconImport.so\" && exit \$s"

# A report that fails, or a program that ends early, leaves the old page as it was and no
# temporary file beside it.
kept="[ \"\$(cat '$work/pages/old.html')\" = old ] || { echo the old page is gone >&2; exit 98; }; [ \"\$(ls -A '$work/pages')\" = old.html ] || { echo left beside it: \$(ls -A '$work/pages') >&2; exit 97; }"
mkdir "$work/pages"
echo old >"$work/pages/old.html"
check "old report kept, standard output fails" 5 "topcon-view: cannot write output: No space left on device" \
  "$run --summary --report \"$work/pages/old.html\" $sample >/dev/full; s=\$?; $kept; exit \$s"
check "old report kept, no temporary folder" 5 "topcon-view: $work/pages/old.html: cannot write the report: " \
  "TMPDIR=\"$work/none\" $run --summary --report \"$work/pages/old.html\" $sample >/dev/null; s=\$?; $kept; exit \$s"
check "old report kept, file size limit" 5 "topcon-view: $work/pages/old.html: cannot write the report: " \
  "ulimit -f 64 && $run --summary --report \"$work/pages/old.html\" \"$work/long.txt\" >/dev/null; s=\$?; $kept; exit \$s"
for signal in INT TERM; do
  status=$((128 + $(kill -l $signal)))
  start=
  [ $signal = INT ] && start="topcon-view: interrupted"
  check "old report kept, SIG$signal" $status "$start" \
    "bash -c '{ cat $sample; sleep 2; } | $run --report \"$work/pages/old.html\" - >/dev/null & p=\$!; sleep 0.5; kill -$signal \$p; wait \$p; s=\$?; $kept; exit \$s'"
done
check "report replaced when complete" 0 "" \
  "$run --summary --report \"$work/pages/new.html\" $sample >/dev/null && grep -q '</html>' \"$work/pages/new.html\" && rm \"$work/pages/new.html\""
# A report that is a FIFO waits for its reader; Ctrl-C ends the wait.
mkfifo "$work/report.fifo"
check "report FIFO without a reader, Ctrl-C" 130 "topcon-view: interrupted while opening the report $work/report.fifo" \
  "timeout --preserve-status -s INT 1 $run --report \"$work/report.fifo\" $sample"
check "report FIFO with a reader" 0 "" \
  "cat \"$work/report.fifo\" >\"$work/from-fifo.html\" & $run --summary --report \"$work/report.fifo\" $sample >/dev/null && wait && grep -q '</html>' \"$work/from-fifo.html\""
mkfifo "$work/control.fifo"
check "control list FIFO without a writer, Ctrl-C" 130 "topcon-view: interrupted while reading the control list" \
  "timeout --preserve-status -s INT 1 $run --control \"$work/control.fifo\" $sample"
check "control list FIFO with a writer" 0 "" \
  "cat examples/riverside-control.txt >\"$work/control.fifo\" & $run --tolerance 12 --control \"$work/control.fifo\" examples/riverside-day1.txt examples/riverside-day2.txt >/dev/null"
check "control list from a closed standard input" 9 "topcon-view: -: cannot read the control list: standard input is closed" \
  "$run --control - $sample <&-"
check "control list that is a device" 9 "topcon-view: /dev/zero: cannot read the control list: not a regular file" \
  "$run --control /dev/zero $sample"

# Ctrl-C during the adjustment of a network of 40 000 points (a grid of one-station runs),
# sent once the last file's totals are written: the program ends at once, in order.
awk 'BEGIN { k = 200; print "b,2,L,G0_0,100000,"; for (x = 0; x < k; x++) for (y = 0; y < k; y++) {
    if (x + 1 < k) printf "b,2,L,G%d_%d,0,\ng,00,14235,3012,0,0,0,G%d_%d,1\ni,00,14%03d,3012,0,0,0,G%d_%d,1\n", x, y, x, y, (x * 7 + y) % 1000, x + 1, y
    if (y + 1 < k) printf "b,2,L,G%d_%d,0,\ng,00,14235,3012,0,0,0,G%d_%d,1\ni,00,14%03d,3012,0,0,0,G%d_%d,1\n", x, y, x, y, (x * 3 + y * 5) % 1000, x, y + 1 } }' \
  >"$work/grid.txt"
check "Ctrl-C during the adjustment" 130 "topcon-view: interrupted during the adjustment" \
  "bash -c '$run --summary --adjust \"$work/grid.txt\" >\"$work/grid.out\" & p=\$!; until grep -qs ^Totals \"$work/grid.out\"; do sleep 0.05; done; kill -INT \$p; wait \$p'"

# The progress bar is cleared before a message of an import that stopped early.
check "progress bar cleared" 5 "" \
  "script -qec '$run \"$work/long.txt\" >/dev/full' \"$work/typescript\" >/dev/null"
output_has "progress bar cleared: message on a clear line" "$work/typescript" $'\r                                                         \rtopcon-view: cannot write output'

# Memory limits (virtual memory, which the sanitizers' shadow memory exceeds by far): too
# little for the plug-in's copy of a 29 MB text; and enough for that and 19 MB more (the program with its
# libraries and one station's held sights), in which every output form must stream the whole
# file, since it keeps nothing of a run.
# The build says whether it is sanitized (TOPCON_SANITIZED); run by hand, the libraries
# tell, read whole ("ldd | grep -q" can end ldd by SIGPIPE).
libraries=$(ldd "$tool" 2>/dev/null || true)
if [ -z "${TOPCON_SANITIZED:-}" ] && [[ $libraries != *libasan* && $libraries != *libtsan* ]]; then
  yes 'g,00,14235,3012,0,0,0,BM12,1' | head -n 1000000 >"$work/big.txt"
  check "no memory for the text" 1 "topcon-view: $work/big.txt: nothing imported" \
    "ulimit -v 25000 && exec $run \"$work/big.txt\""
  for form in "${forms[@]}"; do
    check "bounded memory ${form:-listing}" 0 "" "ulimit -v 48000 && exec $run $form \"$work/big.txt\""
  done
  # The report beside a form, on the same file and on one run of 400 000 stations (24 MB):
  # its profile thinned as it streams, its runs spooled, its table of points cut, its
  # page small.
  check "bounded memory --report" 0 "" "ulimit -v 48000 && exec $run --summary --report \"$work/big.html\" \"$work/big.txt\""
  awk 'BEGIN { print "b,2,L,BM1,100000,"; print "g,00,14235,3012,0,0,0,BM1,1";
    for (i = 1; i <= 400000; i++) printf "i,00,%d,3012,0,0,0,TP%d,1\ng,00,%d,2987,0,0,0,TP%d,1\n", 10000 + i % 9000, i, 14000 - i % 7000, i }' \
    >"$work/long-run.txt"
  check "bounded memory --report, a run of 400 000 stations" 0 "" \
    "ulimit -v 48000 && exec $run --summary --report \"$work/long-run.html\" \"$work/long-run.txt\" >/dev/null"
  points=$(grep -o '<polyline class="line" points="[^"]*"' "$work/long-run.html" | tr ' ' '\n' | grep -c ,)
  if [ "$(wc -c <"$work/long-run.html")" -lt 200000 ] && [ "$points" -gt 100 ] && [ "$points" -le 602 ]; then
    echo "ok     a run of 400 000 stations: a page of $(wc -c <"$work/long-run.html") bytes, its line of $points points"
  else
    echo "FAILED a run of 400 000 stations: a page of $(wc -c <"$work/long-run.html") bytes, its line of $points points"
    failed=$((failed + 1))
  fi
  rm -f "$work/long-run.txt" "$work/long-run.html" "$work/big.html"

  # One long record: a run whose name and start point are 5 MB each, its backsight on
  # that point. Each form streams it within 9 times the longest line's size (in KB) beyond
  # 20 MB: the plug-in's text and its copy of the record, the journal's run and point, the
  # station's held sight and one shared copy of each name in the run's checks (its
  # sections, closure and verdict refer to it), and one output line; never a copy per
  # point, section or closure. With too little memory for the plug-in's copy of the
  # record, the status is the one for memory.
  name=$(head -c 5000000 /dev/zero | tr '\0' P)
  printf 'b,2,%s,%s,105234,\ng,00,14235,3012,0,0,0,%s,1\ni,00,12108,2987,0,0,0,TP1,1\n' "$name" "$name" "$name" \
    >"$work/long-record.txt"
  unset name
  longest=$(($(wc -L <"$work/long-record.txt") / 1024))
  for form in "${forms[@]}"; do
    check "bounded memory, one long record ${form:-listing}" 0 "" \
      "ulimit -v $((20000 + 9 * longest)) && exec $run $form \"$work/long-record.txt\" >/dev/null"
  done
  # 100000 runs, each closing on a point whose height the file gives at its end: a waiting
  # run is kept in under 100 bytes (its names kept once for every run that shares them),
  # its closure made only when it is told, so that the text and the waiting runs stay
  # within 3 times the file's size beyond 20 MB.
  for ((i = 0; i < 100000; i++)); do
    printf 'b,2,L,A,100000,\ng,00,14235,3012,0,0,0,A,1\ni,00,12108,2987,0,0,0,B,1\n'
  done >"$work/waiting.txt"
  printf 'b,2,L,B,100000,\n' >>"$work/waiting.txt"
  size=$(($(wc -c <"$work/waiting.txt") / 1024))
  for form in "${forms[@]}"; do
    check "bounded memory, runs waiting for a later height ${form:-listing}" 0 "" \
      "ulimit -v $((20000 + 3 * size)) && exec $run $form \"$work/waiting.txt\" >/dev/null"
  done
  # Memory enough for the import of the grid of 40 000 points (50 MB), too little for its
  # adjustment (150 MB): the message says how far the program came, and nothing is written
  # as a report.
  check "no memory for the adjustment" 6 "topcon-view: out of memory during the adjustment, after line 238801 of $work/grid.txt" \
    "ulimit -v 75000 && exec $run --summary --adjust --report \"$work/grid.html\" \"$work/grid.txt\" >/dev/null; s=\$?; [ ! -e \"$work/grid.html\" ] && exit \$s"
  check "no memory for a long record" 6 "topcon-view: $work/long-record.txt: out of memory after line 1" \
    "ulimit -v $((16000 + 2 * longest)) && exec $run --summary \"$work/long-record.txt\""
fi

# A pipe (as bash's <(...) makes) and the name that is not UTF-8 import the whole sample,
# not a part of it or the look-alike.
"$tool" --trace <(cat "$sample") >"$work/pipe.trace"
"$tool" --trace "$lone" >"$work/name.trace"
for input in pipe name; do
  if ! cmp -s "$work/$input.trace" tests/golden/leveling-job.trace; then
    echo "FAILED $input: trace differs from the sample's"
    failed=$((failed + 1))
  fi
done
[ $failed = 0 ]
