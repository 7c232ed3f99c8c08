#!/usr/bin/env bash
# A new game in the game's real window on a virtual X display, used with the mouse and keys as a
# person would: the start town at the high graphics detail, then lowered to normal and to low on
# the graphics options page of the in-game menu. The engine manager takes each level at once, and
# the town's picture changes with it: at normal the ground's fourth layer and the 3D models' full
# shading go (neither shows in the start town's first view), at low also the second ground layer,
# the streets and the shadows. Each level's screenshot is checked; the low one differs from both
# others where the streets run.
#   town_detail_window_test.sh <Tidemark2> <data folder> <work folder>
# Exit 77 (skipped) only when Xvfb, xwd or xdotool is not installed.
set -euo pipefail
exe=$1 data=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
support=$here/../../../support
. "$support/xvfb.sh"
start_game "$exe" "$data" "$work"

shot() { check_shot "$here/check_town_shot.py" "$1" "$2"; }  # name, step
# The ground with the streets, to the right of the palace, away from the town's buildings.
compare() { python3 "$here/../menu/compare_shots.py" "$work/$1.xwd" "$work/$2.xwd" --differ 730 100 290 190; }
# The mouse over the interface bar: no house of the view is hovered.
rest_mouse() { DISPLAY=$display xdotool mousemove --window "$(window)" 512 700; }
# The graphics page of the in-game menu: both left arrows once, OK, and back to the game.
lower_details() {  # the round (1, 2), then the ship and town levels after the clicks
  local round=$1
  open_in_game_menu
  wait_for_page 2 "$round"
  sign 159   # Options
  wait_for_page 7 $((2 * round - 1))
  sign 35    # Graphics
  wait_for_page 9 "$round"
  click 300 250   # the ship detail's left arrow
  wait_for_lines "VantorraManager: detail water [0-9] ship $2 town $(($3 + 1))" 0
  click 300 450   # the town detail's
  wait_for_lines "VantorraManager: detail water [0-9] ship $2 town $3" 0
  sign 97    # OK
  wait_for_page 7 $((2 * round))
  for _ in $(seq 10); do
    key Escape
    sleep 2
    has_lines "GameMenu: in-game menu closed" "$round" && break
  done
  wait_for_lines "GameMenu: in-game menu closed" 0 "$round"
  settle_questions
  rest_mouse
  sleep 6
}

new_game
wait_for_lines "GameScreen: view mode 2 after 0" 0
answer_start_questions
wait_for_lines "TownMode: nearest house at " 0
settle_questions
rest_mouse
sleep 6
shot 01_detail_high town
lower_details 1 1 1
shot 02_detail_normal town
lower_details 2 0 0
shot 03_detail_low town
compare 02_detail_normal 03_detail_low
compare 01_detail_high 03_detail_low
close_game_window "$work"
echo "town detail window test: passed"
