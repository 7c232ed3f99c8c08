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
# A mission's offer that comes while the game runs is answered first.
act_until "GameMenu: in-game menu opened, the clock stopped" 4 1 key Escape
wait_for_lines "Menu: page 2 built" 3
shot 02_in_game_menu menu
compare 01_sea_map 02_in_game_menu --differ 0 26 1024 600
key Escape
wait_for_lines "GameMenu: in-game menu closed, the clock runs" 3
shot 03_back_on_the_map map
# The town where the player's convoy lies: a left click on its logo enters it.
towns() {
  grep "SeaMap: town " "$log" | tail -n 40 | awk '$5 >= 0 && $6 >= 26 && $5 + $7 <= 1024 && $6 + $8 <= 768'
}
home=$(towns | awk '$12 > 0 { line = $0 } END { print line }')
[ -n "$home" ] || { echo "window test: no town shows the player's convoy count"; towns; exit 1; }
read -r hkey lx ly lw lh <<<"$(echo "$home" | awk '{ print $3, $5, $6, $7, $8 }')"
for _ in 1 2 3; do
  answer_questions 1
  click $((lx + lw / 2)) $((ly + lh / 2))
  sleep 2
  key g
  sleep 2
  grep -q "GameMenu: palace of town $hkey opened" "$log" && break
done
wait_for_lines "GameMenu: palace of town $hkey opened with [1-9]" 2
shot 04_palace room
compare 03_back_on_the_map 04_palace --differ 112 100 800 520
act_until "GameMenu: room 6 closed" 2 1 key Escape
shot 05_palace_closed noroom
compare 04_palace 05_palace_closed --differ 112 100 800 520
# The pub, when the town has one: its card game's page and the guests' tabs.
answer_questions
key p
sleep 3
if grep -q "GameMenu: pub of town $hkey opened" "$log"; then
  shot 06_pub room
  # The first character's tab, the one after the card game's.
  read -r ckey tx ty tw th <<<"$(grep "GameMenu: room tabs" "$log" | tail -n1 | sed 's/^.*room tabs, //' |
    awk -F', ' '{ print $2 }' | awk '{ print $1, $3, $4, $5, $6 }')"
  [ -n "${th:-}" ] || { echo "window test: the pub shows no character's tab"; exit 1; }
  click $((tx + tw / 2)) $((ty + th / 2))
  wait_for_lines "GameMenu: character page of $ckey .*, button 0 at" 2
  read -r bx by bw bh <<<"$(grep "GameMenu: character page of $ckey" "$log" | tail -n1 |
    sed 's/^.*, button 0 at //' | awk -F', ' '{ print $1 }')"
  shot 07_pub_character page "$bx" "$by" "$bw" "$bh"
  # The answer: the character's next page shows in its place.
  click $((bx + bw / 2)) $((by + bh / 2))
  wait_for_lines "NpcDialog: answer 0" 1
  wait_for_lines "NpcDialog: page of $ckey" 2
  shot 08_pub_next_page room
  compare 07_pub_character 08_pub_next_page --differ 160 112 420 440
  act_until "GameMenu: room 5 closed" 2 1 key Escape
else
  echo "window test: town $hkey has no pub"
fi
close_game_window "$work"
echo "rooms window test: passed"
