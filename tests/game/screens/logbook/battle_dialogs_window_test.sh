#!/usr/bin/env bash
# The battle dialogs in the game's real window on a virtual X display: a new game on the sea map,
# where the test switch lets a nation's warships meet the player's convoy. The encounter dialog
# compares both fleets under their flags, its rows saying they count the battle ships' cannons and
# crew, the player's poor standing with the attackers' nation above the sentence that names them,
# and "Evade" answers it; the battle end dialog shows the warships' figures and goods and its close
# button answers it; the loot after the boarding opens the transfer window: Escape asks as the
# close button does while goods are left, "No" keeps the window, the everything-to-the-right
# button moves the goods into the player's hold, a good's picture names it in its tool tip, and
# Escape then closes the window. The troops dialog of a storm on the town divides the sailors by a held
# arrow and OK. Last, a right click on the pirate hideout's marker opens its window. A
# screenshot of each step is checked.
#   battle_dialogs_window_test.sh <Tidemark2> <data folder> <work folder>
# Exit 77 (skipped) only when Xvfb, xwd or xdotool is not installed.
set -euo pipefail
exe=$1 data=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../../support/xvfb.sh"
start_game "$exe" "$data" "$work" "/novideo --test-scene=battle-dialogs"

shot() { check_shot "$here/check_battle_dialogs_shot.py" "$@"; }
# The rectangle after "at " on the newest line of the pattern.
rect_of() { grep "$1" "$log" | tail -n1 | sed "s/.*$2 at \([-0-9]* [-0-9]* [-0-9]* [-0-9]*\).*/\1/"; }
click_in() {  # x y w h
  click $(($1 + $3 / 2)) $(($2 + $4 / 2))
}

# The game's own questions (a mission's, the welcome) are answered with their first button until
# the staged battle asks; its questions are this test's.
staged_or_answered() {
  has_lines "Test hook: warships .* meet convoy" 1 && return 0
  local next
  if questions_waiting; then
    next=$(grep "Question: popup .* shown" "$log" | tail -n1)
    case "$next" in
    *"popup 0 shown"* | *"popup 34 shown"* | *"popup 1 shown"*) ;;
    *)
      read -r nx ny nw nh <<<"$(echo "$next" | sed 's/.*button 0 at //')"
      click $((nx + nw / 2)) $((ny + nh / 2))
      sleep 1
      ;;
    esac
  fi
  return 1
}

new_game_on_sea_map
wait_until "the staged battle did not ask" staged_or_answered

# The encounter: both fleets' figures under their flags; its first button evades.
wait_for_lines "GameMenu: encounter dialog of kind 1 open at" 1
read -r ex ey ew eh <<<"$(rect_of "GameMenu: encounter dialog of kind 1 open at" open)"
wait_for_lines "Question: popup 0 shown at" 1
shot 01_encounter "$ex" "$ey" "$ew" "$eh" symbols
# Both fleets' figures: the warships' battle ships and cannons, the player's ships.
read -r ships others cannons crew <<<"$(grep "EncounterDialog: other side/player's convoy" "$log" | tail -n1 |
  sed "s/.*convoy //")"
echo "battle dialogs test: the encounter compares $ships ships, $others other ships, $cannons cannons, $crew crew"
[ "${ships%/*}" -gt 0 ] && [ "${cannons%/*}" -gt 0 ] && [ $((${ships#*/} + ${others#*/})) -gt 0 ] ||
  { echo "battle dialogs test: the encounter lacks a fleet's figures"; exit 1; }
# The rows' captions say that cannons and crew are those of the battle ships: a convoy without a
# battle ship shows 0 there, whatever sailors it has.
rows=$(grep "EncounterDialog: rows " "$log" | tail -n1 | sed 's/.*EncounterDialog: rows //')
echo "battle dialogs test: the rows read $rows"
[ "$rows" = "Battle ships|Other ships|Battle ships' cannons|Battle ships' crew" ] ||
  { echo "battle dialogs test: the rows do not say the battle ships' cannons and crew"; exit 1; }
# The standing line is the player's with the attackers' nation, the one of the situation's
# sentence, and a nation's warships bear down only on a trader in its poor books.
relation=$(grep "EncounterDialog: relation '" "$log" | tail -n1 | sed "s/.*relation '\(.*\)'$/\1/")
situation=$(grep "EncounterDialog: situation '" "$log" | tail -n1 | sed "s/.*situation '\(.*\)'$/\1/")
echo "battle dialogs test: '$relation' above '$situation'"
case "$relation" in
"Your standing with England: poor") people=English ;;
"Your standing with France: poor") people=French ;;
"Your standing with Holland: poor") people=Dutch ;;
"Your standing with Spain: poor") people=Spanish ;;
*) people= ;;
esac
[ -n "$people" ] && case "$situation" in *"$people warship convoy bears down on you"*) true ;; *) false ;; esac ||
  { echo "battle dialogs test: the standing is not the poor one with the attackers' nation"; exit 1; }
read -r bx by bw bh <<<"$(rect_of "Question: popup 0 shown at" "button 0")"
# The staged questions stop the clock and follow each other at once: no other question comes
# between them, so the clicks go straight to their dialogs.
click_in "$bx" "$by" "$bw" "$bh"
wait_for_lines "Test hook: staged battle: answer 1 to question 0" 1
grep -q "GameMenu: encounter dialog closed" "$log" || { echo "battle dialogs test: the encounter stayed"; exit 1; }

# The battle's end: the warships' figures and goods; the close button answers.
wait_for_lines "Question: battle end dialog shows" 1
figures=$(grep "Question: battle end dialog shows" "$log" | tail -n1)
echo "battle dialogs test: $figures"
echo "$figures" | grep -q "goods 2 6 11" || { echo "battle dialogs test: not the warships' goods"; exit 1; }
read -r dx dy dw dh <<<"$(rect_of "GameMenu: battle end dialog open at" open)"
shot 02_battle_end "$dx" "$dy" "$dw" "$dh" goods
read -r cx cy cw ch <<<"$(rect_of "Question: battle end dialog shows" close)"
click_in "$cx" "$cy" "$cw" "$ch"
wait_for_lines "Test hook: staged battle: answer 0 to question 34" 1

# The loot: Escape asks while goods are left, "No" keeps the window; everything to the right
# fills the hold and Escape closes the window, which answers the battle.
wait_for_lines "GameMenu: loot transfer open, everything to the right at" 2
read -r ax ay aw ah <<<"$(rect_of "GameMenu: loot transfer open" right)"
key Escape
wait_for_lines "GameMenu: the transfer asks before it ends" 1
read -r nx ny nw nh <<<"$(rect_of "GameMenu: the transfer asks before it ends" no)"
shot 03_loot_asks $((nx - 200)) $((ny - 100)) 400 140 box
closed=$(lines "GameMenu: transfer closed")
click_in "$nx" "$ny" "$nw" "$nh"
sleep 1
[ "$(lines "GameMenu: transfer closed")" = "$closed" ] || { echo "battle dialogs test: No closed the loot"; exit 1; }
click_in "$ax" "$ay" "$aw" "$ah"
wait_for_lines "GoodsTransfer: everything moved right" 1
grab 04_loot_taken
python3 "$here/check_battle_dialogs_shot.py" "$work/04_loot_taken.xwd" "$work/04_loot_taken.png" 200 120 600 400 ||
  { echo "battle dialogs test: no transfer window after the goods moved"; exit 1; }
# Each good's picture names it: the mouse resting on the first line's good (wood) brings its tool
# tip with the good's name.
moved=$(grep "GoodsTransfer: everything moved right" "$log" | tail -n1)
echo "$moved" | grep -q "the first item 2 at " || { echo "battle dialogs test: the first line is not wood: $moved"; exit 1; }
read -r wx wy ww wh <<<"$(echo "$moved" | sed 's/.*the first item 2 at //')"
tips=$(lines "Tooltip: '")
DISPLAY=$display xdotool mousemove --window "$(window)" $((wx + ww / 2)) $((wy + wh / 2 + 1)) sleep 0.2 \
  mousemove --window "$(window)" $((wx + ww / 2)) $((wy + wh / 2))
wait_for_lines "Tooltip: '" 1 $((tips + 1))
tip=$(grep "Tooltip: '" "$log" | tail -n1)
echo "battle dialogs test: $tip"
echo "$tip" | grep -q "Tooltip: 'wood' at " || { echo "battle dialogs test: the good's picture does not name it"; exit 1; }
read -r tx ty tw th <<<"$(echo "$tip" | sed "s/.*' at //")"
check_shot "$here/../../../app/check_tooltip_shot.py" 04_loot_tip "$work/04_loot_taken.xwd" "$tx" "$ty" "$tw" "$th"
key Escape
wait_for_lines "Test hook: staged battle: answer 0 to question 1" 1
before=$(grep "Test hook: staged battle: before the loot" "$log" | tail -n1 | sed 's/.*holds //')
after=$(grep "Test hook: staged battle: after the loot" "$log" | tail -n1 | sed 's/.*holds //')
echo "battle dialogs test: before the loot $before, after it $after"
read -r _ _ g2 _ g6 _ g11 <<<"$(echo "$after" | tr -d ',')"
read -r _ _ b2 _ b6 _ b11 <<<"$(echo "$before" | tr -d ',')"
[ "$g2" -eq $((b2 + 30)) ] && [ "$g6" -eq $((b6 + 12)) ] && [ "$g11" -eq $((b11 + 5)) ] ||
  { echo "battle dialogs test: the loot is not in the hold"; exit 1; }

# The troops for a storm on the convoy's town, armed with more cutlasses and muskets than it has
# sailors: the dialog shows the town and the convoy with the split; the right arrow held down
# moves swordsmen to the musketeers, more at a time the longer it is held, and OK gives the
# battle the musketeers chosen.
wait_for_lines "GameMenu: troops dialog of" 1
troops=$(grep "GameMenu: troops dialog of" "$log" | tail -n1)
echo "battle dialogs test: $troops"
echo "$troops" | grep -q "arrows enabled" || { echo "battle dialogs test: the troops dialog leaves no choice"; exit 1; }
start=$(echo "$troops" | sed 's/.*troops dialog of \([0-9]*\) musketeers.*/\1/')
read -r tx ty tw th <<<"$(rect_of "GameMenu: troops dialog of" open)"
read -r rx ry rw rh <<<"$(rect_of "GameMenu: troops dialog of" right)"
read -r ox oy ow oh <<<"$(rect_of "GameMenu: troops dialog of" ok)"
shot 06_troops "$tx" "$ty" "$tw" "$th" troops
DISPLAY=$display xdotool mousemove --window "$(window)" $((rx + rw / 2 + 1)) $((ry + rh / 2 + 1)) sleep 0.1 \
  mousemove --window "$(window)" $((rx + rw / 2)) $((ry + rh / 2)) sleep 0.3 mousedown 1 sleep 2 mouseup 1
wait_for_lines "TroopsDialog: .* men to the musketeers" 1
moves=$(grep "TroopsDialog: .* men to the musketeers" "$log")
most=$(echo "$moves" | sed 's/.*TroopsDialog: \([0-9]*\) men.*/\1/' | sort -n | tail -n1)
now=$(echo "$moves" | tail -n1 | sed 's/.*now \([0-9]*\) musketeers.*/\1/')
echo "battle dialogs test: $(echo "$moves" | wc -l) moves, at most $most men at a time, $start -> $now musketeers"
[ "$now" -gt "$start" ] && [ "$most" -ge 2 ] ||
  { echo "battle dialogs test: the held arrow did not move more men the longer it was held"; exit 1; }
sleep 0.5
grab 07_troops_moved
python3 "$here/check_battle_dialogs_shot.py" "$work/07_troops_moved.xwd" "$work/07_troops_moved.png" \
  "$tx" "$ty" "$tw" "$th" changed "$work/06_troops.xwd" ||
  { echo "battle dialogs test: the split on screen did not change"; exit 1; }
click_in "$ox" "$oy" "$ow" "$oh"
wait_for_lines "Test hook: staged battle: answer .* to question 9" 1
chosen=$(grep "Test hook: staged battle: answer .* to question 9" "$log" | tail -n1 | sed 's/.*answer \([0-9]*\) to.*/\1/')
[ "$chosen" = "$now" ] || { echo "battle dialogs test: the battle got $chosen musketeers, the dialog showed $now"; exit 1; }
grep -q "GameMenu: troops dialog closed" "$log" || { echo "battle dialogs test: the troops dialog stayed"; exit 1; }

# The hideout's marker opens its window: the map is scrolled with the arrow keys until the
# marker stands in the map's part of the window.
# The map says where its markers stand when its view moves: a step right and back.
answer_questions 0
for arrow in Right Left; do
  key_down "$arrow"
  sleep 0.3
  key_up "$arrow"
  sleep 1.2
done
wait_for_lines "SeaMap: hideout " 1
in_view=0
for _ in $(seq 80); do
  answer_questions 0
  line=$(grep "SeaMap: hideout " "$log" | tail -n1)
  hkey=$(echo "$line" | awk '{ print $3 }')
  read -r hx hy hw hh <<<"$(echo "$line" | sed 's/.* at //')"
  arrow=
  if [ "$hx" -lt 320 ]; then arrow=Left; elif [ $((hx + hw)) -gt 1000 ]; then arrow=Right
  elif [ "$hy" -lt 60 ]; then arrow=Up; elif [ $((hy + hh)) -gt 620 ]; then arrow=Down; fi
  [ -z "$arrow" ] && { in_view=1; break; }
  seen=$(lines "SeaMap: hideout ")
  key_down "$arrow"
  sleep 0.6
  key_up "$arrow"
  wait_for_lines "SeaMap: hideout " 0.2 $((seen + 1))
  # The map may glide on a little after the key is let go (further on a busy machine): the
  # marker's place is read once it has stood still.
  for _ in $(seq 20); do
    seen=$(lines "SeaMap: hideout ")
    sleep 0.8
    [ "$(lines "SeaMap: hideout ")" = "$seen" ] && break
  done
done
echo "battle dialogs test: hideout $hkey at $hx $hy $hw $hh"
[ "$in_view" = 1 ] || { echo "battle dialogs test: the hideout's marker did not come into view"; exit 1; }
# The right button opens the hideout's window (the left sends the selected convoys there). A busy
# machine's map may still glide after it stood still for the check above: each try clicks the
# marker where the map said it stands last.
click_hideout() {
  local x y w h
  read -r x y w h <<<"$(grep "SeaMap: hideout $hkey at " "$log" | tail -n1 | sed 's/.* at //')"
  click $((x + w / 2)) $((y + h / 2)) 3
}
until_log "GameMenu: hideout information of island $hkey open at" 1 click_hideout
read -r px py pw ph <<<"$(rect_of "GameMenu: hideout information of island $hkey open at" open)"
shot 05_hideout "$px" "$py" "$pw" "$ph"
close_game_window "$work"
echo "battle dialogs window test: passed"
