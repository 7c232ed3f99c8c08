#!/usr/bin/env bash
# The start menu in the game's real window on a virtual X display, used with the mouse and keys
# as a person would: the start page's signs, "New game" to the new-game page, "Set sail" to the
# running game, Escape to the in-game menu; a screenshot at each step, checked for the signs
# where the board's screen and layout put them. Closing the window ends the program with 0.
#   menu_window_test.sh <Tidemark2> <data folder> <work folder>
# Exit 77 (skipped) only when Xvfb, xwd or xdotool is not installed.
set -euo pipefail
exe=$1 data=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
support=$here/../../../support
. "$support/xvfb.sh"
start_game "$exe" "$data" "$work"

wait_for() {  # a log line, then the board's time to drop
  for _ in $(seq 1200); do
    grep -q "$1" "$log" 2>/dev/null && { sleep "$2"; return 0; }
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "window test: no '$1' in the log"; cat "$work/game.log"; exit 1
}
shot() {  # name, then the sign rows expected (y of each sign's middle) and the first empty row
  DISPLAY=$display xwd -silent -name "Tidemark 2" -out "$work/$1.xwd"
  python3 "$here/check_menu_shot.py" "$work/$1.xwd" "$work/$1.png" "${@:2}"
}
click() {
  DISPLAY=$display xdotool search --name "Tidemark 2" windowfocus --sync >/dev/null
  local window
  window=$(DISPLAY=$display xdotool search --name "Tidemark 2" | head -n1)
  DISPLAY=$display xdotool mousemove --window "$window" "$1" "$2" sleep 0.3 click 1
}

wait_for "Menu: page 1 built" 5
DISPLAY=$display xdotool search --sync --name "Tidemark 2" >/dev/null
shot 01_start_page 35 97 159 221 283 345 --empty 420
click 880 35    # New game
wait_for "Menu: page 6 built" 5
shot 02_new_game_page 35 97 159 --empty 230
click 880 35    # Set sail
wait_for "state MainGame" 3
shot 03_running_game --any
DISPLAY=$display xdotool search --name "Tidemark 2" windowfocus --sync key Escape
wait_for "Menu: page 2 built in game" 5
shot 04_in_game_menu 35 97 159 221 283 345

close_game_window "$work"
echo "window test: screenshots in $work, exit status 0"
