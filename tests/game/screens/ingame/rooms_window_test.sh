#!/usr/bin/env bash
# A new game in the game's real window on a virtual X display: Escape opens the in-game menu over
# the sea map with the clock stopped, and Escape closes it again with the clock running; a left
# click on the logo of the town where the player's convoy lies enters the town, where the palace
# key ("g") opens the governor's palace with its characters' tabs and the pub key ("p") the pub
# when the town has one; there a click on the first character's tab shows its page with its
# answers, and a click on an answer shows the character's next page. Escape closes the room. A
# screenshot at each step is checked.
#   rooms_window_test.sh <Tidemark2> <data folder> <work folder>
# Exit 77 (skipped) only when Xvfb, xwd or xdotool is not installed.
set -euo pipefail
exe=$1 data=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
support=$here/../../../support
. "$support/xvfb.sh"
start_game "$exe" "$data" "$work"

shot() { check_shot "$here/check_rooms_shot.py" "$@"; }  # name, step and its values
compare() { python3 "$here/../menu/compare_shots.py" "$work/$1.xwd" "$work/$2.xwd" "${@:3}"; }

new_game_on_sea_map
DISPLAY=$display xdotool mousemove --window "$(window)" 512 400
sleep 2
shot 01_sea_map map
# Escape: the in-game menu over the game, the clock stopped; Escape again: back, the clock runs.
open_in_game_menu
wait_for_lines "GameMenu: in-game menu opened, the clock stopped" 4
wait_for_lines "Menu: page 2 built" 3
shot 02_in_game_menu menu
compare 01_sea_map 02_in_game_menu --differ 0 26 1024 600
key Escape   # the clock stands while the menu is open: no question comes
wait_for_lines "GameMenu: in-game menu closed, the clock runs" 3
shot 03_back_on_the_map map
# The town where the player's convoy lies: a left click on its logo enters it.
enter_convoys_town || { echo "window test: no town shows the player's convoy"; exit 1; }
key_until_log "GameMenu: palace of town $hkey opened" 0 g
wait_for_lines "GameMenu: palace of town $hkey opened with [1-9]" 2
shot 04_palace room
compare 03_back_on_the_map 04_palace --differ 112 100 800 520
key_once_until_log "GameMenu: room 6 closed" 2 Escape
shot 05_palace_closed noroom
compare 04_palace 05_palace_closed --differ 112 100 800 520
# The pub, when the town has one: its card game's page and the guests' tabs.
# A town without a pub says so when the key asks for it.
key_until_log "GameMenu: \(pub of town $hkey opened\|town $hkey has no pub\)" 0 p
if grep -q "GameMenu: pub of town $hkey opened" "$log"; then
  sleep 2
  shot 06_pub room
  # The first character's tab, the one after the card game's.
  read -r ckey tx ty tw th <<<"$(grep "GameMenu: room tabs" "$log" | tail -n1 | sed 's/^.*room tabs, //' |
    awk -F', ' '{ print $2 }' | awk '{ print $1, $3, $4, $5, $6 }')"
  [ -n "${th:-}" ] || { echo "window test: the pub shows no character's tab"; exit 1; }
  click_until_log "GameMenu: character page of $ckey .*, button 0 at" 2 $((tx + tw / 2)) $((ty + th / 2))
  read -r bx by bw bh <<<"$(grep "GameMenu: character page of $ckey" "$log" | tail -n1 |
    sed 's/^.*, button 0 at //' | awk -F', ' '{ print $1 }')"
  shot 07_pub_character page "$bx" "$by" "$bw" "$bh"
  # The answer: the character's next page shows in its place.
  click_until_log "NpcDialog: answer 0" 1 $((bx + bw / 2)) $((by + bh / 2))
  wait_for_lines "NpcDialog: page of $ckey" 2
  shot 08_pub_next_page room
  compare 07_pub_character 08_pub_next_page --differ 160 112 420 440
  key_once_until_log "GameMenu: room 5 closed" 2 Escape
else
  echo "window test: town $hkey has no pub"
fi
close_game_window "$work"
echo "rooms window test: passed"
