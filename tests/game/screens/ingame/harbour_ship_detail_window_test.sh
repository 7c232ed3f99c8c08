#!/usr/bin/env bash
# A new game in the game's real window on a virtual X display, used with the mouse and keys as a
# person would: the start town's harbour ship at the high ship detail, then the ship detail
# lowered to normal and to low by the mouse on the graphics options page of the in-game menu.
# The harbour's ships take each level at once: at normal the bow's decks, the mast tops and the
# stern lantern go, at low also the waterline, the gun ports and the bowsprit. Each level's
# screenshot of the ship is checked: the low ship shows fewer of the dark fittings along its hull
# than the others, and each level's ship differs from the one before.
#   harbour_ship_detail_window_test.sh <Tidemark2> <data folder> <work folder>
# Exit 77 (skipped) only when Xvfb, xwd or xdotool is not installed.
set -euo pipefail
exe=$1 data=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
support=$here/../../../support
. "$support/xvfb.sh"
start_game "$exe" "$data" "$work"

# The last "<text> at X Y ..." line's numbers.
at() { grep "$1 at " "$log" | tail -n1 | sed "s/.*$1 at //"; }
keys_toward() {  # x y left top right bottom
  keys=()
  [ "$2" -lt "$4" ] && keys+=(Up)
  [ "$2" -gt "$6" ] && keys+=(Down)
  [ "$1" -lt "$3" ] && keys+=(Left)
  [ "$1" -gt "$5" ] && keys+=(Right)
  [ "${#keys[@]}" -gt 0 ] || keys=()
}
tap() { key_down "$@"; sleep 0.4; key_up "$@"; }
rest_mouse() { DISPLAY=$display xdotool mousemove --window "$(window)" 512 700; }
# The ship's box, some pixels wider for its rocking on the waves.
ship_shot() {  # name [--differs other.xwd]
  local hx hy hw hh
  read -r hx hy hw hh _ <<<"$(at "TownMode: harbour ship")"
  box=("$((hx - 8))" "$((hy - 8))" "$((hw + 16))" "$((hh + 16))")
  check_shot "$here/check_ship_detail_shot.py" "$1" "${box[@]}" "${@:2}" | tee "$work/$1.counts"
}
dark() { sed -n 's/^fittings: \([0-9]*\) dark.*/\1/p' "$work/$1.counts"; }
# The graphics page of the in-game menu: the ship detail's left arrow once, OK, and back.
lower_ship_detail() {  # the round (1, 2), the ship level after the click
  local round=$1
  open_in_game_menu
  wait_for_page 2 "$round"
  sign 159   # Options
  wait_for_page 7 $((2 * round - 1))
  sign 35    # Graphics
  wait_for_page 9 "$round"
  click 300 250   # the ship detail's left arrow
  wait_for_lines "VantorraManager: detail water [0-9] ship $2 town [0-9]" 0
  sign 97    # OK
  wait_for_page 7 $((2 * round))
  for _ in $(seq 10); do
    has_lines "GameMenu: in-game menu closed" "$round" && break
    key Escape
    sleep 2
  done
  wait_for_lines "GameMenu: in-game menu closed" 0 "$round"
  # An Escape the busy game took late opens the menu again: it is closed once more.
  local opened
  opened=$(lines "GameMenu: in-game menu opened")
  if [ "$opened" -gt "$(lines "GameMenu: in-game menu closed")" ]; then
    key Escape
    wait_for_lines "GameMenu: in-game menu closed" 0 "$opened"
  fi
  settle_questions
  rest_mouse
  sleep 6
}

new_game
wait_for_lines "GameScreen: view mode 2 after 0" 0
answer_start_questions
settle_questions
rest_mouse
# The harbour ship scrolled into the middle of the view.
wait_for_lines "TownMode: harbour ship at " 0
for _ in $(seq 40); do
  read -r hx hy hw hh _ <<<"$(at "TownMode: harbour ship")"
  keys_toward $((hx + hw / 2)) $((hy + hh / 2)) 250 200 770 540
  [ "${#keys[@]}" -eq 0 ] && break
  try_until_log "TownMode: harbour ship" 3 tap "${keys[@]}" || true
done
sleep 6
ship_shot 01_ship_high
lower_ship_detail 1 1
ship_shot 02_ship_normal --differs "$work/01_ship_high.xwd"
lower_ship_detail 2 0
ship_shot 03_ship_low --differs "$work/02_ship_normal.xwd"
high=$(dark 01_ship_high) normal=$(dark 02_ship_normal) low=$(dark 03_ship_low)
echo "window test: dark fittings high $high, normal $normal, low $low"
[ "$low" -lt "$normal" ] && [ "$low" -lt "$high" ] ||
  { echo "window test: the low ship detail keeps its dark fittings"; exit 1; }
close_game_window "$work"
echo "harbour ship detail window test: passed"
