#!/usr/bin/env bash
# A new game in the game's real window on a virtual X display, used with the mouse and keys as a
# person would: the start town shows its paved square, the work at its palace, its pub and its
# market, its streets and its landmark; its harbour shows the player's convoy as a 3D ship on the
# water at its berth, flying his flag. A screenshot at each step is checked.
#   town_show_window_test.sh <Tidemark2> <data folder> <work folder>
# Exit 77 (skipped) only when Xvfb, xwd or xdotool is not installed.
set -euo pipefail
exe=$1 data=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
support=$here/../../../support
. "$support/xvfb.sh"
start_game "$exe" "$data" "$work"

shot() { check_shot "$here/check_town_show_shot.py" "$@"; }  # name step [x y w h]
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
# Scrolls until the last "TownMode: nearest <what> at X Y" lies in the box.
scroll_to() {  # what left top right bottom
  local x y
  for _ in $(seq 40); do
    read -r x y <<<"$(at "TownMode: nearest $1")"
    keys_toward "$x" "$y" "$2" "$3" "$4" "$5"
    [ "${#keys[@]}" -eq 0 ] && return 0
    try_until_log "TownMode: nearest $1" 3 tap "${keys[@]}" || true
  done
  echo "window test: the $1 is not in view: $(at "TownMode: nearest $1")"
  return 1
}

new_game
wait_for_lines "GameScreen: view mode 2 after 0" 0
wait_for_lines "TownView: work at the palace at map " 0
wait_for_lines "TownView: work at the pub at map " 0
wait_for_lines "TownView: work at the market at map " 0
settle_questions
DISPLAY=$display xdotool mousemove --window "$(window)" 512 100
# The square and the work at the market: scrolled into the middle of the view.
wait_for_lines "TownMode: nearest square tile at " 0
scroll_to "square tile" 300 200 720 520
sleep 4
read -r sx sy <<<"$(at "TownMode: nearest square tile")"
shot 01_square square "$sx" "$sy"
shot 01_square work 0 40 1024 600
# The streets the town has laid: the one nearest the middle, its middle scrolled into view.
wait_for_lines "TownMode: street from " 0
for _ in $(seq 40); do
  read -r ax ay _ bx by <<<"$(grep "TownMode: street from " "$log" | tail -n1 | sed 's/.*street from //')"
  keys_toward $(((ax + bx) / 2)) $(((ay + by) / 2)) 250 200 770 520
  [ "${#keys[@]}" -eq 0 ] && break
  try_until_log "TownMode: street from " 3 tap "${keys[@]}" || true
done
sleep 4
read -r ax ay _ bx by <<<"$(grep "TownMode: street from " "$log" | tail -n1 | sed 's/.*street from //')"
shot 02_street street "$ax" "$ay" "$bx" "$by"
# The landmark.
scroll_to landmark 300 250 720 560
sleep 4
read -r lx ly <<<"$(at "TownMode: nearest landmark")"
shot 03_landmark landmark "$lx" "$ly"
# The harbour: the player's convoy as a 3D ship at its berth, flying his flag.
wait_for_lines "TownMode: harbour ship at " 0
for _ in $(seq 40); do
  read -r hx hy hw hh _ <<<"$(at "TownMode: harbour ship")"
  keys_toward $((hx + hw / 2)) $((hy + hh / 2)) 250 200 770 540
  [ "${#keys[@]}" -eq 0 ] && break
  try_until_log "TownMode: harbour ship" 3 tap "${keys[@]}" || true
done
sleep 4
read -r hx hy hw hh _ flag _ condition <<<"$(at "TownMode: harbour ship")"
echo "window test: harbour ship at $hx $hy $hw $hh, flag $flag, condition $condition"
[ "$flag" = 5 ] || { echo "window test: the player's convoy shows flag $flag"; exit 1; }
shot 04_harbour ship "$hx" "$hy" "$hw" "$hh" "$condition"
close_game_window "$work"
echo "town show window test: passed"
