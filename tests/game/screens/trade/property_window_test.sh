#!/usr/bin/env bash
# The player's property in the game's real window on a virtual X display, used with the mouse and
# keys as a person would. A new game opens in the town where the player has his warehouse; the
# warehouse key (L) opens its window; the stock page shows what the office holds; on the buying
# page the player lets the office buy a good on its own, up to a number of barrels while the
# price is at most the one he types. The clock runs fast for some days; the game is quit from the
# in-game menu, which saves: the save (read by savedump) holds the office's purchase setting and
# more barrels of the good than the office held before. A screenshot of each step is checked.
#   property_window_test.sh <Tidemark2> <data folder> <work folder> <savedump>
# Exit 77 (skipped) only when Xvfb, xwd or xdotool is not installed.
set -euo pipefail
exe=$1 data=$2 work=$3 savedump=$4
here=$(cd "$(dirname "$0")" && pwd)
support=$here/../../../support
. "$support/xvfb.sh"
start_game "$exe" "$data" "$work"

shot() {  # name x y w h [--rows N]
  answer_questions 1
  grab "$1"
  python3 "$here/check_property_shot.py" "$work/$1.xwd" "$work/$1.png" "${@:2}"
}
# Where the log says a drawable stands: "<text> at X Y W H".
place() { grep "$1 at " "$log" | tail -n1 | sed 's/.* at \([-0-9]*\) \([-0-9]*\) \([-0-9]*\) \([-0-9]*\)$/\1 \2 \3 \4/'; }
# A question that comes meanwhile stands over the windows: it is answered first (with the test's
# click), as the player would.
click_tab() {  # key
  local tx ty tw th
  answer_questions 1
  read -r tx ty tw th <<<"$(place "GameMenu: warehouse tab $1")"
  click_until_log "GameMenu: warehouse page $1 of office" 1 $((tx + tw / 2)) $((ty + th / 2))
}
# A number typed into an edit box: a click into it, its old text cleared, the digits typed.
type_into() {  # x y digits
  answer_questions 1
  click "$1" "$2"
  sleep 0.5
  key End
  for _ in 1 2 3 4 5 6; do key BackSpace; done
  DISPLAY=$display xdotool search --name "Tidemark 2" windowfocus --sync type --delay 150 "$3"
  sleep 0.5
}

# The warehouse window, opened with its key; sets $office and its place $wx $wy $ww $wh.
open_warehouse() {
  key_until_log "GameMenu: warehouse page 21851 of office" 1 l
  office=$(grep "GameMenu: warehouse page 21851 of office" "$log" | tail -n1 | awk '{ print $7 }')
  read -r wx wy ww wh <<<"$(place "GameMenu: warehouse page 21851 of office $office")"
}

new_game
wait_for_lines "GameScreen: view mode 2 after 0" 0
answer_start_questions
settle_questions
DISPLAY=$display xdotool mousemove --window "$(window)" 512 200
sleep 2

# The town information: the name on the town information bar opens it.
click_until_log "GameMenu: town information of town" 1 805 57
read -r ix iy iw ih <<<"$(place "GameMenu: town information of town [0-9]*")"
DISPLAY=$display xdotool mousemove --window "$(window)" 20 700
sleep 2
shot 01_town_information "$ix" "$iy" "$iw" "$ih" --rows 8
click_until_log "GameMenu: town information closed" 1 $((ix + 300)) $((iy + 425))
# The inhabitants: the head beside the inhabitants on the bar.
click_until_log "GameMenu: inhabitants window of town" 1 972 57
read -r ix iy iw ih <<<"$(place "GameMenu: inhabitants window of town [0-9]*")"
DISPLAY=$display xdotool mousemove --window "$(window)" 20 700
sleep 2
shot 02_inhabitants "$ix" "$iy" "$iw" "$ih" --rows 10
click_until_log "GameMenu: inhabitants window closed" 1 $((ix + 300)) $((iy + 375))

# The warehouse: its overview first, then the stock page with a row for each good.
open_warehouse
echo "property test: warehouse of office $office at $wx $wy $ww $wh"
DISPLAY=$display xdotool mousemove --window "$(window)" 512 100
sleep 2
shot 03_warehouse "$wx" "$wy" "$ww" "$wh"
click_tab 39321
DISPLAY=$display xdotool mousemove --window "$(window)" 512 100
sleep 2
read -r wx wy ww wh <<<"$(place "GameMenu: warehouse page 39321 of office $office")"
shot 04_stock "$wx" "$wy" "$ww" "$wh" --rows 10

# The buying page: good 0 on, up to 40 barrels at a price of at most 500.
click_tab 39185
read -r px py pw ph <<<"$(place "GameMenu: warehouse page 39185 of office $office")"
DISPLAY=$display xdotool mousemove --window "$(window)" 512 100
sleep 2
shot 05_buying "$px" "$py" "$pw" "$ph"
click_until_log "Warehouse: good 0 bought on" 1 $((px + 77)) $((py + 50))
type_into $((px + 189)) $((py + 51)) 40
wait_for_lines "Warehouse: good 0 buying limits 40 barrels" 1
type_into $((px + 331)) $((py + 51)) 500
wait_for_lines "Warehouse: good 0 buying limits 40 barrels, 500 gold" 1
# A click on the page's paper takes the focus from the box.
click $((px + 400)) $((py + 300))
DISPLAY=$display xdotool mousemove --window "$(window)" 512 100
sleep 2
shot 06_buying_set "$px" "$py" "$pw" "$ph"
held=$(grep "Warehouse: good 0 held " "$log" | tail -n1 | awk '{ print $5 }')
echo "property test: the office holds ${held:-?} barrels of good 0"
key_once_until_log "GameMenu: warehouse window closed" 1 Escape

# Some days pass with the clock run fast; the office buys on its own at each town day.
DISPLAY=$display xdotool mousemove --window "$(window)" 512 200
pass_days 3 || { echo "property test: the days did not pass"; exit 1; }
answer_questions 1

# Quit from the in-game menu, which saves; the save holds the office's purchase and its stock.
open_in_game_menu
wait_for_page 2
quit_to_start_menu
save=$(ls "$home/data/Orvane Entertainment/Tidemark 2/Save/"*.tm2 | head -n1)
"$savedump" --data "$data" "$save" >"$work/save.txt" || { cat "$work/save.txt"; exit 1; }
line=$(grep "^office $office " "$work/save.txt") || { echo "property test: no office $office in the save"; cat "$work/save.txt"; exit 1; }
echo "property test: $line"
buys=$(echo "$line" | sed 's/.*buys \([0-9]*\),.*/\1/')
barrels=$(echo "$line" | sed 's/.*barrels //' | awk '{ print $1 }')
[ $((buys & 1)) -eq 1 ] || { echo "property test: the office does not buy good 0 in the save"; exit 1; }
[ "$barrels" -gt "${held:-0}" ] || { echo "property test: the office holds $barrels barrels of good 0, not more than ${held:-0}"; exit 1; }
close_game_window "$work"
echo "property window test: passed"
