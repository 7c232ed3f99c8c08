#!/usr/bin/env bash
# The shipyard in the game's real window on a virtual X display: a new game opens in the town of
# the player's convoy, a governor's seat, where the shipyard key ("w") opens the shipyard on its
# buy tab with the highest ship type the yard offers; the previous arrow steps down the types to
# one the player's gold buys, a click on the action button buys her for the price shown, the page
# reports it and the top bar's gold falls by the price. On the repair tab the convoy whose ship
# the test switch damaged is sent to the shipwrights for the price the page shows, the construction key ("b") opens the construction window on its buildings, and on its
# enterprises' tab the first the player may build puts the town view into placement; set down
# where the town has room, it stands in the town view and a click on it opens its window; after
# some days of the clock run fast the window shows the enterprise's new figures. The game is
# quit from the in-game menu, which saves: the save (read by savedump) holds the bought ship as
# the player's, lying in the harbour of the town. A screenshot at each step is checked.
#   shipyard_window_test.sh <Tidemark2> <data folder> <work folder> <savedump>
# Exit 77 (skipped) only when Xvfb, xwd or xdotool is not installed.
set -euo pipefail
exe=$1 data=$2 work=$3 savedump=$4
here=$(cd "$(dirname "$0")" && pwd)
support=$here/../../../support
. "$support/xvfb.sh"
start_game "$exe" "$data" "$work" "/novideo --test-scene=damaged-ship --test-scene=$scenes/building-stock.lua"

shot() { check_shot "$here/check_shipyard_shot.py" "$@"; }
fail() { echo "shipyard test: $*"; exit 1; }
# The page's newest state line: "Shipyard: mode M part P, S ships C convoys, selected I, action at X Y W H on|off".
state() { grep "Shipyard: mode [0-9]* part" "$log" | tail -n1 | sed 's/.*Shipyard: //'; }
action_at() { state | sed 's/.*action at \([-0-9]*\) \([-0-9]*\) \([0-9]*\) \([0-9]*\).*/\1 \2 \3 \4/'; }
tab_at() {  # the shipyard tab's button: x y
  grep "GameMenu: shipyard tab $1 at" "$log" | tail -n1 | sed 's/.* at \([-0-9]*\) \([-0-9]*\)$/\1 \2/'
}
# The shipyard of the town shown, opened by its key. A mission's question closes the town's
# windows when it comes: it is answered and the shipyard opened again.
shipyard_open() { grep "Shipyard: " "$log" | tail -n1 | grep -qv "Shipyard: closed"; }
open_shipyard() {
  local town=$1
  for _ in 1 2 3 4 5; do
    answer_questions 1
    shipyard_open || key_until_log "GameMenu: shipyard of town $town open" 2 w
    sleep 2
    answer_questions 1
    shipyard_open && return 0
  done
  fail "the shipyard of town $town does not stay open"
}
# A click on the page, taken once the page's state line changes; a question that closed the
# window is answered and the window opened again first.
click_page() {  # town x y
  local before
  for _ in 1 2 3; do
    open_shipyard "$1"
    before=$(state)
    click "$2" "$3"
    for _ in $(seq 30); do [ "$(state)" != "$before" ] && return 0; sleep 0.2; done
  done
  return 1
}
close_shipyard() { key_once_until_log "Shipyard: closed" 1 Escape; }
gold() { grep "TopMenuBar: gold " "$log" | tail -n1 | sed 's/.*TopMenuBar: gold \([-0-9]*\).*/\1/'; }

# The new game opens in the view of the convoy's town.
new_game
wait_for_lines "MainGame: sea map at" 1
answer_start_questions
wait_for_lines "GameScreen: view mode 2 after 0" 2
hkey=$(grep "TownMode: town [0-9]* shown" "$log" | tail -n1 | sed 's/.*TownMode: town \([0-9]*\) shown.*/\1/')
[ -n "$hkey" ] || fail "the new game shows no town"
shot 01_town town

# The shipyard on its buy tab: the highest type the yard offers.
open_shipyard "$hkey"
grep -q "GameMenu: shipyard tab 20816 at" "$log" || fail "town $hkey is no seat: its shipyard sells no ships"
wait_for_lines "Shipyard: mode 0 part -1, [1-9][0-9]* ships" 1
# The highest type may cost more than the player's gold: the previous arrow steps down the
# types until one is affordable.
for _ in $(seq 20); do
  state | grep -q ' on$' && break
  read -r px py <<<"$(state | sed 's/.*previous at \([-0-9]*\) \([-0-9]*\).*/\1 \2/')"
  click_page "$hkey" "$((px + 14))" "$((py + 14))" || true
done
state | grep -q ' on$' || fail "the yard offers no ship the player can afford: $(state)"
read -r ax ay aw ah <<<"$(action_at)"
read -r px py pw ph <<<"$(state | sed 's/.*price at \([-0-9]*\) \([-0-9]*\) \([0-9]*\) \([0-9]*\).*/\1 \2 \3 \4/')"
sleep 2
shot 02_buy page "$ax" "$ay" "$aw" "$ah" "$px" "$py" "$pw" "$ph"
before=$(gold)
open_shipyard "$hkey"
click_until_log "Shipyard: ship [0-9]* of type [0-9]* bought for [0-9]*" 2 $((ax + aw / 2)) $((ay + ah / 2))
read -r ship price <<<"$(grep "Shipyard: ship [0-9]* of type [0-9]* bought for" "$log" | tail -n1 |
  sed 's/.*Shipyard: ship \([0-9]*\) of type [0-9]* bought for \([0-9]*\).*/\1 \2/')"
echo "shipyard test: ship $ship bought for $price, gold $before before"
shot 03_bought report
# The top bar's gold falls by the price (less any pay that fell due meanwhile).
for _ in $(seq 60); do
  now=$(gold)
  [ -n "$now" ] && [ "$now" -le $((before - price)) ] && [ "$now" -ge $((before - price - 2000)) ] && break
  sleep 0.5
done
echo "shipyard test: the top bar shows gold $now"
[ "$now" -le $((before - price)) ] && [ "$now" -ge $((before - price - 2000)) ] ||
  fail "the gold $now is not the gold before less the price"
close_shipyard

# The repair tab of the same shipyard: the convoy whose ship the test switch damaged is offered,
# and the action button sends it to the shipwrights for the price the page reports.
grep -q "Test hook: ship [0-9]* damaged to hull" "$log" || fail "the test switch damaged no ship"
grep "Test hook: ship [0-9]* damaged to hull" "$log" | tail -n1
open_shipyard "$hkey"
read -r rx ry <<<"$(tab_at 21584)"
[ -n "${ry:-}" ] || fail "the shipyard of town $hkey has no repair tab"
state | grep -q "^mode 3 part" || click_page "$hkey" $((rx + 17)) $((ry + 12)) || true
state | grep -q "^mode 3 part" || fail "the repair tab does not show"
state | grep -q " [1-9][0-9]* convoys, selected [0-9]*, .* on$" ||
  fail "the damaged ship's convoy is not offered for repair: $(state)"
read -r ax ay aw ah <<<"$(action_at)"
sleep 2
shot 04_repair page "$ax" "$ay" "$aw" "$ah"
before=$(gold)
click_until_log "Shipyard: \(convoy\|ship\) [0-9]* repairs for [0-9]* in [0-9]* days" 2 $((ax + aw / 2)) $((ay + ah / 2))
read -r cost <<<"$(grep "Shipyard: .* repairs for" "$log" | tail -n1 | sed 's/.* repairs for \([0-9]*\) .*/\1/')"
grep "Shipyard: .* repairs for" "$log" | tail -n1
shot 04b_repairing report
for _ in $(seq 60); do
  now=$(gold)
  [ -n "$now" ] && [ "$now" -le $((before - cost)) ] && break
  sleep 0.5
done
[ "$now" -le $((before - cost)) ] || fail "the gold $now is not the gold $before before less the repair's $cost"
close_shipyard

# The construction window (its key "b"): the enterprises' tab shows the kinds the town allows.
answer_questions 1
key_until_log "BuildMenu: category, category 1" 2 b
grep "BuildMenu: category, category 1" "$log" | tail -n1
sleep 2
shot 05_construction construction
# The enterprises' tab; the first enterprise the player may build puts the town view into
# placement mode for it and shows what it needs.
read -r ex ey ew eh <<<"$(enterprises_tab)"
[ -n "${eh:-}" ] || fail "the construction window has no enterprises' tab"
click_until_log "BuildMenu: category, category 2" 2 $((ex + ew / 2)) $((ey + eh / 2))
first_enterprise
[ -n "${bh:-}" ] || fail "the town offers no enterprise the player may build"
click_until_log "BuildMenu: placing, category 2, selected [0-4], placing" 2 $((bx + bw / 2)) $((by + bh / 2))
echo "shipyard test: enterprise $bk chosen, the town view places it"
shot 06_enterprise construction
# The enterprise is set down where the town has room beside the construction window: the mouse
# goes over the view's cells there until the view marks one free, and a click builds on it.
free_placement_cell 140 944 978 40 74
[ -n "$site" ] || fail "the town view has no free cell for the enterprise beside the construction window"
read -r sx sy <<<"$site"
click_until_log "Town: the player's building of type $bk placed at" 2 "$sx" "$sy"
grep "Town: the player's building of type $bk placed at" "$log" | tail -n1
key_once_until_log "BuildMenu: closed" 1 Escape
sleep 2
# The town view shows the new building where it was set down, and a click on it opens its window.
shot 07_placed differs "$work/06_enterprise.xwd" $((sx - 40)) $((sy - 50)) 80 70
click_until_log "GameMenu: enterprise window of building [0-9]* open" 2 "$sx" "$((sy - 8))"
sleep 2
shot 08_enterprise_window panel
# While it is built the window shows it as a building under way (the workshops counted, no
# workers yet).
first=$(grep "EnterprisePanel: \(own\|other\) " "$log" | tail -n1 | sed 's/.*EnterprisePanel: //')
[ -n "$first" ] || fail "the enterprise's window shows no figures"
echo "shipyard test: the enterprise's window shows $first"
key_once_until_log "GameMenu: enterprise closed\|GameMenu: .* closed" 1 Escape
# Days pass with the clock run fast, two at a time: once its workshop stands finished the
# enterprise hires and produces, and its window, opened again, shows the new figures.
now=$first
for _ in $(seq 12); do
  DISPLAY=$display xdotool mousemove --window "$(window)" 512 200
  pass_days 2 240 || true
  sleep 1
  answer_questions 1
  click_until_log "GameMenu: enterprise window of building [0-9]* open" 2 "$sx" "$((sy - 8))"
  sleep 2
  now=$(grep "EnterprisePanel: \(own\|other\) " "$log" | tail -n1 | sed 's/.*EnterprisePanel: //')
  echo "$now" | grep -q "^own $bk: workshops [1-9]" && break
  key_once_until_log "GameMenu: enterprise closed\|GameMenu: .* closed" 1 Escape
done
echo "shipyard test: after the days the enterprise's window shows $now"
[ "$now" != "$first" ] || fail "the enterprise's figures did not change over the days"
echo "$now" | grep -q "^own $bk: workshops [1-9]" || fail "the enterprise is not finished as the player's own: $now"
shot 09_enterprise_days_later panel
shot 09b_enterprise_figures differs "$work/08_enterprise_window.xwd" 0 640 700 128 60
key_once_until_log "GameMenu: enterprise closed\|GameMenu: .* closed" 1 Escape
# Quit from the in-game menu, which saves; the save holds the bought ship.
open_in_game_menu
wait_for_page 2
quit_to_start_menu
save=$(ls "$home/data/Orvane Entertainment/Tidemark 2/Save/"*.tm2 | head -n1)
"$savedump" --data "$data" "$save" >"$work/save.txt" || { cat "$work/save.txt"; exit 1; }
grep "player ship" "$work/save.txt"
grep -q "^player ship $ship: type [0-9]*, state 2, place $hkey," "$work/save.txt" ||
  fail "the save does not hold ship $ship lying in town $hkey as the player's"
close_game_window "$work"
echo "shipyard window test: passed"
