#!/usr/bin/env bash
# A new game in the game's real window on a virtual X display: in the town where the player's
# convoy lies the pub key ("p") opens the pub, where the captain for hire's tab shows his offer
# with the player's convoy chosen and the accept button; accepted, his page says he took the
# command, and once the pub is closed he is gone from it, where the convoy's former captain now
# waits in his place. Then the palace key ("g") opens the palace, whose governor is talked to:
# his welcome, the topics that apply to a new player, and his farewell, which has no button of
# its own. The treasurer's tab answers the player (a new player is offered loans, one is ticked
# and taken) and the general's tab gives his report. A screenshot at each step is checked.
#   tavern_window_test.sh <Tidemark2> <data folder> <work folder>
# Exit 77 (skipped) only when Xvfb, xwd or xdotool is not installed.
set -euo pipefail
exe=$1 data=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
rooms=$here/../game/screens/ingame
. "$here/../support/xvfb.sh"
start_game "$exe" "$data" "$work"

shot() { check_shot "$rooms/check_rooms_shot.py" "$@"; }  # name, step and its values
shot_page() {  # name, a logged page line: the page with its first answer, or the room alone
  if echo "$2" | grep -q ", button 0 at "; then
    # shellcheck disable=SC2046
    shot "$1" page $(button "$2" 0)
  else
    shot "$1" room
  fi
}

new_game_on_sea_map
enter_convoys_town || { echo "tavern test: no town shows the player's convoy"; exit 1; }
# The pub: each character's tab until the captain for hire's offer (kind 12) shows.
find_captain() {
  key_until_log "GameMenu: \(pub of town $hkey opened\|town $hkey has no pub\)" 2 p
  grep -q "GameMenu: pub of town $hkey opened" "$log" || { echo "tavern test: town $hkey has no pub"; exit 1; }
  captain=
  IFS=',' read -ra entries <<<"$(tabs)"
  for entry in "${entries[@]:1}"; do
    read -r key _ <<<"$entry"
    open_tab "$key"
    if page_of "$key" | grep -q " kind 12 state 1 "; then
      captain=$key
      break
    fi
  done
}
find_captain
[ -n "$captain" ] || { echo "tavern test: the pub has no captain for hire"; exit 1; }
offer=$(page_of "$captain")
echo "tavern test: $offer"
echo "$offer" | grep -q ", button 0 at " || { echo "tavern test: the offer has no accept button"; exit 1; }
echo "$offer" | grep -q "captain panel at " || { echo "tavern test: the offer shows no captain's panel"; exit 1; }
shot_page 01_offer "$offer"
# Accepted: he takes the command of the convoy (state 3), the page without the accept button.
answer "$captain" 0
hired=$(page_of "$captain")
echo "tavern test: $hired"
echo "$hired" | grep -q " state 3 " || { echo "tavern test: the captain did not take the command"; exit 1; }
echo "$hired" | grep -q ", button 0 at " && { echo "tavern test: the hired page still offers the hire"; exit 1; }
shot 02_hired room
key_once_until_log "GameMenu: room 5 closed" 2 Escape

# The pub again: the hired captain is gone; the convoy's former captain sits there now.
hired_captain=$captain
find_captain
[ -n "$captain" ] || { echo "tavern test: the former captain does not wait in the pub"; exit 1; }
[ "$captain" != "$hired_captain" ] || { echo "tavern test: the hired captain still sits in the pub"; exit 1; }
shot_page 03_former_captain "$(page_of "$captain")"
key_once_until_log "GameMenu: room 5 closed" 2 Escape

# The palace: its first tab is the governor, whose talk runs from the welcome to the farewell.
key_until_log "GameMenu: palace of town $hkey opened with [1-9]" 2 g
palace=$(tabs)
echo "tavern test: palace tabs $palace"
read -r governor _ <<<"$(echo "$palace" | awk -F', ' '{ print $1 }')"
wait_for_lines "GameMenu: character page of $governor kind 1 state 1 " 1
welcome=$(page_of "$governor")
echo "tavern test: $welcome"
shot_page 04_governor "$welcome"
# Go on (answer 0) until the farewell (state 16), which shows no answer of its own.
talk_on_to "$governor" 16
farewell=$(page_of "$governor")
echo "tavern test: $farewell"
echo "$farewell" | grep -q " state 16 " || { echo "tavern test: the governor's talk did not reach the farewell"; exit 1; }
echo "$farewell" | grep -q ", button 0 at " && { echo "tavern test: the farewell has a button of its own"; exit 1; }
shot 05_farewell room

# The treasurer's tab (the second): a new player is offered three loans (the credit page, kind
# 8): the second is ticked, then borrowed.
read -r treasurer _ <<<"$(echo "$palace" | awk -F', ' '{ print $2 }')"
[ -n "$treasurer" ] || { echo "tavern test: the palace has no treasurer's tab"; exit 1; }
open_tab "$treasurer"
page=$(page_of "$treasurer")
echo "tavern test: $page"
shot_page 06_treasurer "$page"
if echo "$page" | grep -q " kind 8 state 4 "; then
  echo "$page" | grep -q ", loan 2 at " || { echo "tavern test: the treasurer offers no three loans"; exit 1; }
  read -r lx ly <<<"$(centre "$(echo "$page" | sed 's/.*, loan 1 at \([-0-9]* [-0-9]* [-0-9]* [-0-9]*\).*/\1/')")"
  click_until_log "NpcDialog: loan 1 chosen" 1 "$lx" "$ly"    # the second loan
  shot_page 07_loan_ticked "$page"
  answer "$treasurer" 0    # borrow
  taken=$(page_of "$treasurer")
  echo "tavern test: $taken"
  echo "$taken" | grep -q " kind 1 state 7 " || { echo "tavern test: the loan was not taken"; exit 1; }
  shot 08_loan_taken room
fi

# The general's tab (the third): his report.
read -r general _ <<<"$(echo "$palace" | awk -F', ' '{ print $3 }')"
[ -n "$general" ] || { echo "tavern test: the palace has no general's tab"; exit 1; }
open_tab "$general"
report=$(page_of "$general")
echo "tavern test: $report"
echo "$report" | grep -Eq " kind (1 state [12]|9 state [34]) " || { echo "tavern test: the general's report is not shown"; exit 1; }
shot 09_general room
key_once_until_log "GameMenu: room 6 closed" 2 Escape

close_game_window "$work"
echo "tavern test: screenshots in $work, exit status 0"
