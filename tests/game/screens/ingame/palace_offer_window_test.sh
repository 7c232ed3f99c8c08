#!/usr/bin/env bash
# The palace's offer marker in the game's real window on a virtual X display, used with the mouse
# and keys as a person would. The game runs with the governor offer's switch: once the sea map
# stands, the governor of a town where a convoy of the player's lies offers him an errand. A click
# on that town's seal enters it: the marker (a rolled letter with its seal) stands over the palace,
# scrolled into view with the arrow keys. The palace key ("g") opens the palace; the governor's
# talk goes on to his offer, which the player accepts; once the palace is closed the marker is
# gone. A screenshot of each step is checked.
#   palace_offer_window_test.sh <Tidemark2> <data folder> <work folder>
# Exit 77 (skipped) only when Xvfb, xwd or xdotool is not installed.
set -euo pipefail
exe=$1 data=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
support=$here/../../../support
. "$support/xvfb.sh"
start_game "$exe" "$data" "$work" "/novideo --test-scene=governor-offer"

shot() { check_shot "$here/check_rooms_shot.py" "$@"; }  # name, step and its values

marker() { grep "TownMode: palace offer marker " "$log" | tail -n1 | sed 's/.*palace offer marker //'; }
marker_gone() { [ "$(marker)" = none ]; }
tap() { key_down "$@"; sleep 0.4; key_up "$@"; }
# The arrow keys scroll the town until the marker stands wholly in the middle of the view.
scroll_to_marker() {
  local x y w h
  for _ in $(seq 40); do
    read -r _ x y w h <<<"$(marker)"
    keys=()
    [ "$y" -lt 150 ] && keys+=(Up)
    [ $((y + h)) -gt 540 ] && keys+=(Down)
    [ "$x" -lt 250 ] && keys+=(Left)
    [ $((x + w)) -gt 780 ] && keys+=(Right)
    [ "${#keys[@]}" -eq 0 ] && return 0
    try_until_log "TownMode: palace offer marker at" 3 tap "${keys[@]}" || true
  done
  echo "palace offer test: the marker is not in view: $(marker)"
  exit 1
}

new_game_on_sea_map
wait_answering "Test hook: the governor of town [0-9]* offers mission [0-9]*, he has an offer" 1
echo "palace offer test: $(grep "Test hook: the governor" "$log" | tail -n1)"
town=$(grep "Test hook: the governor" "$log" | tail -n1 | sed 's/.* of town \([0-9]*\) .*/\1/')
wait_for_lines "SeaMap: town $town logo" 2
read -r lx ly lw lh <<<"$(grep "SeaMap: town $town logo" "$log" | tail -n1 | awk '{ print $5, $6, $7, $8 }')"
click_until_log "TownMode: town $town shown" 3 $((lx + lw / 2)) $((ly + lh / 2))
hkey=$town
settle_questions
DISPLAY=$display xdotool mousemove --window "$(window)" 512 100
wait_for_lines "TownMode: palace offer marker at " 0
scroll_to_marker
sleep 3
read -r _ mx my mw mh <<<"$(marker)"
echo "palace offer test: the marker at $mx $my $mw $mh"
# The letter shows up to 64 pixels below the box the view gives for it: the checks look at the
# box and the 64 pixels below it.
mh=$((mh + 64))
shot 01_marker marker "$mx" "$my" "$mw" "$mh"

# The palace: the governor's talk (his tab is the first) goes on to the errand's offer (state 9).
key_until_log "GameMenu: palace of town $hkey opened with [1-9]" 2 g
read -r governor _ <<<"$(tabs | awk -F', ' '{ print $1 }')"
wait_for_lines "GameMenu: character page of $governor kind 1 state 1 " 1
talk_on_to "$governor" '9\|16'
offer=$(page_of "$governor")
echo "palace offer test: $offer"
echo "$offer" | grep -q " state 9 " || { echo "palace offer test: the governor made no offer"; exit 1; }
# shellcheck disable=SC2046
shot 02_offer page $(button "$offer" 0)
answer "$governor" 0    # accepted
taken=$(page_of "$governor")
echo "palace offer test: $taken"
echo "$taken" | grep -q " state 10 " || { echo "palace offer test: the offer was not taken"; exit 1; }
[ "$(marker)" != none ] || { echo "palace offer test: the marker went before the talk ended"; exit 1; }
key_once_until_log "GameMenu: room 6 closed" 2 Escape

# The talk over, the marker is gone from above the palace.
wait_until "the palace's offer marker is not gone" marker_gone
sleep 3
check_still_shot 6 "$here/check_rooms_shot.py" 03_gone nomarker "$mx" "$my" "$mw" "$mh" "$work/01_marker.xwd"
close_game_window "$work"
echo "palace offer window test: passed"
