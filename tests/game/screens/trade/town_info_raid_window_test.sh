#!/usr/bin/env bash
# The town information in the game's real window on a virtual X display after a buccaneer's raid:
# a new game opens in the town of the player's convoy, where the test switch lets a raid destroy
# the town's stock; the town's name on the town information bar opens the town information, whose
# event row shows the raid's icon first and no "no events" text, and the mouse on the icon shows
# the raid's text as its tool tip. The screenshots are checked where the icon and its tip stand.
#   town_info_raid_window_test.sh <Tidemark2> <data folder> <work folder>
# Exit 77 (skipped) only when Xvfb, xwd or xdotool is not installed.
set -euo pipefail
exe=$1 data=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
support=$here/../../../support
. "$support/xvfb.sh"
start_game "$exe" "$data" "$work" "/novideo --test-scene=raid"
fail() { echo "town information raid test: $*"; exit 1; }
place() { grep "$1 at " "$log" | tail -n1 | sed 's/.* at \([-0-9]*\) \([-0-9]*\) \([-0-9]*\) \([-0-9]*\)$/\1 \2 \3 \4/'; }

new_game
wait_for_lines "GameScreen: view mode 2 after 0" 0
answer_start_questions
wait_for_lines "Test hook: town [0-9]* raided, alert state 3" 0
settle_questions
DISPLAY=$display xdotool mousemove --window "$(window)" 512 200
sleep 2

# The town information: the name on the town information bar opens it.
click_until_log "GameMenu: town information of town" 1 805 57
read -r ix iy iw ih <<<"$(place "GameMenu: town information of town [0-9]*")"
icons=$(grep "TownInfo: event icons" "$log" | tail -n1)
echo "town information raid test: $icons"
read -r ex ey ew eh <<<"$(echo "$icons" | grep -o ' 0@[0-9]*,[0-9]*,[0-9]*,[0-9]*' | sed 's/ 0@//; s/,/ /g')"
[ -n "${eh:-}" ] || fail "the raid's icon is not the first of the event row: $icons"
[ "$ex" -ge "$ix" ] && [ "$ey" -ge "$iy" ] && [ $((ex + ew)) -le $((ix + iw)) ] && [ $((ey + eh)) -le $((iy + ih)) ] ||
  fail "the raid's icon at $ex $ey stands outside the town information at $ix $iy $iw $ih"
DISPLAY=$display xdotool mousemove --window "$(window)" 20 700
sleep 2
answer_questions 1
check_shot "$here/check_town_info_shot.py" 01_raid_icon "$ex" "$ey" "$ew" "$eh"
check_shot "$here/check_property_shot.py" 02_town_information "$ix" "$iy" "$iw" "$ih"
# The mouse on the icon: its tool tip tells what the raid did.
tip="Tooltip: 'Raiders destroyed goods in the town's stores' at"
for _ in 1 2 3; do
  DISPLAY=$display xdotool mousemove --window "$(window)" $((ex + ew / 2 + 1)) $((ey + eh / 2 + 1)) sleep 0.2 \
    mousemove --window "$(window)" $((ex + ew / 2)) $((ey + eh / 2))
  for _ in $(seq 50); do has_lines "$tip" 1 && break; sleep 0.1; done
  has_lines "$tip" 1 && break
  DISPLAY=$display xdotool mousemove --window "$(window)" 20 700
  sleep 1
done
has_lines "$tip" 1 || fail "the raid's icon shows no tool tip of the raid: $(grep "Tooltip:" "$log" | tail -n2)"
read -r tx ty tw th <<<"$(grep "$tip" "$log" | tail -n1 | sed 's/.* at \([-0-9]*\) \([-0-9]*\) \([-0-9]*\) \([-0-9]*\).*/\1 \2 \3 \4/')"
check_shot "$here/../../../app/check_tooltip_shot.py" 03_raid_tip "$work/01_raid_icon.xwd" "$tx" "$ty" "$tw" "$th"
click_until_log "GameMenu: town information closed" 1 $((ix + 300)) $((iy + 425))
close_game_window "$work"
echo "town information raid window test: passed"
