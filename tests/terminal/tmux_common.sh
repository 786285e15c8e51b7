# Sourced by the real-terminal tests, after they set `socket`, `work` and `binary`: the script's
# own tmux server, the program in its pane, and the teardown.

# The socket lives in the script's own folder, which goes when the script ends, pass or fail.
tm() { tmux -S "$work/$socket" -f /dev/null "$@"; }

# The program of this script's own pane: other tests may run the same binary at once.
program_pid() { pgrep -P "$(tm display -p -t talvo '#{pane_pid}')" -x "$(basename "$binary")"; }

# Ends a program still running before its terminal goes: a hangup that arrives while the
# sanitizers' leak check runs at exit discards that check's stop, and the process spins on.
close_terminal() {
  local pid
  pid=$(program_pid 2>/dev/null)
  if [ -n "$pid" ]; then
    kill -TERM "$pid"
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
    kill -KILL "$pid" 2>/dev/null
  fi
  tm kill-server 2>/dev/null
}
