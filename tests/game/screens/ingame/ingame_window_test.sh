#!/usr/bin/env bash
# A new game in the game's real window on a virtual X display, used with the mouse and keys as a
# person would: "New game", "Set sail", the questions answered; the game opens in the view of the
# start town, where the player's convoy lies, and the leave-town key (Backspace) shows the sea map
# around the convoy with the towns near it; the mouse at the window's right edge scrolls
# the map; F1 held shows the help and its release takes it away again; the player presses the
# convoy count of the town where his convoy lies, which selects it, orders it to another town with
# a right click on that town, and with the clock run fast the convoy sails there. A screenshot at
# each step is checked.
#   ingame_window_test.sh <Tidemark2> <data folder> <work folder>
# Exit 77 (skipped) only when Xvfb, xwd or xdotool is not installed.
set -euo pipefail
exe=$1 data=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
support=$here/../../../support
. "$support/xvfb.sh"
start_game "$exe" "$data" "$work"

shot() { check_shot "$here/check_ingame_shot.py" "$1" "$log" "$2"; }  # name, step

new_game_on_sea_map
DISPLAY=$display xdotool mousemove --window "$(window)" 512 400
sleep 2
shot 01_sea_map map
# The towns in view as the map says once a second: "SeaMap: town KEY logo X Y W H anchor X Y W H".
towns() {  # those wholly in the window
  grep "SeaMap: town " "$log" | tail -n 40 | awk '$5 >= 0 && $6 >= 40 && $5 + $7 <= 1024 && $6 + $8 <= 768'
}
home=$(towns | awk '$12 > 0 { line = $0 } END { print line }')
[ -n "$home" ] || { echo "window test: no town shows the player's convoy count"; towns; exit 1; }
read -r hkey ax ay aw ah <<<"$(echo "$home" | awk '{ print $3, $10, $11, $12, $13 }')"
# The anchor: the convoy lying there is selected (again after a question that came meanwhile).
click_until_log "GameScreen: convoys of town $hkey pressed" 0 $((ax + aw / 2)) $((ay + ah / 2))
wait_for_lines "SeaMap: convoy .* in town $hkey" 1
convoy=$(grep "SeaMap: convoy .* in town $hkey" "$log" | tail -n1 | awk '{ print $3 }')
shot 05_selected map
# Another town in view, as far from the home town as the view allows: a right click on its logo.
read -r hx hy <<<"$(echo "$home" | awk '{ print $5, $6 }')"
target=$(towns | awk -v k="$hkey" -v hx="$hx" -v hy="$hy" \
  '$3 != k { d = ($5 - hx) ^ 2 + ($6 - hy) ^ 2; if (d > best) { best = d; line = $0 } } END { print line }')
[ -n "$target" ] || { echo "window test: no second town in view"; towns; exit 1; }
read -r tkey lx ly lw lh <<<"$(echo "$target" | awk '{ print $3, $5, $6, $7, $8 }')"
click_until_log "GameScreen: convoy $convoy sent to town $tkey" 1 $((lx + lw / 2)) $((ly + lh / 2)) 3
DISPLAY=$display xdotool mousemove --window "$(window)" 512 400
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
until_log "GameMenu: help shown" 2 key_down F1
shot 03_help help
until_log "GameMenu: help hidden" 2 key_up F1
shot 04_help_gone nohelp
# The convoy is at sea and moves from shot to shot; with the clock run fast while Space is held
# it lies in the other town in the end.
wait_answering "SeaMap: convoy $convoy at .* at sea" 0
# Shift centres the map on the selected convoy (the edge has scrolled the map away from it).
key_until_log "SeaMap: centred on " 0 shift
# The convoy's marker in the window, as the map says once a second: each picture is taken once it
# has moved on from where it stood at the one before.
marker() { grep "SeaMap: convoy $convoy at " "$log" | tail -n1 | awk '{ print $8 "," $9 }'; }
moved_from() {
  if questions_waiting; then answer_questions 1; fi
  [ "$(marker)" != "$1" ]
}
wait_for_lines "SeaMap: convoy $convoy at " 0 $(($(lines "SeaMap: convoy $convoy at ") + 1))
positions=()
for n in 1 2 3; do
  [ "$n" -eq 1 ] || wait_until "the convoy does not sail from ${positions[-1]}" moved_from "${positions[-1]}"
  shot "0$((n + 5))_sailing_$n" map
  positions+=("$(marker)")
done
echo "window test: convoy $convoy in the window at ${positions[*]}"
# Around the convoy's marker the pictures differ.
read -r wx wy <<<"$(grep "SeaMap: convoy $convoy at " "$log" | tail -n1 | awk '{ print $8, $9 }')"
bx=$((wx - 100 < 0 ? 0 : (wx + 100 > 1024 ? 824 : wx - 100)))
by=$((wy - 100 < 26 ? 26 : (wy + 100 > 768 ? 568 : wy - 100)))
python3 "$here/../menu/compare_shots.py" "$work/06_sailing_1.xwd" "$work/08_sailing_3.xwd" --differ $bx $by 200 200
until_log "MainGame: fast forward on" 0 key_down space
wait_answering "SeaMap: convoy $convoy at .* in town $tkey" 1
key_up space
shot 09_arrived map
close_game_window "$work"
echo "in-game window test: passed"
