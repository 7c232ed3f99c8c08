#!/usr/bin/env bash
# A new game in the game's real window on a virtual X display, with the test switch that lets the
# player rise one rank once the sea map stands: the message panel shows the rise's message and
# the map panel plays the rise's video in the chart's place, then shows the chart again. A
# screenshot of the video and one after it are checked.
#   rank_video_window_test.sh <Tidemark2> <data folder> <work folder>
# Exit 77 (skipped) only when Xvfb, xwd or xdotool is not installed.
set -euo pipefail
exe=$1 data=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
support=$here/../../../support
. "$support/xvfb.sh"
start_game "$exe" "$data" "$work" "/novideo --test-scene=$scenes/rank-rise.lua"

shot() { check_shot "$here/check_map_shot.py" "$1" "$2"; }  # name, step

new_game_on_sea_map
wait_answering "Test scene: .*/rank-rise.lua ran" 0
grep "Test scene: " "$log" | tail -n1
wait_answering "GameMenu: video [89][0-9] videos/aufstieg/Aufstieg_0[0-9].wmv" 1
grep "GameMenu: video" "$log" | tail -n1
DISPLAY=$display xdotool mousemove --window "$(window)" 512 300
shot 01_video video
# The video over, the chart is back.
sleep 8
shot 02_chart chart
close_game_window "$work"
echo "rank video test: screenshots in $work, exit status 0"
