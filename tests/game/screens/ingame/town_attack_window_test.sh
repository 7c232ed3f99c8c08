#!/usr/bin/env bash
# The player's attack on a town in the game's real window on a virtual X display: a new game whose
# convoy has the order to attack towns (the test switch gives it, as the control interface's
# attack button does); the player selects the convoy on the sea map and right-clicks another town,
# and with the clock run fast it sails there. On its arrival the coast battle asks from which
# side to attack (its popup on the parchment); the sea side's button starts the harbour battle,
# shown in the town view with its ships in 3D before the town: the player starts it, steers and
# fires; at the shore the town's land shows its ground beside the sea's water, in the view and on
# the town map; the town map in the interface bar marks the player's ship and frames what the view
# shows, and a press on it moves the view; it fights the town's towers and then asks its questions one
# after another (each popup shown and answered with its first button) until its result; then both battles are gone and the
# sea map stands again. A screenshot at each step is checked.
#   town_attack_window_test.sh <Tidemark2> <data folder> <work folder>
# Exit 77 (skipped) only when Xvfb, xwd or xdotool is not installed.
set -euo pipefail
exe=$1 data=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
support=$here/../../../support
. "$support/xvfb.sh"
start_game "$exe" "$data" "$work" "/novideo --test-scene=town-attack"

map() { check_shot "$here/check_ingame_shot.py" "$1" "$log" map; }
popup() { check_shot "$here/../../../app/check_popup_shot.py" "$@"; }  # name, then its checks
box() { grep "Question: popup $1 shown" "$log" | tail -n1 | sed 's/.* shown at \([-0-9 ]*\),.*/\1/'; }

new_game_on_sea_map
DISPLAY=$display xdotool mousemove --window "$(window)" 512 400
wait_answering "Test hook: convoy [0-9]* ordered to attack towns" 1
map 01_sea_map
# The towns in view as the map says once a second: "SeaMap: town KEY logo X Y W H anchor X Y W H".
towns() {  # those wholly in the window
  grep "SeaMap: town " "$log" | tail -n 40 | awk '$5 >= 0 && $6 >= 40 && $5 + $7 <= 1024 && $6 + $8 <= 640'
}
home=$(towns | awk '$12 > 0 { line = $0 } END { print line }')
[ -n "$home" ] || { echo "town attack test: no town shows the player's convoy count"; towns; exit 1; }
read -r hkey ax ay aw ah <<<"$(echo "$home" | awk '{ print $3, $10, $11, $12, $13 }')"
click_until_log "GameScreen: convoys of town $hkey pressed" 0 $((ax + aw / 2)) $((ay + ah / 2))
wait_for_lines "SeaMap: convoy .* in town $hkey" 1
convoy=$(grep "SeaMap: convoy .* in town $hkey" "$log" | tail -n1 | awk '{ print $3 }')
# The nearest other town in view that keeps no guard (else the nearest): a right click on its
# logo sends the convoy there.
read -r hx hy <<<"$(echo "$home" | awk '{ print $5, $6 }')"
open_towns=$(grep -o "Test hook: town [0-9]* lies unguarded" "$log" | awk '{ print $4 }' | tr '\n' ' ')
target=$(towns | awk -v k="$hkey" -v hx="$hx" -v hy="$hy" -v open="$open_towns" \
  'BEGIN { n = split(open, o, " "); for (i = 1; i <= n; ++i) free[o[i]] = 1 }
   $3 != k { d = ($5 - hx) ^ 2 + ($6 - hy) ^ 2 - (($3 in free) ? 1e12 : 0)
             if (best == "" || d < best) { best = d; line = $0 } } END { print line }')
[ -n "$target" ] || { echo "town attack test: no second town in view"; towns; exit 1; }
read -r tkey lx ly lw lh <<<"$(echo "$target" | awk '{ print $3, $5, $6, $7, $8 }')"
click_until_log "GameScreen: convoy $convoy sent to town $tkey" 1 $((lx + lw / 2)) $((ly + lh / 2)) 3
DISPLAY=$display xdotool mousemove --window "$(window)" 512 400

# With the clock run fast the convoy arrives and the coast battle asks for the side; the other
# questions that come meanwhile (the missions') are answered.
side_asked() {
  if [ "$(lines "Question: popup 2 shown")" -ge 1 ]; then return 0; fi
  # The side question may have come since: it is not one of those answered here.
  if questions_waiting && ! grep "Question: popup .* shown" "$log" | tail -n1 | grep -q "popup 2 shown"; then
    answer_questions 1
  fi
  return 1
}
until_log "MainGame: fast forward on" 0 key_down space
wait_until "the coast battle did not ask for the side" side_asked
key_up space
wait_for_lines "Test hook: battle of type 5 began" 0
sleep 2
read -r bx by bw bh <<<"$(box 2)"
popup 02_side --panel "$bx" "$by" "$bw" "$bh"
sea=$(grep "Question: popup 2 has button 1 at" "$log" | tail -n1 | sed 's/.* at //')
[ -n "$sea" ] || { echo "town attack test: the side question offers no sea side"; exit 1; }
read -r sx sy sw sh <<<"$sea"
click $((sx + sw / 2)) $((sy + sh / 2))
wait_for_lines "Question: popup 2 answered" 1

# The attack goes on: the test switch sends the town's guards away as the attack begins (a guard
# encounter that still came would ask, and the test fights it with its second button), and the
# harbour battle fights the towers in the town view, seen and steered by the player; every
# question of the battles is pictured (the first few) and answered, with its first button but
# for the encounter, until every battle that began has ended.
shots=0
spaced=0
town_shown=0
steered_from=0
# The ships of the battle at the town where the view last logged them: "X,Y" each.
ship_points() {
  grep "TownMode: battle ship " "$log" | tail -n 15 |
    awk '{ at[$4] = $(NF - 1) "," $NF } END { for (s in at) print at[s] }' | tr '\n' ' '
}
# A shot of the battle: name, then the checker's own switches.
town_battle() { check_shot "$here/check_town_battle_shot.py" "$1" "${@:2}" $(ship_points); }
# Where the steered ship was shown last: "X Y" in the window.
steered_at() { grep "TownMode: battle ship .* state 27 at" "$log" | tail -n1 | awk '{ print $(NF - 1), $NF }'; }
# The right button held at a point of the window steers the player's ship there.
steer_to() {
  local w
  w=$(window)
  DISPLAY=$display xdotool mousemove --window "$w" "$1" "$2" sleep 0.2 mousedown 3 sleep 0.3 \
    mousemove --window "$w" $(($1 + 2)) $(($2 + 2)) sleep 0.5 mouseup 3
}
# The point nearest to x y of the town view's open water: inside the window, between the bars, and
# not on the sea map's small map (top left) nor on the town's panel (top right), which take the
# button for themselves.
open_water() {
  local x=$(($1 < 20 ? 20 : $1 > 1004 ? 1004 : $1)) y=$(($2 < 60 ? 60 : $2 > 620 ? 620 : $2))
  if [ "$x" -lt 320 ] && [ "$y" -lt 310 ]; then x=320; fi
  if [ "$x" -gt 715 ] && [ "$y" -lt 110 ]; then y=110; fi
  echo "$x $y"
}
# The steered ship has come to rest: three positions a second apart, the last two within 6 pixels.
# A question that stands stops the clock and with it the ship: it is answered, and the rest is
# counted from the positions logged after it.
shore_reached() {
  local n a b
  n=$(grep -c "TownMode: battle ship .* state 27 at" "$log")
  if questions_waiting; then
    answer_questions 1
    steered_from=$(grep -c "TownMode: battle ship .* state 27 at" "$log")
    return 1
  fi
  [ "$n" -ge $((steered_from + 3)) ] || return 1
  read -r a b <<<"$(grep "TownMode: battle ship .* state 27 at" "$log" | tail -n2 | awk '{ print $(NF - 1), $NF }' |
    tr '\n' ' ' | awk '{ print ($1 - $3) ^ 2 + ($2 - $4) ^ 2, 0 }')"
  [ "$a" -le 36 ]
}
# The town map in the interface bar's map panel: the steered ship's marker where the map last said
# it painted it (a block a second), and the frame round what the view shows where the map last said
# it drew it.
map_frame() { grep "TownMap: frame " "$log" | tail -n1 | awk '{ print $(NF - 3) "," $(NF - 2) "," $(NF - 1) "," $NF }'; }
frame_middle_x() { grep "TownMap: frame " "$log" | tail -n1 | awk '{ print int(($(NF - 3) + $(NF - 1)) / 2) }'; }
steered_marker() {
  local slot
  slot=$(grep "TownMode: battle ship .* state 27 at" "$log" | tail -n1 | awk '{ print $4 }')
  grep "TownMap: marker $slot kind 1 at" "$log" | tail -n1 | awk '{ print $(NF - 1) "," $NF }'
}
marker_logged() { [ -n "$(steered_marker)" ]; }
town_map() {  # name, then the checker's own arguments
  wait_for_lines "TownMap: frame " 1
  check_shot "$here/check_town_map_shot.py" "$1" --frame "$(map_frame)" "${@:2}"
}
# A press on the town map moves the view there: the frame goes towards the point pressed (as far
# as the town's edges let the view go).
map_moved_towards() {
  local now
  now=$(frame_middle_x)
  [ $((now > $1 ? now - $1 : $1 - now)) -le $(($2 - 20)) ]
}
# The harbour battle is shown in the town view, its ships in 3D before the town: zoomed out (Page
# Up held) so that the town shows with them, pictured while it waits for the start key; the
# player's ship is steered towards the town's land with the right button held and fires with the
# left one, the battle is started; the ship sails to the shore and stays there on the water, held
# by the battle's coast (pictured), and is steered back out to sea; the broadside keys and the
# fire key give their orders, and it is pictured again as the fight goes on with the panels over
# its ships.
harbour_battle() {
  wait_for_lines "TownMode: battle ship " 1
  key_down Prior
  sleep 2
  key_up Prior
  sleep 2
  town_battle h1_harbour_battle
  # The town map marks the player's ship while the battle waits for its start.
  wait_until "the town map marks no ship of the battle" marker_logged
  town_map h1_harbour_map --marker "$(steered_marker)"
  # The land lies away from the town's sea side (0 the north, on round the compass).
  local side sx sy lx ly
  side=$(grep "TownScene: the battle's coast is placed" "$log" | tail -n1 | sed 's/.* sea side \([0-7]\).*/\1/')
  [ -n "$side" ] || { echo "town attack test: the harbour battle placed no coast"; exit 1; }
  read -r sx sy <<<"$(steered_at)"
  local landx=(0 -1 -1 -1 0 1 1 1) landy=(1 1 0 -1 -1 -1 0 1)
  read -r lx ly <<<"$(open_water $((sx + 400 * ${landx[$side]})) $((sy + 400 * ${landy[$side]})))"
  # A question may come at any tick and take the button: the steer and the shot go through
  # try_until_log, which answers it and does them again.
  until_log "TownView: the player's ship steers towards" 1 steer_to "$lx" "$ly"
  click_until_log "TownView: the player's ship fires" 1 512 450
  steered_from=$(grep -c "TownMode: battle ship .* state 27 at" "$log")
  key_once_until_log "GameScreen: the town battle's fight is under way" 1 space
  wait_until "the player's ship did not come to rest at the shore" shore_reached
  if grep -q "TownMode: the player's ship is on the land" "$log"; then
    echo "town attack test: the player's ship sailed onto the land"
    grep "TownMode: battle ship .* state 27 at" "$log" | tail -n 20
    exit 1
  fi
  echo "town attack test: the ship steered towards $lx $ly (sea side $side) rests at $(steered_at)"
  # At the shore the town's land shows its ground and the sea its water, in the view and on the
  # town map.
  town_battle h2_harbour_shore --shore
  town_map h2_harbour_shore_map --marker "$(steered_marker)" --land
  # Back out to sea, away from the land, from where the ship rests.
  local rx ry
  read -r rx ry <<<"$(steered_at)"
  read -r rx ry <<<"$(open_water $((rx - 300 * ${landx[$side]})) $((ry - 300 * ${landy[$side]})))"
  until_log "TownView: the player's ship steers towards" 1 steer_to "$rx" "$ry"
  # The broadside keys give their orders as in the sea battle's view (a side fires when it is
  # loaded and has a target in range), and so does the fire key (S).
  key_until_log "SeaBattleMode: the left broadside \(fires\|holds its fire\)" 0 q
  key_until_log "SeaBattleMode: the right broadside \(fires\|holds its fire\)" 0 e
  key_until_log "GameScreen: the fire key orders the player's ship to fire" 0 s
  sleep 1
  town_battle h2_harbour_fight
  # A press on the town map, on the side away from its frame, moves the view there.
  local before target
  before=$(frame_middle_x)
  target=$((before < 155 ? 280 : 30))
  click "$target" 173
  wait_until "the view did not move to the point pressed on the town map" map_moved_towards "$target" \
    $((before > target ? before - target : target - before))
  sleep 1
  town_map h3_town_map_pressed
}
battles_over() {
  # A fight at sea is shown in 3D and waits for the player's start key; the battle then runs to
  # its end without the player's orders.
  local shown
  shown=$(lines "SeaBattleMode: the battle is shown")
  if [ "$shown" -gt "$spaced" ]; then
    sleep 1
    key space
    spaced=$shown
  fi
  shown=$(lines "TownMode: the harbour battle is shown")
  if [ "$shown" -gt "$town_shown" ]; then
    town_shown=$shown
    harbour_battle
  fi
  if questions_waiting; then
    local next type second
    next=$(grep "Question: popup .* shown" "$log" | tail -n1)
    type=$(echo "$next" | sed 's/.*Question: popup \([0-9]*\) shown.*/\1/')
    if [ "$shots" -lt 5 ]; then
      shots=$((shots + 1))
      sleep 1
      read -r qx qy qw qh <<<"$(box "$type")"
      popup "0$((shots + 2))_question_$type" --panel "$qx" "$qy" "$qw" "$qh"
    fi
    second=$(grep -A1 "Question: popup $type shown" "$log" | tail -n1 | grep "Question: popup $type has button 1 at" |
      sed 's/.* at //')
    if [ "$type" = 0 ] && [ -n "$second" ]; then
      local answered
      answered=$(lines "Question: popup .* answered")
      read -r fx fy fw fh <<<"$second"
      click $((fx + fw / 2)) $((fy + fh / 2))
      wait_for_lines "Question: popup .* answered" 1 $((answered + 1))
    else
      answer_questions 1
    fi
  fi
  has_lines "Test hook: battle of type 5 ended" 1 &&
    [ "$(lines "Test hook: battle of type .* began")" -eq "$(lines "Test hook: battle of type .* ended")" ]
}
wait_until "the town's battles did not end" battles_over
began=$(grep -o "Test hook: battle of type [0-9]* began" "$log" | awk '{ print $6 }' | tr '\n' ' ')
asked=$(grep -o "Question: popup [0-9]* shown" "$log" | awk '{ print $3 }' | tr '\n' ' ')
echo "town attack test: battles of types $began; popups $asked"
# After the coast battle the fight went on: the guard's encounter, or the harbour battle.
grep -q "Test hook: battle of type \(1\|4\) began" "$log" ||
  { echo "town attack test: the coast battle started no fight"; exit 1; }
# The harbour battle was fought in the town view, seen and steered by the player.
grep -q "Test hook: battle of type 1 began" "$log" || { echo "town attack test: no harbour battle"; exit 1; }
[ "$town_shown" -ge 1 ] || { echo "town attack test: the harbour battle was not shown"; exit 1; }
if questions_waiting; then answer_questions 1; fi
sleep 2
DISPLAY=$display xdotool mousemove --window "$(window)" 512 400
# The sea map tells what it has in view once the battles are gone (perhaps before this line).
ended=$(grep -n "Test hook: battle of type 5 ended" "$log" | tail -n1 | cut -d: -f1)
wait_answering "SeaMap: [0-9]* towns and [0-9]* convoys in view" 1 \
  $(($(head -n "$ended" "$log" | grep -c "SeaMap: [0-9]* towns and") + 1))
map 09_after
close_game_window "$work"
echo "town attack test: screenshots in $work, exit status 0"
