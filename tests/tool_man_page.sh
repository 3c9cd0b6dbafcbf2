#!/usr/bin/env bash
# The man page and the bash completion that the build writes from the table of options:
# the page reads without a warning from groff and names every option --help names; the
# completion offers every option after "-", only the matching ones after a prefix, files
# as the value of an option that names a file, and nothing of its own for a number.
# Usage, from the project root: tool_man_page.sh TOOL MANPAGE COMPLETION
# Exit 77 (skipped) where groff, man or col is not installed.
set -uo pipefail
tool=$1 page=$2 completion=$3
for needed in groff man col; do
  command -v $needed >/dev/null || { echo "skipped: no $needed"; exit 77; }
done
failed=0
fail() {
  echo "FAILED $*"
  failed=$((failed + 1))
}

options=$("$tool" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u)
[ "$(wc -l <<<"$options")" -gt 20 ] || fail "--help names too few options: $options"

warnings=$(groff -man -Tutf8 -ww -z "$page" 2>&1)
[ -z "$warnings" ] || fail "groff warns: $warnings"
# As a reader sees it: hyphens as typed, lines not broken inside a word.
text=$(MANWIDTH=200 man -l "$page" 2>/dev/null | col -b)
for option in $options; do
  grep -qE -- "(^|[^a-z-])$option([^a-z-]|$)" <<<"$text" || fail "the man page does not name $option"
done
grep -q "topcon-view $("$tool" --version | cut -d' ' -f2)" <<<"$text" || fail "the man page shows another version"
for status in 0 1 2 9 130; do
  grep -qE "^ +$status( |$)" <<<"$text" || fail "the man page does not list exit status $status"
done

# complete WORD...: what the completion offers for the command line WORD..., the last one
# being completed, one a line, sorted.
complete() {
  bash -c '
    source "$1"; shift
    COMP_WORDS=(topcon-view "$@"); COMP_CWORD=$#
    _topcon_view
    printf "%s\n" "${COMPREPLY[@]}" | sort' _ "$completion" "$@"
}
offered=$(complete -)
for option in $options; do
  [ "$option" = -h ] && continue
  grep -qx -- "$option" <<<"$offered" || fail "the completion does not offer $option"
done
[ "$(complete --max-)" = "$(grep -- '^--max-' <<<"$options")" ] || fail "after --max- it offers $(complete --max-)"
[ "$(complete --control examples/riverside-c)" = examples/riverside-control.txt ] ||
  fail "--control is not completed with a file: $(complete --control examples/riverside-c)"
[ "$(complete examples/leveling-j)" = examples/leveling-job.txt ] || fail "a file is not completed"
[ -z "$(complete --sigma examples/)" ] || fail "--sigma is completed with files"
[ "$(complete -- --js)" = "" ] || fail "an option is offered after --"

[ "$failed" = 0 ] || { echo "$failed failed"; exit 1; }
echo "ok     the man page and the completion name all $(wc -l <<<"$options") options"
