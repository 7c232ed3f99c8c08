#!/usr/bin/env bash
# A new game in the game's real window on a virtual X display: the map panel stands in the top
# left corner below the top bar with the small chart of the demo world and the frame of the sea
# map's visible part; a click on the chart moves the sea map there and the frame with it. A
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
click 40 270
wait_for_lines "MapPanel: sea map to" 2
grep "MapPanel: sea map to" "$log" | tail -n1
DISPLAY=$display xdotool mousemove --window "$(window)" 512 300
sleep 1
shot 02_moved moved
python3 "$here/check_map_shot.py" --moved "$work/01_chart.xwd" "$work/02_moved.xwd"
close_game_window "$work"
echo "map panel window test: passed"
