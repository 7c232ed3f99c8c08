#!/usr/bin/env bash
# The Load page of the start menu in the game's real window, with more savegames than its list
# shows (one savegame copied under twenty names before the page opens): the mouse wheel turned
# over the list, without a click on it first, scrolls the rows (the list's rectangle changes on
# the screenshot); turned back, the first rows come back.
#   savegame_wheel_window_test.sh <Tidemark2> <data folder> <work folder>
# Exit 77 (skipped) only when Xvfb, xwd or xdotool is not installed.
set -euo pipefail
exe=$1 data=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../../support/xvfb.sh"
changed="$here/../../../app/check_region_changed.py"
start_game "$exe" "$data" "$work"
saves="$home/data/Orvane Entertainment/Tidemark 2/Save"
mkdir -p "$saves"
printf 'a savegame' >"$saves/Voyage00.tm2"
for n in $(seq -w 1 20); do cp "$saves/Voyage00.tm2" "$saves/Voyage$n.tm2"; done
wait_for_page 1
DISPLAY=$display xdotool search --sync --name "Tidemark 2" >/dev/null
sign 159   # Load game
wait_for_page 3
# The list's rectangle (its rows under the panel's title).
list="55 172 470 360"
wait_for_board 01_list 35 97 159 --box $list
wheel() {  # button (4 up, 5 down), the shot's name: true when the list moved
  local w before=$2_before
  w=$(window)
  grab "$before"
  DISPLAY=$display xdotool mousemove --window "$w" 250 300 sleep 0.3 click "$1" sleep 0.3 click "$1" sleep 0.3 click "$1"
  for _ in $(seq 20); do
    sleep 0.5
    grab "$2"
    python3 "$changed" "$work/$before.xwd" "$work/$2.xwd" $list && return 0
  done
  return 1
}
wheel 5 02_wheel_down || { echo "window test: the wheel turned down did not scroll the savegame list"; exit 1; }
wheel 4 03_wheel_up || { echo "window test: the wheel turned up did not scroll the savegame list back"; exit 1; }
close_game_window "$work"
echo "window test: screenshots in $work, exit status 0"
