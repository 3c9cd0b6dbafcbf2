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

check "directory" 1 "topcon-view: cannot open examples: Is a directory" "$run examples"
check "standard input" 0 "" "$run - <$sample"
check "name with control bytes" 1 "topcon-view: cannot open no\\x0Asuch\\x1B.txt: " "$run \"\$(printf 'no\\nsuch\\033.txt')\""
check "full output device" 5 "topcon-view: cannot write output: No space left on device" "$run $sample >/dev/full"

if [ -n "$wine" ]; then
  # Reserved names open devices, whatever the extension; none may hang or import.
  for name in aux.txt COM1.txt con.txt nul.txt prn; do
    check "reserved name $name" 1 "topcon-view: cannot open $name: " "$run $name"
  done
  [ $failed = 0 ]
  exit
fi

mkfifo "$work/no-writer.fifo" "$work/with-writer.fifo"
lone="$work/lone"$'\x80'"byte.txt"
cp "$sample" "$lone"
printf 'v\n' >"$work/lone"$'\xC2\x80'"byte.txt"

check "endless device" 1 "topcon-view: cannot open /dev/zero: not a regular file" "$run /dev/zero"
check "FIFO without a writer" 0 "" "$run \"$work/no-writer.fifo\""
check "FIFO with a writer" 0 "" "cat $sample >\"$work/with-writer.fifo\" & exec $run \"$work/with-writer.fifo\""
check "pipe" 0 "" "cat $sample | $run /dev/stdin"
check "name that is not UTF-8" 0 "" "$run \"$lone\""
# The program's own status, not the pipe's: more output than a pipe holds, read 10 bytes of.
for ((i = 0; i < 400; i++)); do cat "$sample"; done >"$work/long.txt"
check "reader that goes away" 5 "" "bash -c '$run --trace \"$work/long.txt\" | head -c 10 >/dev/null; exit \${PIPESTATUS[0]}'"
check "reader that goes away, SIGPIPE ignored" 5 "" \
  "bash -c 'trap \"\" PIPE; $run --csv \"$work/long.txt\" $sample | head -c 10 >/dev/null; exit \${PIPESTATUS[0]}'"

# Memory limits (virtual memory, which the sanitizers' shadow memory exceeds by far): too
# little for the plug-in's copy of a 29 MB text; and enough for that and 11 MB more, in
# which every output form must stream the whole file, since it keeps nothing of a run.
# The build says whether it is sanitized (TOPCON_SANITIZED); run by hand, the libraries
# tell, read whole ("ldd | grep -q" can end ldd by SIGPIPE).
libraries=$(ldd "$tool" 2>/dev/null || true)
if [ -z "${TOPCON_SANITIZED:-}" ] && [[ $libraries != *libasan* && $libraries != *libtsan* ]]; then
  yes 'g,00,14235,3012,0,0,0,BM12,1' | head -n 1000000 >"$work/big.txt"
  check "no memory for the text" 1 "topcon-view: $work/big.txt: nothing imported" \
    "ulimit -v 25000 && exec $run \"$work/big.txt\""
  for form in "" --summary --json --jsonl --csv --trace; do
    check "bounded memory ${form:-listing}" 0 "" "ulimit -v 40000 && exec $run $form \"$work/big.txt\""
  done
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
