#!/usr/bin/env bash
# The real binary on other terminal types and at other ways out, in tmux (80 by 25 unless
# a case says otherwise): terminals whose terminfo strings carry padding, every signal
# that ends a process, the terminal hanging up, the size notice, the bottom-right cell,
# mouse reports and terminals that cannot place the cursor.
set -u
binary=$(realpath "$1")
work=$(mktemp -d)
source "$(dirname "$0")/session_helpers.sh"

traced_request() {
  pass_opening_screens
  tm send-keys -t talvo d S 2 5 Enter 1 Enter 2 Enter
  wait_for_text "14 ... 6   3 / 8" || fail "$TERMINAL_TYPE: the traced table did not appear"
  screen > "$work/table-$TERMINAL_TYPE"
  tm send-keys -t talvo x q
  expect_restored "Q on $TERMINAL_TYPE" 0
  screen > "$work/farewell-$TERMINAL_TYPE"
}

echo "terminals whose strings carry padding show what xterm shows"
for TERMINAL_TYPE in xterm-256color vt100 vt220; do
  start
  tm pipe-pane -o -t talvo "cat > $work/bytes-$TERMINAL_TYPE"
  traced_request
  [ "$TERMINAL_TYPE" = xterm-256color ] && continue
  cmp -s "$work/table-xterm-256color" "$work/table-$TERMINAL_TYPE" ||
    fail "$TERMINAL_TYPE: the table differs: $(diff "$work/table-xterm-256color" "$work/table-$TERMINAL_TYPE" | head -4)"
  cmp -s "$work/farewell-xterm-256color" "$work/farewell-$TERMINAL_TYPE" || fail "$TERMINAL_TYPE: the farewell differs"
  grep -qF '$<' "$work/bytes-$TERMINAL_TYPE" && fail "$TERMINAL_TYPE: padding was sent as text"
done
unset TERMINAL_TYPE

# The crashes (SEGV, ABRT) restore the terminal in their handler; the rest through the flag.
for signal in TERM HUP INT QUIT USR1 USR2 ALRM PIPE XCPU XFSZ VTALRM PROF RTMIN+3 SEGV ABRT; do
  echo "ended by SIG$signal at the menu"
  start
  pass_opening_screens
  kill -s "$signal" "$(program_pid)"
  expect_restored "SIG$signal" $((128 + $(kill -l "$signal")))
done

echo "the terminal hangs up"
fresh_server
tm new-session -d -s talvo -x 80 -y 25 "trap '' HUP; $binary; echo \$? > $work/status"
tm set-option -g status off
wait_for_text "w h e n   r e a d y" || fail "the title screen did not appear"
pid=$(program_pid)
tm kill-server
for _ in $(seq 200); do [ -s "$work/status" ] && break; sleep 0.05; done
[ "$(cat "$work/status" 2>/dev/null)" = 129 ] || fail "hang-up: exit status $(cat "$work/status" 2>/dev/null), expected 129"
kill -0 "$pid" 2>/dev/null && fail "hang-up: the program is still running"

echo "input that ends while the terminal stays"
launch "< /dev/null"
expect_restored "input from /dev/null" 0

notice_rows=$(printf '%s\n' "Make the terminal" "at least 80 by 24")
echo "the size notice: shrinking further, keys dropped, growing back"
start
pass_opening_screens
menu=$(screen)
tm resize-window -t talvo -x 79 -y 25
wait_for_text "Make the terminal at least 80 by 24" || fail "no size notice at 79 by 25"
tm resize-window -t talvo -x 20 -y 5
for _ in $(seq 100); do [ "$(screen)" = "$notice_rows" ] && break; sleep 0.05; done
[ "$(screen)" = "$notice_rows" ] || fail "the notice at 20 by 5: [$(screen)]"
tm send-keys -t talvo d 0 0 q
sleep 0.5
[ -n "$(program_pid)" ] || fail "a key typed under the notice ended the program"
[ "$(screen)" = "$notice_rows" ] || fail "a key typed under the notice changed the screen: [$(screen)]"
tm resize-window -t talvo -x 80 -y 25
wait_for_text "\`Q'=QUIT" || fail "the menu did not come back"
[ "$(screen)" = "$menu" ] || fail "the menu came back changed: $(diff <(echo "$menu") <(screen) | head -4)"
tm send-keys -t talvo q
expect_restored "Q after the notice" 0

echo "the size notice after a stop and fg"
fresh_server
tm new-session -d -s talvo -x 80 -y 25 "env PS1='$ ' dash -i" \; set-option -g status off
tm send-keys -t talvo "$binary" Enter
wait_for_text "w h e n   r e a d y" || fail "the title screen did not appear from the shell"
pass_opening_screens
tm resize-window -t talvo -x 20 -y 5
for _ in $(seq 100); do [ "$(screen)" = "$notice_rows" ] && break; sleep 0.05; done
kill -s TSTP "$(program_pid)"
wait_for_text "Stopped" || fail "SIGTSTP did not stop the program"
tm send-keys -t talvo fg Enter
for _ in $(seq 100); do [ "$(screen)" = "$notice_rows" ] && break; sleep 0.05; done
[ "$(screen)" = "$notice_rows" ] || fail "after fg the terminal shows [$(screen)], not the notice"
tm resize-window -t talvo -x 80 -y 25
wait_for_text "\`Q'=QUIT" || fail "the menu did not come back after fg"
tm send-keys -t talvo q
wait_for_text "THANK YOU" || fail "no farewell after the notice and fg"

echo "the bottom-right cell of an 80 by 24 terminal"
for TERMINAL_TYPE in screen xterm-256color vt100; do
  ROWS_HIGH=24 start
  pass_opening_screens
  tm send-keys -t talvo c 1 2
  wait_for_text "SCALE" || fail "no scale question"
  for _ in $(seq 7); do tm send-keys -t talvo x Enter; done  # each answer refused: the prompt moves down to row 24
  wait_for_text "Redo from start"
  for _ in $(seq 100); do [ "$(row 24)" = "?" ] && break; sleep 0.05; done
  tm send-keys -t talvo -l "$(printf 'x%.0s' $(seq 77))7"
  wait_for_text "x7" || fail "$TERMINAL_TYPE: the full line was not shown"
  expect_row 24 "? $(printf 'x%.0s' $(seq 77))7"
  expect_row 23 "Redo from start"
  tm send-keys -t talvo Escape
  for _ in $(seq 100); do [ "$(row 24)" = "?" ] && break; sleep 0.05; done
  expect_row 24 "?"
  tm send-keys -t talvo 2 5 Enter Enter
  wait_for_text "LEN... 25" || fail "$TERMINAL_TYPE: the scale was not taken after the full line"
  tm send-keys -t talvo Space q
  expect_restored "Q at 80 by 24 on $TERMINAL_TYPE" 0
done
unset TERMINAL_TYPE

echo "mouse reports left on by another program are no keys"
start
pass_opening_screens
menu=$(screen)
# X10 reports of a press and a release at column 36, row 5: bytes "ESC [ M", then 32 plus
# the button, then 32 plus the column (68, "D") and 32 plus the row.
tm send-keys -t talvo -H 1b 5b 4d 20 44 25 1b 5b 4d 23 44 25
tm send-keys -t talvo -H 1b 5b 3c 30 3b 33 36 3b 35 4d  # the SGR form of the same press
sleep 0.5
[ "$(screen)" = "$menu" ] || fail "a mouse report acted as keys: $(diff <(echo "$menu") <(screen) | head -4)"
tm send-keys -t talvo q
expect_restored "Q after mouse reports" 0

echo "terminals that cannot place the cursor, and unknown ones"
fresh_server
tm new-session -d -s talvo -x 80 -y 25 "TERM=dumb $binary 2> $work/error; echo \$? > $work/status; sleep 600"
tm set-option -g status off
for _ in $(seq 100); do [ -s "$work/status" ] && break; sleep 0.05; done
[ "$(cat "$work/status")" = 1 ] || fail "TERM=dumb: exit status $(cat "$work/status"), expected 1"
[ "$(wc -l < "$work/error")" = 1 ] && grep -q '"dumb".*cup' "$work/error" || fail "TERM=dumb: the error was [$(cat "$work/error")]"
[ -z "$(screen | tr -d '\n')" ] || fail "TERM=dumb: something was sent to the terminal: [$(screen)]"
TERMINAL_TYPE=no-such-terminal start
pass_opening_screens
tm send-keys -t talvo q
expect_restored "Q on an unknown terminal type" 0

[ "$failures" -eq 0 ] && echo "every terminal type and way out passed"
exit $((failures > 0))
