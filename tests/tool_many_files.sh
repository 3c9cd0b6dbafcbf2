#!/usr/bin/env bash
# Many files at once: the heights the files key are read from several files at a time, and
# every run is judged as if they had been read one after the other, in whatever order the
# files are named. Seventeen files: day01 to day16 each start a run at BMk, keyed 100 + k m,
# and read 1.5000 m back and (0.5000 - k/10000) m forward to BMk+1, which the next day
# keys: each misclosure is +0.1k mm (1.0 mm allowed for one station with
# --tolerance-stations 1). day00 keys BM8 as 108.0100 m: its name sorts first, so its height
# is BM8's: day07 closes on it at 108.0007 - 108.0100 = -9.3 mm, and day08 starts from it,
# 109.0108 - 109.0000 = +10.8 mm. BM17 is keyed nowhere.
# Usage: tool_many_files.sh TOOL
set -uo pipefail
tool=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")  # run from the files' directory
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
for k in $(seq 1 16); do
  printf 'b,0,L%d,BM%d,%d,\ng,00,15000,3000,,,,BM%d,1\ni,00,%d,3000,,,,BM%d,1\n' \
    "$k" "$k" $((100 + k)) "$k" $((5000 - k)) $((k + 1)) >"$work/day$(printf %02d "$k").txt"
done
printf 'b,0,L0,BM8,108.01,\n' >"$work/day00.txt"

# verdicts ORDER...: each file's closures and verdicts, with the files named in ORDER.
verdicts() {
  (cd "$work" && "$tool" --summary --tolerance-stations 1 "$@" >summary.txt 2>errors.txt)
  echo "exit $?" >"$work/status.txt"
  awk '/^File /{file=$2} /closes on|verdict:/{print file ": " $0}' "$work/summary.txt" | sort
}
check() {
  if [ "$2" = "$3" ]; then echo "ok     $1"; else
    echo "FAILED $1"
    diff <(echo "$3") <(echo "$2") | head -20
    failed=$((failed + 1))
  fi
}

names=$(cd "$work" && ls day*.txt)
# shellcheck disable=SC2086
sorted=$(verdicts $names)
check "exit status, the files in order" "$(cat "$work/status.txt")" "exit 7"
# shellcheck disable=SC2086
reversed=$(verdicts $(echo "$names" | sort -r))
check "exit status, the files in reverse order" "$(cat "$work/status.txt")" "exit 7"
check "the same verdicts in either order" "$reversed" "$sorted"
# shellcheck disable=SC2086
shuffled=$(verdicts $(echo "$names" | awk '{print (NR * 7) % 17, $0}' | sort -n | cut -d' ' -f2))
check "the same verdicts in a third order" "$shuffled" "$sorted"

expected=""
for k in $(seq 1 16); do
  case $k in
    7) line="closes on BM8, keyed in the field by run 1 of day00.txt as 108.0100 m: misclosure -9.3 mm, allowed 1.0 mm: OUTSIDE THE TOLERANCE" ;;
    8) line="closes on BM9, keyed in the field by run 1 of day09.txt as 109.0000 m: misclosure +10.8 mm, allowed 1.0 mm: OUTSIDE THE TOLERANCE" ;;
    16) continue ;;
    *)
      mm=$(printf '%d.%d' $((k / 10)) $((k % 10)))
      verdict=within
      [ "$k" -gt 10 ] && verdict="OUTSIDE THE TOLERANCE"
      line="closes on BM$((k + 1)), keyed in the field by run 1 of day$(printf %02d $((k + 1))).txt as $((101 + k)).0000 m: misclosure +$mm mm, allowed 1.0 mm: $verdict"
      ;;
  esac
  expected+="day$(printf %02d "$k").txt:    $line"$'\n'
done
check "the hand figures" "$(echo "$sorted" | grep 'closes on')" "$(echo -n "$expected" | sort)"

if [ "$failed" -ne 0 ]; then
  echo "$failed failed"
  exit 1
fi
