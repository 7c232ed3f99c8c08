#!/usr/bin/env bash
# A new game in the game's real window on a virtual X display, used with the mouse and keys as a
# person would: "New game", "Set sail", the questions answered; the game opens on the sea map
# around the player's convoy with the towns near it; the mouse at the window's right edge scrolls
# the map; F1 held shows the help and its release takes it away again. A screenshot at each step
# is checked.
#   ingame_window_test.sh <Tidemark2> <data folder> <work folder>
# Exit 77 (skipped) only when Xvfb, xwd or xdotool is not installed.
set -euo pipefail
exe=$1 data=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
support=$here/../../../support
. "$support/xvfb.sh"
start_game "$exe" "$data" "$work"

shot() {  # name, step
  DISPLAY=$display xwd -silent -name "Tidemark 2" -out "$work/$1.xwd"
  python3 "$here/check_ingame_shot.py" "$work/$1.xwd" "$work/$1.png" "$log" "$2"
}
window() { DISPLAY=$display xdotool search --name "Tidemark 2" | head -n1; }
click() {
  DISPLAY=$display xdotool search --name "Tidemark 2" windowfocus --sync >/dev/null
  DISPLAY=$display xdotool mousemove --window "$(window)" "$1" "$2" sleep 0.3 click 1
}

new_game_on_sea_map
DISPLAY=$display xdotool mousemove --window "$(window)" 512 400
sleep 2
shot 01_sea_map map
# The right edge: the map scrolls from the second frame in the zone on.
before=$(grep -c "SeaMap: scrolled" "$log") || before=0
DISPLAY=$display xdotool mousemove --window "$(window)" 1020 400 sleep 0.2 mousemove --window "$(window)" 1021 400
wait_for_lines "SeaMap: scrolled" 1 $((before + 1))
sleep 1
DISPLAY=$display xdotool mousemove --window "$(window)" 512 400
sleep 1
shot 02_scrolled map
python3 "$here/../menu/compare_shots.py" "$work/01_sea_map.xwd" "$work/02_scrolled.xwd" --differ 0 26 1024 742
# F1 held: the help; released: gone.
DISPLAY=$display xdotool search --name "Tidemark 2" windowfocus --sync keydown F1
wait_for_lines "GameMenu: help shown" 2
shot 03_help help
DISPLAY=$display xdotool search --name "Tidemark 2" windowfocus --sync keyup F1
sleep 2
shot 04_help_gone nohelp
close_game_window "$work"
echo "in-game window test: passed"
