#!/usr/bin/env bash
# A new game in the game's real window on a virtual X display, used as a person would: in the
# town view it opens in, Escape, "Save and load", a name typed and Enter; then the savegame chosen
# in the list, "Load game" and "Yes". The loaded game's view is built anew from the savegame: the
# town view of the town it was saved in, with its houses (the picture much as before the load, not
# the ground and shadows alone), and the interface bar's small map with its dots. A screenshot at
# each step is checked.
#   load_in_game_window_test.sh <Tidemark2> <data folder> <work folder>
# Exit 77 (skipped) only when Xvfb, xwd or xdotool is not installed.
set -euo pipefail
exe=$1 data=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
support=$here/../../../support
. "$support/xvfb.sh"
start_game "$exe" "$data" "$work"

shot() { check_shot "$here/check_town_shot.py" "$1" "$2"; }  # name, step
focus() { DISPLAY=$display xdotool search --name "Tidemark 2" windowfocus --sync >/dev/null; }
# The town view's shot with no question standing over it: a mission may ask at any tick of the
# running clock, and a shot a question came into is taken again once it is answered.
town_shot() {  # name, settle seconds
  local asked
  for _ in 1 2 3 4; do
    answer_questions 1
    DISPLAY=$display xdotool mousemove --window "$(window)" 512 300
    sleep "$2"
    asked=$(lines "Question: popup .* shown")
    shot "$1" town
    [ "$(lines "Question: popup .* shown")" = "$asked" ] && [ "$asked" = "$(lines "Question: popup .* answered")" ] && return 0
  done
  echo "window test: a question stood over every shot of the town ($1)"
  exit 1
}
new_game
wait_for_lines "GameScreen: view mode 2 after 0" 0
answer_start_questions
wait_for_lines "TownMode: nearest house at " 0
town_shot 01_town 4
focus
open_in_game_menu
wait_for_page 2
sign 97    # Save and load
wait_for_page 3
click 290 608   # the name box
sleep 1
focus
DISPLAY=$display xdotool type --delay 15 "InTown"
sleep 1
focus
DISPLAY=$display xdotool key Return
wait_for_savegame InTown
sleep 2
click 290 180   # the savegame, first in the list
sleep 2
boxes=$(lines "Menu: message box shown")
sign 35    # Load game
wait_for_lines "Menu: message box shown" 1 $((boxes + 1))
click 413 425   # Yes
wait_for_lines "MainGame: the loaded game's view is built anew, view mode 2" 0
wait_for_lines "GameMenu: in-game menu closed" 0
# The town again with its houses: much as before the load where the houses stand.
town_shot 02_loaded 6
python3 "$here/check_load_shots.py" "$work/01_town.xwd" "$work/02_loaded.xwd"
close_game_window "$work"
echo "window test: screenshots in $work, exit status 0"
