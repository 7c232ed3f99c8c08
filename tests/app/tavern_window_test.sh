#!/usr/bin/env bash
# A new game in the game's real window on a virtual X display: once the start questions are
# answered and the start town left for the sea map, the tavern key ("t") opens the tavern of the
# home town; the captain for hire seated
# there is asked (his offer with the player's convoy selected and the "Agreed" button), hired
# onto the convoy (the page that says he took the command) and left with "Farewell": he is gone
# from the tavern, where the convoy's former captain now waits in his place. Then the palace key
# ("p") opens the palace, whose governor is talked to: his welcome, the topics that apply to a
# new player, and his farewell, which has no button of its own. In the palace again the treasurer
# (asked in with the building master and the general) answers the player; the palace, opened once
# more, lists the general beside them, and his report is shown and left.
#   tavern_window_test.sh <Tidemark2> <data folder> <work folder>
# Exit 77 (skipped) only when Xvfb, xwd or xdotool is not installed.
set -euo pipefail
exe=$1 data=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/xvfb.sh"
start_game "$exe" "$data" "$work"

shot() { check_shot "$here/check_popup_shot.py" "$@"; }  # name, then the checks of check_popup_shot.py
button() {  # the centre of button n of a logged box line
  local rect
  rect=$(echo "$1" | sed "s/.*, button $2 at \([-0-9]* [-0-9]* [-0-9]* [-0-9]*\).*/\1/")
  read -r x y w h <<<"$rect"
  echo "$((x + w / 2)) $((y + h / 2))"
}
guest_button() {  # the button of the first guest of the type in a logged room list, or nothing
  echo "$1" | sed 's/.* characters of types\([0-9 ]*\) shown at .*/\1/' |
    awk -v t="$2" '{ for (i = 1; i <= NF; ++i) if ($i == t) { print i - 1; exit } }'
}
box() {  # the box's own rectangle of a logged page line
  echo "$1" | sed 's/.* shown at \([-0-9]* [-0-9]* [-0-9]* [-0-9]*\),.*/\1/'
}

new_game
# The start questions (the delivery's offer, the welcome, what follows) are answered first.
wait_for_lines "Question: popup 21 shown" 2
offer=$(grep "Question: popup 21 shown" "$log" | tail -n1)
read -r ox oy ow oh <<<"$(echo "$offer" | sed 's/.*button 0 at //')"
click $((ox + ow / 2)) $((oy + oh / 2))
wait_for_lines "Question: popup 21 answered" 1
wait_for_lines "Question: popup 33 shown" 2
answer_questions
# The talk keys are the sea map's: the game opened in the start town.
leave_town
# The rooms' keys are pressed until the room lists its characters (a question that came first is
# answered).
key_until_log "NPC: tavern of .* lists" 2 t
list=$(grep "NPC: tavern of .* lists" "$log" | tail -n1)
echo "tavern test: $list"
guests=$(echo "$list" | sed 's/.* lists \([0-9]*\) characters.*/\1/')
[ "$guests" -ge 1 ] || { echo "tavern test: nobody in the tavern"; exit 1; }
read -r tx ty tw th <<<"$(box "$list")"
shot 01_tavern --panel "$((tx + 40))" "$((ty + 40))" "$((tw - 80))" "$((th / 3))"
read -r cx cy <<<"$(button "$list" 0)"
# The offer: the captain-choice page (kind 12) with the convoy selected (the only choice, so no
# arrows), "Agreed" and "Farewell".
click_until_log "NPC: page of .* kind 12 state 1" 2 "$cx" "$cy"    # the captain for hire
offer=$(grep "NPC: page of .* kind 12 state 1" "$log" | tail -n1)
echo "tavern test: $offer"
echo "$offer" | grep -q ", button 1 at " || { echo "tavern test: the offer has no hire button"; exit 1; }
read -r bx by bw bh <<<"$(box "$offer")"
shot 02_offer --panel "$((bx + 40))" "$((by + 60))" "$((bw - 80))" "$((bh / 3))"
read -r ax ay <<<"$(button "$offer" 0)"
# Hired onto the convoy: state 3, the page without a hire button.
click_until_log "NPC: page of .* state 3" 2 "$ax" "$ay"    # Agreed
hired=$(grep "NPC: page of .* state 3" "$log" | tail -n1)
echo "tavern test: $hired"
read -r hx hy hw hh <<<"$(box "$hired")"
shot 03_hired --panel "$((hx + 40))" "$((hy + 60))" "$((hw - 80))" "$((hh / 3))"
echo "$hired" | grep -q ", button 1 at " && { echo "tavern test: the hired page still offers the hire"; exit 1; }
read -r fx fy <<<"$(button "$hired" 0)"
click_until_log "NPC: the talk with .* ended" 2 "$fx" "$fy"    # Farewell

# The tavern again: the hired captain is gone; the convoy's former captain sits there now.
key_until_log "NPC: tavern of .* lists" 2 t
again=$(grep "NPC: tavern of .* lists" "$log" | tail -n1)
echo "tavern test: $again"
read -r tx ty tw th <<<"$(box "$again")"
shot 04_tavern_again --panel "$((tx + 40))" "$((ty + 40))" "$((tw - 80))" "$((th / 3))"
captain=$(echo "$offer" | sed 's/.*page of \([0-9]*\) .*/\1/')
read -r gx gy <<<"$(button "$again" 0)"
click_until_log "NPC: page of .* kind 12 state 1" 1 "$gx" "$gy"
second=$(grep "NPC: page of .* kind 12 state 1" "$log" | tail -n1)
other=$(echo "$second" | sed 's/.*page of \([0-9]*\) .*/\1/')
[ "$other" != "$captain" ] || { echo "tavern test: the hired captain still sits in the tavern"; exit 1; }

# The palace: the governor's talk from the welcome to the farewell.
read -r lx ly <<<"$(button "$second" "$(($(echo "$second" | grep -o ", button [0-9]* at" | wc -l) - 1))")"
click_until_log "NPC: the talk with .* ended" 2 "$lx" "$ly"    # Farewell to the former captain
key_until_log "NPC: palace of .* lists" 2 p
palace=$(grep "NPC: palace of .* lists" "$log" | tail -n1)
echo "tavern test: $palace"
read -r px py pw ph <<<"$(box "$palace")"
shot 05_palace --panel "$((px + 40))" "$((py + 40))" "$((pw - 80))" "$((ph / 3))"
read -r gx gy <<<"$(button "$palace" 0)"
click_until_log "NPC: page of .* kind 1 state 1 " 2 "$gx" "$gy"    # the governor
welcome=$(grep "NPC: page of .* kind 1 state 1 " "$log" | tail -n1)
echo "tavern test: $welcome"
read -r wx wy ww wh <<<"$(box "$welcome")"
shot 06_governor --panel "$((wx + 40))" "$((wy + 60))" "$((ww - 80))" "$((wh / 3))"
# Go on (button 0) until the farewell (state 16), which shows only the leave button.
for _ in $(seq 12); do
  page=$(grep "NPC: page of .* kind 1 state " "$log" | tail -n1)
  echo "$page" | grep -q " state 16 " && break
  read -r nx ny <<<"$(button "$page" 0)"
  click_until_log "NPC: page of .* kind 1 state " 2 "$nx" "$ny"
done
farewell=$(grep "NPC: page of .* kind 1 state " "$log" | tail -n1)
echo "tavern test: $farewell"
echo "$farewell" | grep -q " state 16 " || { echo "tavern test: the governor's talk did not reach the farewell"; exit 1; }
echo "$farewell" | grep -q ", button 1 at " && { echo "tavern test: the farewell has a button of its own"; exit 1; }
read -r ex ey ew eh <<<"$(box "$farewell")"
shot 07_farewell --panel "$((ex + 40))" "$((ey + 60))" "$((ew - 80))" "$((eh / 3))"
read -r fx fy <<<"$(button "$farewell" 0)"
click_until_log "NPC: the talk with .* ended" 2 "$fx" "$fy"    # Farewell

# The palace again: the building master, the treasurer and the general have come in; the
# treasurer is talked to and left.
key_until_log "NPC: palace of .* lists" 2 p
palace=$(grep "NPC: palace of .* lists" "$log" | tail -n1)
echo "tavern test: $palace"
treasurer=$(guest_button "$palace" 4)
[ -n "$treasurer" ] || { echo "tavern test: the palace does not list the treasurer"; exit 1; }
read -r tx ty <<<"$(button "$palace" "$treasurer")"
click_until_log "NPC: page of " 2 "$tx" "$ty"    # the treasurer
treasurer=$(grep "NPC: page of " "$log" | tail -n1)
echo "tavern test: $treasurer"
read -r ex ey ew eh <<<"$(box "$treasurer")"
shot 08_treasurer --panel "$((ex + 40))" "$((ey + 60))" "$((ew - 80))" "$((eh / 3))"
# A new player is offered three loans (the credit page, kind 8): the second is ticked, then taken.
if echo "$treasurer" | grep -q " kind 8 state 4 "; then
  read -r cx cy <<<"$(button "$treasurer" 1)"
  click_until_log "NPC: page of " 2 "$cx" "$cy"    # loan 2
  treasurer=$(grep "NPC: page of " "$log" | tail -n1)
  shot 09_loan_ticked --panel "$((ex + 40))" "$((ey + 60))" "$((ew - 80))" "$((eh / 3))"
  read -r cx cy <<<"$(button "$treasurer" 3)"
  click_until_log "NPC: page of .* kind 1 state 7 " 2 "$cx" "$cy"    # Take the loan
  treasurer=$(grep "NPC: page of " "$log" | tail -n1)
  read -r ex ey ew eh <<<"$(box "$treasurer")"
  shot 10_loan_taken --panel "$((ex + 40))" "$((ey + 40))" "$((ew - 80))" "$((eh / 3))"
fi
read -r fx fy <<<"$(button "$treasurer" "$(($(echo "$treasurer" | grep -o ", button [0-9]* at" | wc -l) - 1))")"
click_until_log "NPC: the talk with .* ended" 2 "$fx" "$fy"    # Farewell

# The palace once more: the general reports.
key_until_log "NPC: palace of .* lists" 2 p
palace=$(grep "NPC: palace of .* lists" "$log" | tail -n1)
echo "tavern test: $palace"
general=$(guest_button "$palace" 3)
[ -n "$general" ] || { echo "tavern test: the palace does not list the general"; exit 1; }
read -r gx gy <<<"$(button "$palace" "$general")"
click_until_log "NPC: page of " 2 "$gx" "$gy"    # the general
report=$(grep "NPC: page of " "$log" | tail -n1)
echo "tavern test: $report"
echo "$report" | grep -Eq " kind (1 state [12]|9 state [34]) " || { echo "tavern test: the general's report is not shown"; exit 1; }
read -r rx ry rw rh <<<"$(box "$report")"
shot 11_general --panel "$((rx + 40))" "$((ry + 60))" "$((rw - 80))" "$((rh / 3))"
read -r lx ly <<<"$(button "$report" "$(($(echo "$report" | grep -o ", button [0-9]* at" | wc -l) - 1))")"
click_until_log "NPC: the talk with .* ended" 1 "$lx" "$ly"    # Farewell

close_game_window "$work"
echo "tavern test: screenshots in $work, exit status 0"
