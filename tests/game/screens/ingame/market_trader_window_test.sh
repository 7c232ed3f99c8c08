#!/usr/bin/env bash
# A new game in the game's real window on a virtual X display: in the town where the player's
# convoy lies a merchant of the demo's missions waits at the market for a delivery of wood. The
# arrow keys scroll the town view to the market hall, a click on it opens the market, and the
# merchant's tab shows his page: his request with its goods panel, which lists the wood he asks
# for against what the player's convoy or office there holds. The arrows beside the target step
# to the next one. A screenshot of each step is checked.
#   market_trader_window_test.sh <Tidemark2> <data folder> <work folder>
# Exit 77 (skipped) only when Xvfb, xwd or xdotool is not installed.
set -euo pipefail
exe=$1 data=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
support=$here/../../../support
. "$support/xvfb.sh"
start_game "$exe" "$data" "$work"

. "$here/characters.sh"

new_game_on_sea_map
enter_convoys_town || { echo "window test: no town shows the player's convoy"; exit 1; }
wait_for_lines "TownMode: \(nearest \)\?market hall at " 0
answer_questions 1
scroll_to_market_hall
echo "window test: market hall at $mx $my"
sleep 2
click_until_log "GameMenu: market of town $hkey " 0 "$mx" "$my"
wait_for_lines "GameMenu: market of town $hkey opened with [1-9]" 3
# Each character's tab until the merchant's page with its goods panel (kind 6) shows.
character_page_with 0 6 "goods panel" || { echo "window test: the market has no merchant with a request"; exit 1; }
read -r gx gy gw gh <<<"$(rect "$page" "goods panel")"
DISPLAY=$display xdotool mousemove --window "$(window)" 512 60
sleep 2
shot 01_merchant text "$gx" "$gy" "$gw" "$gh"
# The request: 10 barrels of wood, against the stock of the chosen convoy or office.
grep -q "NpcGoodsStatus: good 2 asked 10, the target \(holds\|lacks\) it" "$log" ||
  { echo "window test: the goods panel does not show the request of 10 barrels of wood"; exit 1; }
grep "NpcGoodsStatus: good 2 asked 10" "$log" | tail -n1
key_once_until_log "GameMenu: room 7 closed" 2 Escape
close_game_window "$work"
echo "market trader window test: passed"
