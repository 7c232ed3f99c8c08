#!/usr/bin/env bash
# The signs of the in-game menu's save and load page, in the game's real window on a virtual X
# display: a new game, Escape, "Save and load": the board hangs "Load game", "Save", "Delete" and
# "Back", the first three grey while the list is empty and the name box blank; "Save" turns to
# wood once a name is typed; the game saved and its row chosen, "Load game" and "Delete" do too.
# Each sign's text and state is read from the game's log and its look from a screenshot.
#   save_signs_window_test.sh <Tidemark2> <data folder> <work folder>
# Exit 77 (skipped) only when Xvfb, xwd or xdotool is not installed.
set -euo pipefail
exe=$1 data=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
support=$here/../../../support
. "$support/xvfb.sh"
start_game "$exe" "$data" "$work"

# The rows of the page's four signs on the board, below their letters on the planks.
LOAD=44 SAVE=106 DELETE=168 BACK=229
focus() { DISPLAY=$display xdotool search --name "Tidemark 2" windowfocus --sync >/dev/null; }
board() {  # name, then the checks of check_menu_shot.py; taken again until the signs show them
  local name=$1
  shift
  for _ in $(seq 10); do
    DISPLAY=$display xdotool mousemove --window "$(window)" 20 700
    sleep 1
    grab "$name"
    python3 "$here/../menu/check_menu_shot.py" "$work/$name.xwd" "$work/$name.png" "$@" && return 0
  done
  exit 1
}
says() {  # the sign's line in the log of the page built last, once all its signs have stood
  local built='/Menu: page .* built/ { exit } { print }'
  for _ in $(seq 150); do
    tac "$log" | awk "$built" | grep -q "Menu: signs stand" && break
    sleep 0.2
  done
  tac "$log" | awk "$built" | grep -q "Menu: sign $1 reads '$2', $3" ||
    { echo "window test: sign $1 does not read '$2', $3"; grep "Menu: sign $1 " "$log" | tail -n3; exit 1; }
}
new_game
wait_for_lines "GameScreen: view mode 2 after 0" 0
answer_start_questions
wait_for_lines "TownMode: nearest house at " 0
focus
open_in_game_menu
wait_for_page 2
sign 97    # Save and load
wait_for_page 3
says 90 "Load game" disabled
says 81 "Save" disabled
says 66 "Delete" disabled
says 45 "Back" enabled
board 01_save_page --disabled $LOAD --disabled $SAVE --disabled $DELETE --enabled $BACK
click 290 608   # the name box
sleep 1
focus
DISPLAY=$display xdotool type --delay 15 "Signs"
wait_for_lines "Menu: sign 81 enabled" 0
board 02_named --disabled $LOAD --enabled $SAVE --disabled $DELETE --enabled $BACK
focus
DISPLAY=$display xdotool key Return
wait_for_savegame Signs
wait_for_lines "Menu: sign 81 disabled" 0
click_until_log "Menu: sign 90 enabled" 1 290 180   # the savegame, first in the list
wait_for_lines "Menu: sign 66 enabled" 0
board 03_chosen --enabled $LOAD --enabled $SAVE --enabled $DELETE --enabled $BACK
close_game_window "$work"
echo "window test: screenshots in $work, exit status 0"
