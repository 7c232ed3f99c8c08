#!/usr/bin/env bash
# A new game in the game's real window on a virtual X display, used with the mouse as a person
# would: on the sea map the player clicks the seal of the town where his convoy lies; the town
# view shows that town with the town information bar under the top bar; the arrow keys scroll it
# to a house; a click on the house opens its window over the control interface, whose page says
# it is not there yet; Escape closes it; the arrow keys scroll to the market hall, where the
# town view's picking finds it, and a click on it opens the market's room. A screenshot at each
# step is checked.
#   town_window_test.sh <Tidemark2> <data folder> <work folder>
# Exit 77 (skipped) only when Xvfb, xwd or xdotool is not installed.
set -euo pipefail
exe=$1 data=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
support=$here/../../../support
. "$support/xvfb.sh"
start_game "$exe" "$data" "$work"

shot() { check_shot "$here/check_town_shot.py" "$1" "$2"; }  # name, step
new_game_on_sea_map
DISPLAY=$display xdotool mousemove --window "$(window)" 512 400
sleep 2
DISPLAY=$display xwd -silent -name "Tidemark 2" -out "$work/00_sea_map.xwd"
enter_convoys_town || { echo "window test: no town shows the player's convoy"; exit 1; }
wait_for_lines "TopMenuBar: town information shown" 0
wait_for_lines "TownMode: nearest house at " 0
answer_questions 1
DISPLAY=$display xdotool mousemove --window "$(window)" 512 300
sleep 3
shot 01_town town
python3 "$here/../menu/compare_shots.py" "$work/00_sea_map.xwd" "$work/01_town.xwd" --differ 0 26 1024 600
# The arrow keys scroll the view toward the nearest house until the mouse finds it there; the
# view draws slowly, so the test waits for the frames rather than counting them.
if ! grep -q "TownMode: house at " "$log"; then
  # The line names the box of the display where the mouse looks for a house.
  nearest=$(grep "TownMode: nearest house at " "$log" | tail -n1)
  box=$(box_of "$nearest") || exit 1
  read -r nx ny bl bt br bb <<<"$(echo "$nearest" | awk '{ print $5, $6 }') $box"
  keys_toward "$nx" "$ny" "$bl" "$bt" "$br" "$bb"
  echo "window test: nearest house at $nx $ny, keys ${keys[*]}"
  until_log "TownMode: house at " 0 key_down "${keys[@]}"
  key_up "${keys[@]}"
  sleep 8
  shot 02_scrolled town
  python3 "$here/../menu/compare_shots.py" "$work/01_town.xwd" "$work/02_scrolled.xwd" --differ 0 26 1024 600
fi
read -r hx hy <<<"$(grep "TownMode: house at " "$log" | tail -n1 | awk '{ print $4, $5 }')"
echo "window test: town $hkey, house at $hx $hy"
# The click on the house opens its window; the view draws slowly, so the test waits for the frames.
click_until_log "GameMenu: residence window .* open" 3 "$hx" "$hy"
wait_for_lines "GameScreen: building of kind 1[6-9] clicked\|GameScreen: building of kind 2[01] clicked" 0
DISPLAY=$display xdotool mousemove --window "$(window)" 512 300
sleep 3
shot 03_house_window window
python3 "$here/../menu/compare_shots.py" "$work/01_town.xwd" "$work/03_house_window.xwd" --differ 0 640 700 128
# Escape closes the house's window; the arrow keys then scroll the view to the market hall.
key_once_until_log "GameMenu: residence window .* closed" 0 Escape
scroll_to_market_hall
echo "window test: market hall at $mx $my"
sleep 3
shot 04_market_hall town
click_until_log "GameMenu: market of town $hkey " 0 "$mx" "$my"
wait_for_lines "GameScreen: building of kind 25 clicked" 0
wait_for_lines "GameMenu: market of town $hkey opened with [1-9]" 3
DISPLAY=$display xdotool mousemove --window "$(window)" 512 60
sleep 3
DISPLAY=$display xwd -silent -name "Tidemark 2" -out "$work/05_market.xwd"
python3 "$here/check_rooms_shot.py" "$work/05_market.xwd" "$work/05_market.png" room
python3 "$here/../menu/compare_shots.py" "$work/04_market_hall.xwd" "$work/05_market.xwd" --differ 112 100 800 520
close_game_window "$work"
echo "town window test: passed"
