#!/usr/bin/env bash
# A new game in the game's real window on a virtual X display: the map panel stands in the top
# left corner below the top bar with the small chart of the demo world and the frame of the sea
# map's visible part; a click on the chart moves the sea map there and the frame with it. A click
# on the chart's town where the player's convoy lies enters it, and there the panel shows the
# town map: the town's ground, its buildings' footprints and the frame of the town view's part. A
# screenshot at each step is checked.
#   mappanel_window_test.sh <Tidemark2> <data folder> <work folder>
# Exit 77 (skipped) only when Xvfb, xwd or xdotool is not installed.
set -euo pipefail
exe=$1 data=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
support=$here/../../../support
. "$support/xvfb.sh"
start_game "$exe" "$data" "$work"

shot() { check_shot "$here/check_map_shot.py" "$1" "$2"; }  # name, step

new_game_on_sea_map
wait_for_lines "MapPanel: shown in mode 2" 1
DISPLAY=$display xdotool mousemove --window "$(window)" 512 300
sleep 2
shot 01_chart chart
# The chart stands at (5, 53), 300 x 240: a click near its lower left corner.
click_until_log "MapPanel: sea map to" 2 40 270
grep "MapPanel: sea map to" "$log" | tail -n1
DISPLAY=$display xdotool mousemove --window "$(window)" 512 300
sleep 1
shot 02_moved moved
python3 "$here/check_map_shot.py" --moved "$work/01_chart.xwd" "$work/02_moved.xwd"
# A click on the chart where the frame first stood, on the town with the player's convoy, enters
# it; a click beside the town would bring the sea map back to it, and a click on its seal enters
# it then.
try_click_until_log "TownMode: town .* shown\|MapPanel: sea map to" 3 223 243 || true
if ! grep -q "TownMode: town .* shown" "$log"; then
  sleep 3
  enter_convoys_town 320 || { echo "window test: no town beside the panel shows the player's convoy"; exit 1; }
fi
wait_for_lines "MapPanel: shown in mode 1" 2
answer_questions 1
DISPLAY=$display xdotool mousemove --window "$(window)" 512 300
sleep 3
shot 03_town_map town
python3 "$here/../menu/compare_shots.py" "$work/02_moved.xwd" "$work/03_town_map.xwd" --differ 5 53 300 240
close_game_window "$work"
echo "map panel window test: passed"
