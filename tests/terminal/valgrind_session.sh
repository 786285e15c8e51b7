#!/usr/bin/env bash
# One whole session under valgrind's memcheck in tmux at 80 by 25: title, notice, the
# instructions, three tables, a refused answer, an overflow, and Q. No errors, no leaks.
set -u
binary=$(realpath "$1")
work=$(mktemp -d)
socket="talvo-valgrind-$$"
source "$(dirname "$0")/tmux_common.sh"
trap 'close_terminal; rm -rf "$work"' EXIT

wait_for_text() {
  for _ in $(seq 400); do
    tm capture-pane -p -t talvo | grep -qF -- "$1" && return 0
    sleep 0.05
  done
  echo "FAIL: waiting for [$1]:"; tm capture-pane -p -t talvo; exit 1
}
keys() { tm send-keys -t talvo "$@"; }

tm new-session -d -s talvo -x 80 -y 25 \
  "valgrind --error-exitcode=99 --leak-check=full --show-leak-kinds=definite,indirect \
   --errors-for-leak-kinds=definite,indirect --log-file=$work/log $binary; echo \$? > $work/status; sleep 600"
tm set-option -g status off
wait_for_text "w h e n   r e a d y"
keys Space;                          wait_for_text "T  A  L  V  O"
keys Space;                          wait_for_text "\`Q'=QUIT"
keys i;                              wait_for_text "INSTRUCTIONS"
keys Space;                          wait_for_text "MORE INSTRUCTIONS"
keys Space;                          wait_for_text "\`Q'=QUIT"
keys d S a b c Enter;                wait_for_text "Redo from start"
keys 2 5 Enter 1 Enter 2 Enter;      wait_for_text "14 ... 6   3 / 8"
keys Space m 4 0 1 E 3 9 Enter;      wait_for_text "Overflow"
keys 6 5 0 Enter;                    wait_for_text "35...."
keys Space c 1 2 6 4 . 7 7 Enter;    wait_for_text "12 ... 32.38"
keys Space q;                        wait_for_text "THANK YOU FOR USING TALVO!"
for _ in $(seq 200); do [ -s "$work/status" ] && break; sleep 0.05; done

status=$(cat "$work/status" 2>/dev/null)
grep -E "ERROR SUMMARY|definitely lost|indirectly lost" "$work/log"
[ "$status" = 0 ] || { echo "FAIL: exit status [$status]"; cat "$work/log"; exit 1; }
grep -q "ERROR SUMMARY: 0 errors" "$work/log" || { echo "FAIL: memcheck found errors"; cat "$work/log"; exit 1; }
echo "valgrind session: no errors, no leaks"
