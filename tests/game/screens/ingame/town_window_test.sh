#!/usr/bin/env bash
# A new game in the game's real window on a virtual X display, used with the mouse as a person
# would: on the sea map the player clicks the seal of the town where his convoy lies; the town
# view shows that town; the arrow keys scroll it to a house; a click on the house opens its
# window over the control interface, whose page says it is not there yet. A screenshot at each step is checked.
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
# The town with the player's convoy ("SeaMap: town KEY logo X Y W H anchor X Y W H"), wholly in view.
home=$(grep "SeaMap: town " "$log" | tail -n 40 |
  awk '$5 >= 0 && $6 >= 26 && $5 + $7 <= 1024 && $6 + $8 <= 640 && $12 > 0 { line = $0 } END { print line }')
[ -n "$home" ] || { echo "window test: no town shows the player's convoy"; exit 1; }
read -r hkey lx ly lw lh <<<"$(echo "$home" | awk '{ print $3, $5, $6, $7, $8 }')"
for _ in 1 2 3; do
  answer_questions 1
  click $((lx + lw / 2)) $((ly + lh / 2))
  sleep 2
  grep -q "TownMode: town $hkey shown" "$log" && break
done
wait_for_lines "TownMode: town $hkey shown" 3
wait_for_lines "TownMode: nearest house at " 0
answer_questions 1
DISPLAY=$display xdotool mousemove --window "$(window)" 512 300
sleep 3
shot 01_town town
python3 "$here/../menu/compare_shots.py" "$work/00_sea_map.xwd" "$work/01_town.xwd" --differ 0 26 1024 600
# The arrow keys scroll the view toward the nearest house until the mouse finds it there; the
# view draws slowly, so the test waits for the frames rather than counting them.
if ! grep -q "TownMode: house at " "$log"; then
  read -r nx ny <<<"$(grep "TownMode: nearest house at " "$log" | tail -n1 | awk '{ print $5, $6 }')"
  keys=()
  [ "$ny" -lt 120 ] && keys+=(Up)
  [ "$ny" -gt 560 ] && keys+=(Down)
  [ "$nx" -lt 120 ] && keys+=(Left)
  [ "$nx" -gt 900 ] && keys+=(Right)
  echo "window test: nearest house at $nx $ny, keys ${keys[*]}"
  DISPLAY=$display xdotool search --name "Tidemark 2" windowfocus --sync keydown "${keys[@]}"
  wait_for_lines "TownMode: house at " 0
  DISPLAY=$display xdotool search --name "Tidemark 2" windowfocus --sync keyup "${keys[@]}"
  sleep 8
  shot 02_scrolled town
  python3 "$here/../menu/compare_shots.py" "$work/01_town.xwd" "$work/02_scrolled.xwd" --differ 0 26 1024 600
fi
read -r hx hy <<<"$(grep "TownMode: house at " "$log" | tail -n1 | awk '{ print $4, $5 }')"
echo "window test: town $hkey, house at $hx $hy"
# The click on the house opens its window; the view draws slowly, so the test waits for the frames.
for _ in 1 2 3; do
  answer_questions 1
  click "$hx" "$hy"
  sleep 3
  grep -q "GameMenu: residence window .* open" "$log" && break
done
wait_for_lines "GameScreen: building of kind 1[6-9] clicked\|GameScreen: building of kind 2[01] clicked" 0
wait_for_lines "GameMenu: residence window .* open" 3
DISPLAY=$display xdotool mousemove --window "$(window)" 512 300
sleep 3
shot 03_house_window window
python3 "$here/../menu/compare_shots.py" "$work/01_town.xwd" "$work/03_house_window.xwd" --differ 0 640 700 128
close_game_window "$work"
echo "town window test: passed"
