#!/usr/bin/env bash
# The bash completion as bash runs it: the commands, every option of each command's help,
# and for each option that takes words, words the program itself accepts.
set -u
binary=$(realpath "$1")
completion=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# shellcheck source=/dev/null
source "$completion"

completed() {  # the words, the last the one being completed
  COMP_WORDS=("$binary" "$@")
  COMP_CWORD=$#
  _talvo
  printf '%s\n' "${COMPREPLY[@]}"
}

[ "$(completed fr)" = frets ] || fail "fr does not complete to frets: $(completed fr)"
[ "$(completed frets --sca | sort)" = "$(printf '%s\n' --scala --scale --scales)" ] || fail "--sca gives [$(completed frets --sca)]"
for command in frets calibrate check serve; do
  listed=$("$binary" "$command" --help | grep -oE -- '--[a-z0-9-]+' | sort -u)
  offered=$(completed "$command" --)
  for option in $listed; do
    grep -qx -- "$option" <<<"$offered" || fail "$command: $option is not offered"
  done
done
[ "$(completed frets --paper a | sort)" = "$(printf '%s\n' a3 a4)" ] || fail "--paper a gives [$(completed frets --paper a)]"
# Every word offered is one the program takes.
for option in --config --units --format --labels --spacing --markers --dialect --table --paper; do
  [ -n "$(completed frets "$option" "")" ] || fail "$option offers no words"
  for word in $(completed frets "$option" ""); do
    extra=()
    case $option in
      --labels) extra=(--config d --add 6+) ;;
      --spacing) extra=(--gauges 0.046in,0.036in,0.026in,0.017in,0.013in,0.01in) ;;
      --table) extra=(--strings 6 --string-set "$(dirname "$completion")/../examples/strings/light-steel.csv") ;;
      --format) extra=(--strings 6 --kerf 0.6mm -o "$work/output") ;;  # a board: a solid is one
    esac
    "$binary" frets --scale 25.5in "${extra[@]}" "$option" "$word" >/dev/null 2>&1 ||
      fail "talvo frets $option $word is refused: $("$binary" frets --scale 25.5in "${extra[@]}" "$option" "$word" 2>&1 >/dev/null)"
  done
done
[ "$failures" -eq 0 ] && echo "the completion offers every option and only words the program takes"
exit $((failures > 0))
