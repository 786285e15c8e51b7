#!/usr/bin/env bash
# Types every byte value from 0 to 255 at one place of the program (the menu, the first
# key of a modified diatonic fret count, or inside line input) in tmux at 80 by 25, and
# after each compares the terminal's screen with the screen the model says it shows:
# nothing typed may reach the terminal as a control sequence.
set -u
binary=$(realpath "$1")
expected_screen=$(realpath "$2")
place=$3
work=$(mktemp -d)
socket="talvo-bytes-$$"
source "$(dirname "$0")/tmux_common.sh"
trap 'close_terminal; rm -rf "$work"' EXIT

: > "$work/typed"
failures=0

type_byte() {  # one byte, given as two hex digits
  printf "\\x$1" >> "$work/typed"
  tm send-keys -t talvo -H "$1"
}
type_text() { for hex in $(printf '%s' "$1" | od -An -tx1); do type_byte "$hex"; done; }

# Waits until the terminal shows what the model shows after every byte typed so far.
check_screen() {
  "$expected_screen" < "$work/typed" > "$work/expected"
  for _ in $(seq 80); do
    tm capture-pane -p -t talvo > "$work/actual"
    # tmux leaves out the blank rows at the bottom; the model's listing has all 25
    diff -q <(sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' "$work/expected") \
            <(sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' "$work/actual") >/dev/null && return 0
    sleep 0.025
  done
  echo "FAIL after byte $1 at the $place:"
  diff "$work/expected" "$work/actual" | head -n 12
  failures=$((failures + 1))
}

tm new-session -d -s talvo -x 80 -y 25 "$binary; sleep 600"
tm set-option -g status off
sleep 0.3
type_text "  "   # past the title and notice screens
check_screen start

case "$place" in
  menu)
    for value in $(seq 0 255); do
      hex=$(printf '%02x' "$value")
      [ "$hex" = 71 ] || [ "$hex" = 51 ] && continue  # q and Q end the program: last
      type_byte "$hex"
      check_screen "$hex"
      case "$hex" in
        44|64|4d|6d|43|63) type_text "00" ;;  # a configuration: cancel it
        49|69) type_text "  " ;;              # the instructions: both pages
      esac
    done
    type_byte 71
    check_screen 71
    ;;
  fret_count)
    for value in $(seq 0 255); do
      hex=$(printf '%02x' "$value")
      type_text "m"
      type_byte "$hex"
      check_screen "$hex"
      case "$hex" in
        3[1-9]) type_text "0"; type_byte 0d; type_byte 0d; type_text " " ;;  # 10 to 90 frets: a table
        53|73|4c|6c) type_byte 0d; type_byte 0d; type_text " " ;;            # a preset: a table
        [89a-f]?) type_text "00" ;;                                         # no key: the count is typed
        *) type_text "0" ;;                                                 # echoed: 0 cancels
      esac
      check_screen "$hex-after"
    done
    ;;
  line_input)
    type_text "c12"
    for value in $(seq 0 255); do
      hex=$(printf '%02x' "$value")
      [ "$hex" = 0a ] || [ "$hex" = 0d ] && continue  # Enter ends the line: last
      type_byte "$hex"
      check_screen "$hex"
      type_byte 1b  # Escape erases the line again; it is known as Escape only after
      check_screen "$hex-escape"  # a pause, or the next byte would make an Alt key of it
    done
    type_byte 0a
    check_screen 0a
    type_byte 0d
    check_screen 0d
    ;;
esac

[ "$failures" -eq 0 ] && echo "every byte at the $place: the terminal showed the model"
exit $((failures > 0))
