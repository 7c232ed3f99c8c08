#!/usr/bin/env bash
# A message's link in the game's real window on a virtual X display: a new game opens in the town
# of the player's convoy, whose first ship the test switch damaged; the shipyard's repair tab
# sends the convoy to the shipwrights and the player leaves for the sea map. The clock runs fast
# until the repair is done and the message panel writes its message, which names the convoy as a
# link: a click on the name selects the convoy, a double click shows it where it lies, in the
# town: the town view opens and the map panel shows the town map where the chart stood. A
# screenshot after the click and one after the double click are checked.
#   message_link_window_test.sh <Tidemark2> <data folder> <work folder>
# Exit 77 (skipped) only when Xvfb, xwd or xdotool is not installed.
set -euo pipefail
exe=$1 data=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
support=$here/../../../support
. "$support/xvfb.sh"
start_game "$exe" "$data" "$work" "/novideo --test-scene=damaged-ship"

shot() { check_shot "$here/check_map_shot.py" "$1" "$2"; }  # name, step
fail() { echo "message link test: $*"; exit 1; }
# The shipyard page's newest state line.
state() { grep "Shipyard: mode [0-9]* part" "$log" | tail -n1 | sed 's/.*Shipyard: //'; }
shipyard_open() { grep "Shipyard: " "$log" | tail -n1 | grep -qv "Shipyard: closed"; }
open_shipyard() {
  for _ in 1 2 3 4 5; do
    answer_questions 1
    shipyard_open || key_until_log "GameMenu: shipyard of town $1 open" 2 w
    sleep 2
    answer_questions 1
    shipyard_open && return 0
  done
  fail "the shipyard of town $1 does not stay open"
}

new_game
wait_for_lines "MainGame: sea map at" 1
answer_start_questions
wait_for_lines "GameScreen: view mode 2 after 0" 2
town=$(grep "TownMode: town [0-9]* shown" "$log" | tail -n1 | sed 's/.*TownMode: town \([0-9]*\) shown.*/\1/')
[ -n "$town" ] || fail "the new game shows no town"
grep -q "Test hook: ship [0-9]* damaged to hull" "$log" || fail "the test switch damaged no ship"

# The repair tab of the town's shipyard sends the damaged ship's convoy to the shipwrights.
open_shipyard "$town"
read -r rx ry <<<"$(grep "GameMenu: shipyard tab 21584 at" "$log" | tail -n1 | sed 's/.* at \([-0-9]*\) \([-0-9]*\)$/\1 \2/')"
[ -n "${ry:-}" ] || fail "the shipyard of town $town has no repair tab"
for _ in 1 2 3; do
  state | grep -q "^mode 3 part" && break
  open_shipyard "$town"
  click $((rx + 17)) $((ry + 12))
  sleep 1
done
state | grep -q "^mode 3 part" || fail "the repair tab does not show"
read -r ax ay aw ah <<<"$(state | sed 's/.*action at \([-0-9]*\) \([-0-9]*\) \([0-9]*\) \([0-9]*\).*/\1 \2 \3 \4/')"
click_until_log "Shipyard: \(convoy\|ship\) [0-9]* repairs for [0-9]* in [0-9]* days" 2 $((ax + aw / 2)) $((ay + ah / 2))
grep "Shipyard: .* repairs for" "$log" | tail -n1
convoy=$(grep "Shipyard: convoy [0-9]* repairs for" "$log" | tail -n1 | sed 's/.*Shipyard: convoy \([0-9]*\) .*/\1/')
[ -n "$convoy" ] || fail "the repair tab sent no convoy to the shipwrights"
key_once_until_log "Shipyard: closed" 1 Escape
leave_town

# The clock runs fast until the repair's message is written with the convoy as its link.
linked="MessagePanel: written .*, link $convoy at "
until_log "MainGame: fast forward on" 0 key_down space
for _ in $(seq 600); do
  has_lines "$linked" 1 && break
  questions_waiting && { key_up space; answer_questions 1; key_down space; }
  sleep 0.5
done
key_up space
has_lines "$linked" 1 || fail "no message with a link to convoy $convoy was written"
answer_questions 1
grep "$linked" "$log" | tail -n1
read -r lx ly <<<"$(grep "$linked" "$log" | tail -n1 | sed 's/.* at \([-0-9]*\) \([-0-9]*\).*/\1 \2/')"
# A click on the convoy's name selects it; the sea map stays.
click_until_log "GameScreen: map object $convoy chosen" 1 "$lx" "$ly"
grep "GameScreen: map object $convoy chosen" "$log" | tail -n1
DISPLAY=$display xdotool mousemove --window "$(window)" 700 400
shot 01_selected chart
# A double click on it shows the convoy where it lies: its town's view opens.
shown=$(lines "TownMode: town $town shown")
double() {
  DISPLAY=$display xdotool mousemove --window "$(window)" "$lx" "$ly" sleep 0.3 click --repeat 2 --delay 60 1
}
until_log "TownMode: town $town shown" 2 double
[ "$(lines "TownMode: town $town shown")" -gt "$shown" ] || fail "the double click did not show town $town"
grep "GameScreen: view mode 2 after 1" "$log" | tail -n1 || fail "the double click did not leave the sea map for the town"
DISPLAY=$display xdotool mousemove --window "$(window)" 700 400
shot 02_town town
close_game_window "$work"
echo "message link window test: passed"
