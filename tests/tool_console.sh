#!/usr/bin/env bash
# The Windows build of the stand-in host in a console, under Wine. Wine gives a program
# started on a terminal a console, and script(1) gives it a terminal. Checks that names
# written to a console whose code page is 866 read as their characters; that the program
# alone in its console (as when a file is dropped on it) waits for a key and one started
# by a command prompt does not; and that output redirected from a console is the
# listing's bytes as ever.
# Usage, from the project root:  tool_console.sh TOOL.EXE
# Exit status 77 (skipped) where there is no script(1).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tool=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
command -v script >/dev/null || { echo "no script(1) for a terminal: skipped"; exit 77; }
export WINEPREFIX=${WINEPREFIX:-$root/build/wine-prefix}
export WINEDEBUG=${WINEDEBUG:--all}
# No browser of Wine's is started for the report a dropped file opens (winebrowser).
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=;winebrowser.exe=d}
wine=wine
if [ -x /usr/lib/wine/wine64 ] && objdump -f "$tool" 2>/dev/null | grep -q 'pei-x86-64'; then
  wine=/usr/lib/wine/wine64
fi
windowsTool="Z:${tool//\//\\}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# on_terminal NAME KEYS COMMAND: runs the shell command on a terminal, typing a space now
# and then when KEYS is "keys"; leaves what the terminal showed, without its control
# sequences and carriage returns, in NAME.
on_terminal() {
  if [ "$2" = keys ]; then
    # A space every two seconds until the program has ended (one typed before it waits is
    # cleared by it).
    for i in $(seq 60); do sleep 2; printf " "; done | timeout 120 script -qfec "$3" /dev/null >"$work/$1.raw" 2>&1
  else
    timeout 120 script -qfec "$3" /dev/null </dev/null >"$work/$1.raw" 2>&1
  fi
  sed 's/\x1b\[[0-9;?]*[a-zA-Z]//g' "$work/$1.raw" | tr -d '\r' >"$work/$1"
}

failed=0
# expect NAME TEXT: fails unless the terminal NAME showed TEXT.
expect() {
  if ! grep -qF -- "$2" "$work/$1"; then
    echo "FAILED $1: no \"$2\" in:"
    head -n 20 "$work/$1"
    failed=$((failed + 1))
  fi
}
# refuse NAME TEXT: fails if the terminal NAME showed TEXT.
refuse() {
  if grep -qF -- "$2" "$work/$1"; then
    echo "FAILED $1: \"$2\" shown"
    failed=$((failed + 1))
  fi
}

cyrillic='--encoding windows-1251 examples\cyrillic-1251.txt'
on_terminal prompt none "$wine cmd /c 'chcp 866 & $windowsTool $cyrillic & $windowsTool no-such-Пункт.txt'; echo status \$?"
expect prompt 'Active code page: 866'
expect prompt 'Run 1: "Нивелирование IV класса Участок 2 Ход 1"'
expect prompt 'foresight     Рп 13 (стенной)'
expect prompt 'topcon-view: no-such-Пункт.txt: No such file or directory'
expect prompt 'status 1'
refuse prompt 'Press any key'

# Dropped on the program (alone in its console): the day's file of a job folder with its
# settings file beside it. The report is written beside the file, the window ends with
# the run that failed, by how much and what was allowed, and where the report is, with
# the path as Windows writes it.
mkdir -p "$work/job"
cp examples/cyrillic-1251.txt "$work/job/"
cp tests/fixtures/settings/day.txt tests/fixtures/settings/benchmarks.txt "$work/job/"
printf 'encoding = windows-1251\r\n' >"$work/job/topcon-view.ini"
windowsJob="Z:${work//\//\\}\\job"
on_terminal dropped keys "$wine '$tool' '$windowsJob\\cyrillic-1251.txt'; echo status \$?"
expect dropped 'backsight     Рп 12'
expect dropped "Settings $windowsJob\\topcon-view.ini"
expect dropped "Report: $windowsJob\\cyrillic-1251-check.html"
expect dropped 'Press any key to close this window.'
expect dropped 'status 0'
refuse dropped '\\'
[ -s "$work/job/cyrillic-1251-check.html" ] || { echo "FAILED dropped: no report beside the file"; failed=$((failed + 1)); }

# The day's file and the office's list dropped together, with the job's tolerance.
printf 'tolerance = 0.5\r\n' >"$work/job/topcon-view.ini"
on_terminal dropped-list keys "$wine '$tool' '$windowsJob\\day.txt' '$windowsJob\\benchmarks.txt'; echo status \$?"
# (the console wraps at 80 columns: each text looked for is shorter)
expect dropped-list "benchmarks.txt is no level file;"
expect dropped-list 'FAILED: run 1 "Riverside estate 2026 Drainage levels Line D" of '
expect dropped-list "day.txt misses BM4 by -0.7 mm, 0.2 mm allowed"
expect dropped-list "Report: $windowsJob\\day-check.html"
expect dropped-list 'status 7'

on_terminal redirected none "$wine '$tool' --encoding windows-1251 examples/cyrillic-1251.txt >'$work/listing'; echo status \$?"
expect redirected 'status 0'
refuse redirected 'Press any key'
if ! cmp -s "$work/listing" tests/golden/cyrillic-1251.listing; then
  echo "FAILED redirected: the listing differs from tests/golden/cyrillic-1251.listing"
  failed=$((failed + 1))
fi

if [ $failed = 0 ]; then echo "console: names in code page 866, the wait for a key, redirected bytes"; fi
[ $failed = 0 ]
