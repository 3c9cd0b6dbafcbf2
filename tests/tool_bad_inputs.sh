#!/usr/bin/env bash
# The stand-in host on inputs and outputs that are not plain files, one case a row:
# what it is given, the exit status it must end with, and how its standard error must begin.
# Usage: tool_bad_inputs.sh TOOL (run from the project root)
set -uo pipefail
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sample=examples/leveling-job.txt
mkfifo "$work/no-writer.fifo" "$work/with-writer.fifo"
cp "$sample" "$work/lone"$'\x80'"byte.txt"
printf 'v\n' >"$work/lone"$'\xC2\x80'"byte.txt"

failed=0
# check NAME STATUS STDERR_START COMMAND...: runs COMMAND (bounded in time) and compares.
check() {
  local name=$1 status=$2 start=$3
  shift 3
  local err actual
  err=$(timeout 20 "$@" 2>&1 >"$work/out")
  actual=$?
  if [ "$actual" != "$status" ] || [ "${err:0:${#start}}" != "$start" ]; then
    echo "FAILED $name: exit $actual (expected $status), stderr: ${err:0:200}"
    failed=$((failed + 1))
  else
    echo "ok     $name"
  fi
}

check "directory" 1 "topcon-view: cannot open examples: Is a directory" "$tool" examples
check "endless device" 1 "topcon-view: cannot open /dev/zero: not a regular file" "$tool" /dev/zero
check "FIFO without a writer" 0 "" "$tool" "$work/no-writer.fifo"
check "FIFO with a writer" 0 "" sh -c "cat $sample >\"$work/with-writer.fifo\" & exec \"$tool\" \"$work/with-writer.fifo\""
check "pipe" 0 "" "$tool" <(cat "$sample")
check "standard input" 0 "" "$tool" - <"$sample"
check "name that is not UTF-8" 0 "" "$tool" "$work/lone"$'\x80'"byte.txt"
check "full output device" 5 "topcon-view: cannot write output: No space left on device" \
  sh -c "\"$tool\" $sample >/dev/full"
check "reader that goes away" 0 "" sh -c "\"$tool\" --trace $sample | head -c 10 >/dev/null"

# Memory limits (virtual memory, which the sanitizers' shadow memory exceeds by far): too
# little for the plug-in's copy of a 29 MB text, and enough for that but not for the journal.
if ! ldd "$tool" | grep -q 'lib[at]san'; then
  yes 'g,00,14235,3012,0,0,0,BM12,1' | head -n 1000000 >"$work/big.txt"
  check "no memory for the text" 1 "topcon-view: $work/big.txt: nothing imported" \
    sh -c "ulimit -v 25000 && exec \"$tool\" \"$work/big.txt\""
  check "no memory for the journal" 6 "topcon-view: $work/big.txt: out of memory after line " \
    sh -c "ulimit -v 100000 && exec \"$tool\" \"$work/big.txt\""
fi

# The pipe and the non-UTF-8 name import the whole sample, not a part or the look-alike.
for input in pipe name; do
  if [ $input = pipe ]; then "$tool" --trace <(cat "$sample") >"$work/got"; else "$tool" --trace "$work/lone"$'\x80'"byte.txt" >"$work/got"; fi
  if ! cmp -s "$work/got" tests/golden/leveling-job.trace; then
    echo "FAILED $input: trace differs from the sample's"
    failed=$((failed + 1))
  fi
done
[ $failed = 0 ]
