# Sourced by the real-terminal session tests after they set `binary` and `work`: a tmux
# server of its own for every start, the screen read back, and the checks of how the
# program ended.
sessions=0
socket="talvo-test-$$-$sessions"
failures=0
source "$(dirname "${BASH_SOURCE[0]}")/tmux_common.sh"
trap 'close_terminal; rm -rf "$work"' EXIT

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
screen() { tm capture-pane -p -t talvo; }
row() { screen | sed -n "${1}p"; }

# Each session gets a server of its own: a client that reaches a server still shutting
# down after kill-server is dropped with "server exited unexpectedly".
fresh_server() {
  close_terminal
  sessions=$((sessions + 1))
  socket="talvo-test-$$-$sessions"
  rm -f "$work"/before "$work"/after "$work"/status
}

# Starts the program in a fresh terminal, recording the tty settings and the exit status
# around it: 80 by 25 unless ROWS_HIGH says otherwise, and of type "screen" (8 colours)
# unless TERMINAL_TYPE says. `start` waits for the title screen.
launch() {
  fresh_server
  tm start-server \; set-option -g default-terminal "${TERMINAL_TYPE:-screen}" \; \
    new-session -d -s talvo -x 80 -y "${ROWS_HIGH:-25}" \
    "ulimit -c 0; stty -a > $work/before; $binary $*; echo \$? > $work/status; stty -a > $work/after; sleep 600"
  tm set-option -g status off
}

start() {
  launch "$@"
  wait_for_text "w h e n   r e a d y" || fail "the title screen did not appear"
}

wait_for_text() {
  for _ in $(seq 200); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.05
  done
  echo "--- screen while waiting for: $1"; screen; return 1
}

wait_for_exit() {
  for _ in $(seq 200); do
    [ -s "$work/after" ] && return 0
    sleep 0.05
  done
  return 1
}

expect_row() {  # row number, exact text
  local actual; actual=$(row "$1")
  [ "$actual" == "$2" ] || fail "row $1: expected [$2], got [$actual]"
}

expect_restored() {  # how it ended, the exit status expected
  wait_for_exit || { fail "$1: the program did not end"; return; }
  cmp -s "$work/before" "$work/after" || fail "$1: terminal settings changed: $(diff "$work/before" "$work/after" | head -4)"
  [ "$(cat "$work/status")" == "$2" ] || fail "$1: exit status $(cat "$work/status"), expected $2"
  [ -z "$(program_pid)" ] || fail "$1: a process was left behind"
}

pass_opening_screens() {
  tm send-keys -t talvo Enter
  wait_for_text "T  A  L  V  O" || fail "no notice screen"
  expect_row 2 "                                 T  A  L  V  O"
  expect_row 23 "                              <SPACE> TO CONTINUE"
  tm send-keys -t talvo F1
  wait_for_text "\`Q'=QUIT" || fail "no menu"
}

