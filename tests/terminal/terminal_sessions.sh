#!/usr/bin/env bash
# The real binary in a real terminal: tmux at 80 by 25, keys sent, the screen captured,
# and the terminal's settings compared before and after each way the program ends.
set -u
binary=$(realpath "$1")
work=$(mktemp -d)
source "$(dirname "$0")/session_helpers.sh"

echo "title, notice, menu, the traced request and the farewell"
start
expect_row 21 "                      < S P A C E >   w h e n   r e a d y"
pass_opening_screens
expect_row 1 "                                   \`D'=DIATONIC"
for key in F1 Up Enter Escape 5 Space; do
  tm send-keys -t talvo "$key"
  wait_for_text " WHICH?" || fail "$key gave no WHICH?"
  expect_row 9 "                                      WHICH?"
  expect_row 1 "                                   \`D'=DIATONIC"
done
tm send-keys -t talvo d S 2 5 Enter 1 Enter 2 Enter
wait_for_text "14 ... 6   3 / 8" || fail "the traced table did not appear"
expected_table=$(cat <<'TABLE'
              DIATONIC
               LEN... 25   1 / 2
                1 ... 22   23 / 32
                2 ... 20   1 / 4
                3 ... 19   3 / 32
                4 ... 17   1 / 32
                5 ... 15   5 / 32
                6 ... 14   5 / 16
                7 ... 12   3 / 4
                8 ... 11   11 / 32
                9 ... 10   1 / 8
               10 ... 9   9 / 16
               11 ... 8   1 / 2
               12 ... 7   19 / 32
               13 ... 7   5 / 32
               14 ... 6   3 / 8
TABLE
)
[ "$(screen | head -n 16)" == "$expected_table" ] || fail "the traced table differs: $(screen | head -n 16 | diff - <(echo "$expected_table"))"
tm send-keys -t talvo x
wait_for_text "\`Q'=QUIT" || fail "no menu after the table"
tm send-keys -t talvo q
expect_restored "Q" 0
expect_row 5 "                          THANK YOU FOR USING TALVO!"
[ "$(tm display -p -t talvo '#{cursor_y},#{cursor_x}')" == "14,0" ] || fail "the prompt does not come back at row 15, column 1"

echo "the palette on terminals of 8 and of 256 colours"
colours_of_row() { tm capture-pane -p -e -t talvo | sed -n "${1}p"; }
for terminal_type in screen tmux-256color; do
  TERMINAL_TYPE=$terminal_type start
  pass_opening_screens
  case "$terminal_type" in  # light blue: bold blue on 8 colours, bright blue on 256
    screen) [[ "$(colours_of_row 1)" =~ $'\e[1m\e[34m' ]] || fail "$terminal_type: the menu is not bold blue: $(colours_of_row 1 | cat -v)" ;;
    *) [[ "$(colours_of_row 1)" =~ $'\e[94m' ]] || fail "$terminal_type: the menu is not bright blue: $(colours_of_row 1 | cat -v)" ;;
  esac
  tm send-keys -t talvo c
  wait_for_text "HOW MANY" || fail "no fret count question"
  [[ "$(colours_of_row 5)" =~ $'\e[31m' ]] || fail "$terminal_type: the chosen name is not red: $(colours_of_row 5 | cat -v)"
  [[ "$(colours_of_row 9)" =~ $'\e[32m' ]] || fail "$terminal_type: the count question is not green"
  tm send-keys -t talvo 0 0 q
  expect_restored "Q on $terminal_type" 0
  [[ "$(colours_of_row 5)" =~ $'\e[33m' ]] || fail "$terminal_type: the farewell is not brown: $(colours_of_row 5 | cat -v)"
done

echo "editing keys of a real terminal"
start
pass_opening_screens
tm send-keys -t talvo c 1 2
wait_for_text "SCALE" || fail "no scale question"
tm send-keys -t talvo x 2 5 Home DC End . 5 Home IC 1 C-Right C-Left BSpace Left C-End 3
wait_for_text "? 3" || fail "the edited line is not 3"
tm send-keys -t talvo Escape 6 4 . 7 7 Left Left Right Right Right Enter
wait_for_text "LEN... 64.77" || fail "the centimetre scale 64.77 was not taken: $(screen | head -n 14)"
expect_row 3 "                1 ... 61.13"
tm send-keys -t talvo Space q
expect_restored "Q after editing" 0

echo "shrinking the terminal in the middle of a 40-fret table"
start
pass_opening_screens
tm send-keys -t talvo m 4 0 6 5 0 Enter
wait_for_text "35...." || fail "no 40-fret table"
before_resize=$(screen)
tm resize-window -t talvo -x 40 -y 10
wait_for_text "at least 80 by 24" || fail "no size notice"
tm resize-window -t talvo -x 80 -y 25
wait_for_text "35...." || fail "the table did not come back"
[ "$(screen)" == "$before_resize" ] || fail "the table came back changed"
tm send-keys -t talvo Space q
expect_restored "Q after resizing" 0

echo "waiting at the menu costs no CPU"
start
pass_opening_screens
pid=$(program_pid)
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
first=$(ticks); sleep 5; second=$(ticks)
[ $((second - first)) -le 4 ] || fail "waiting 5 s at the menu took $((second - first)) clock ticks"
tm send-keys -t talvo q
expect_restored "Q after waiting" 0

# A stop needs a shell with job control: under the plain pane command the program's
# process group is orphaned and the kernel drops the stop.
echo "stopped in the middle of a line, and brought back with fg"
fresh_server
tm new-session -d -s talvo -x 80 -y 25 "env PS1='$ ' dash -i" \; set-option -g status off
tm send-keys -t talvo "stty -a > $work/before" Enter "$binary" Enter
wait_for_text "w h e n   r e a d y" || fail "the title screen did not appear from the shell"
pass_opening_screens
tm send-keys -t talvo c 1 2
wait_for_text "SCALE" || fail "no scale question"
tm send-keys -t talvo 2 5
wait_for_text "? 25" || fail "the typed 25 is not shown"
kill -s TSTP "$(program_pid)"
wait_for_text "Stopped" || fail "SIGTSTP did not stop the program"
stty -a < "$(tm display -p -t talvo '#{pane_tty}')" | cmp -s "$work/before" - || fail "the stopped program left the terminal changed"
tm send-keys -t talvo "echo written while stopped" Enter
wait_for_text "written while stopped" || fail "the shell did not run while the program was stopped"
tm send-keys -t talvo fg Enter
for _ in $(seq 200); do screen | grep -qF "written while stopped" || break; sleep 0.05; done
screen | grep -qF "written while stopped" && fail "fg did not repaint the screen"
expect_row 11 "                                      SCALE   ? 25"
tm send-keys -t talvo . 5 Enter
wait_for_text "LEN... 25   1 / 2" || fail "the line did not go on after fg: $(screen | head -n 12)"
tm send-keys -t talvo Space q
wait_for_text "THANK YOU" || fail "no farewell after fg"
tm send-keys -t talvo "echo \$? > $work/status; stty -a > $work/after" Enter
expect_restored "Q after a stop" 0

echo "input closing"
mkfifo "$work/keys"
sleep 1000 > "$work/keys" &
writer=$!
start "< $work/keys"
kill "$writer"
expect_restored "input closing" 0

[ "$failures" -eq 0 ] && echo "all terminal sessions passed"
exit $((failures > 0))
