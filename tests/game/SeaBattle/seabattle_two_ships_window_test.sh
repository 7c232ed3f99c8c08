#!/usr/bin/env bash
# A sea battle with two ships of the player's in the game's real window on a virtual X display:
# the test switch stages only the pirate's attack on a war convoy of two ships. Once the battle
# runs the player steers the first ship with the right button, then takes the second, waiting
# one in hand through its entry on the battle's ships page and steers that one: it leaves its
# waiting place and sails where the player points, and the battle map's frame follows the camera.
#   seabattle_two_ships_window_test.sh <Tidemark2> <data folder> <work folder>
# Exit 77 (skipped) only when Xvfb, xwd or xdotool is not installed.
set -euo pipefail
exe=$1 data=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../support/xvfb.sh"
. "$here/seabattle_support.sh"
start_game "$exe" "$data" "$work" "/novideo --test-scene=sea-battle"

shot() { check_shot "$here/check_seabattle_shot.py" "$@"; }

steer_to() {  # x y: the right button held there a moment
  DISPLAY=$display xdotool mousemove --window "$(window)" "$1" "$2" mousedown 3 sleep 0.8 mouseup 3
}
own_at() {  # the player's steered ship on the screen, as the log said it last
  grep "SeaBattleMode: the nearest enemy stands at" "$log" | tail -n1 | sed 's/.*player.s ship at //'
}

open_sea_battle
# The battle's ships page lists both of the player's ships and the pirate's.
wait_for_lines "ControlShips: battle entries 2 and 2" 1
shot 01_two_ships

# The battle runs: the first ship is steered by the right button.
key space
wait_for_lines "SeaBattleMode: the nearest enemy stands at" 0
steer_to 700 200
before=$(lines "SeaBattleMode: the nearest enemy stands at")
wait_for_lines "SeaBattleMode: the nearest enemy stands at" 0 $((before + 1))
first=$(own_at)
shot 02_first_steered

# The second ship's entry on the ships page, clicked: the player takes it in hand.
frames=$(lines "MapPanel: the battle map's frame goes to")
read -r sx sy sw sh <<<"$(grep "ControlShips: battle entries" "$log" | tail -n1 | sed 's/.*second at //')"
try_click_until_log "SeaBattleMode: the player takes the ship of slot" 4 $((sx + sw / 2)) $((sy + sh / 2)) ||
  { echo "two ships test: the second ship was not taken in hand"; tail -n 30 "$log"; exit 1; }
sleep 1
# The camera follows the newly steered ship, which sails where the right button points.
for i in 1 2 3; do
  steer_to 800 450
  sleep 1
done
before=$(lines "SeaBattleMode: the nearest enemy stands at")
wait_for_lines "SeaBattleMode: the nearest enemy stands at" 0 $((before + 1))
second=$(own_at)
shot 03_second_steered --differs "$work/02_first_steered.xwd"
echo "two ships test: first ship at $first, then the second at $second"
# The battle map's frame went with the camera to the second ship.
[ "$(lines "MapPanel: the battle map's frame goes to")" -gt "$frames" ] ||
  { echo "two ships test: the battle map's frame stayed where it was"; exit 1; }
[ "$(lines "SeaBattleMode: the player takes the ship of slot")" = 1 ] ||
  { echo "two ships test: the ship in hand changed more than once"; exit 1; }
close_game_window "$work"
echo "two ships test: screenshots in $work, exit status 0"
