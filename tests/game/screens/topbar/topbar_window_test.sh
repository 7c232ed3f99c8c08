#!/usr/bin/env bash
# A new game in the game's real window on a virtual X display: the top menu bar stands along the
# top of the sea map with the gold, the date and the speed; its plus and minus change the speed it
# shows; with the clock run faster the date moves on and the clock's hand turns to another hour;
# with the clock run fast a message of the game arrives in the message panel and is typed into it.
# A screenshot at each step is checked.
#   topbar_window_test.sh <Tidemark2> <data folder> <work folder>
# Exit 77 (skipped) only when Xvfb, xwd or xdotool is not installed.
set -euo pipefail
exe=$1 data=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
support=$here/../../../support
. "$support/xvfb.sh"
start_game "$exe" "$data" "$work"

shot() { check_shot "$here/check_topbar_shot.py" "$1" "$2"; }  # name, step
speed() { grep "TopMenuBar: speed " "$log" | tail -n1 | sed 's/.*TopMenuBar: speed //'; }
date_shown() { grep "TopMenuBar: date " "$log" | tail -n1 | sed 's/.*TopMenuBar: date //'; }
clock_shown() { grep "TopMenuBar: clock " "$log" | tail -n1 | sed 's/.*TopMenuBar: clock //'; }
expect_speed() {  # the text the bar shows after a click
  for _ in $(seq 50); do
    [ "$(speed)" = "$1" ] && return 0
    sleep 0.1
  done
  echo "window test: the speed shows '$(speed)', expected '$1'"
  exit 1
}
speed_click() {  # x of the button, the text the bar shows after its click (a question answered first)
  click_until_log "TopMenuBar: speed $2\$" 0 "$1" 20
  expect_speed "$2"
}

new_game_on_sea_map
wait_for_lines "TopMenuBar: date " 1
wait_for_lines "TopMenuBar: speed " 2
DISPLAY=$display xdotool mousemove --window "$(window)" 512 300
answer_questions
expect_speed "Speed 1x"
shot 01_bar bar
hour1=$(clock_shown)
# The minus and the plus of the bar (x 524 and 652, 24 pixels wide, 8 from the top).
speed_click 536 "Speed 0.1x"
speed_click 664 "Speed 1x"
for wanted in "Speed 5x" "Speed 10x" "Speed 20x"; do
  speed_click 664 "$wanted"
done
DISPLAY=$display xdotool mousemove --window "$(window)" 512 300
first=$(date_shown)
for _ in $(seq 300); do
  answer_questions
  [ "$(date_shown)" != "$first" ] && break
  sleep 0.2
done
[ "$(date_shown)" != "$first" ] || { echo "window test: the date stays at '$first'"; exit 1; }
echo "window test: the date went from '$first' to '$(date_shown)'"
# The clock at another hour than at the first picture; the picture is taken between two frames of
# the clock, so the frame is read before and after it. The window may still show an earlier frame
# on a busy machine, and the clock comes round to the first hour again: the picture is taken
# again until its dial differs.
for try in $(seq 10); do
  for _ in $(seq 100); do
    answer_questions
    [ "$(clock_shown)" != "$hour1" ] && break
    sleep 0.2
  done
  hour2=$(clock_shown)
  [ "$hour2" != "$hour1" ] || { echo "window test: the clock stays at frame $hour1"; exit 1; }
  shot 02_faster bar
  echo "window test: the clock went from frame $hour1 to $hour2, $(clock_shown) after the picture"
  python3 "$here/../menu/compare_shots.py" "$work/01_bar.xwd" "$work/02_faster.xwd" --differ 171 11 20 20 &&
    break
  [ "$try" -lt 10 ] || exit 1
done
# Fast forward while Space is held, until the game's first message is typed into the panel.
# Each try holds Space for a second and looks a second more.
fast_second() { key_down space; sleep 1; key_up space; }
until_tries=60 try_watch=1 until_log "MessagePanel: typing " 3 fast_second
shot 03_message message
close_game_window "$work"
echo "top menu bar window test: passed"
