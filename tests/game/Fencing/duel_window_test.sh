#!/usr/bin/env bash
# The sword duel in the game's real window on a virtual X display: a new game on the sea map, the
# test switch's boarding asks its sword-fight question, and "OK" opens the duel: the two fencers
# on their stage, their shadow on the deck, with their panels (the two ships' captains, crews and
# cannons) and the duel help over them. Closing the help lets the fight begin; an attack key moves the player's fencer and empties some of the blue condition bar, a
# parry key answers the opponent's attacks, a click on a target cell attacks there, an attack key
# in an attack's follow-through chains the special attack, whose sword strokes fade in the sword
# trail's off-screen picture behind the stage, and the opponent's hits shorten the player's red
# health bar. The duel ends and the game is back on the sea map, where the boarding's end tells the
# duel's outcome and then the battle's.
#   duel_window_test.sh <Tidemark2> <data folder> <work folder>
# Exit 77 (skipped) only when Xvfb, xwd or xdotool is not installed.
set -euo pipefail
exe=$1 data=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../support/xvfb.sh"
start_game "$exe" "$data" "$work" "/novideo --test-scene=duel"

shot() { check_shot "$here/check_duel_shot.py" "$@"; }
bars() { shot "$@" | sed -n 's/^bars: //p'; }

new_game_on_sea_map
# The questions of the running game are answered as they come, the sword fight's with its
# only button ("OK", the test's click).
wait_answering "Question: popup 36 answered with button 0" 0
wait_for_lines "GameScreen: view mode 6 after 1" 0
wait_for_lines "FencingMode: the duel help is shown" 2
shot 01_help --help --panels --shadow
help=$(grep "FencingMode: the duel help is shown" "$log" | tail -n1)
read -r hx hy hw hh <<<"$(echo "$help" | sed 's/.*button 0 at //')"
click $((hx + hw / 2)) $((hy + hh / 2))
wait_for_lines "FencingMode: the help is closed, the fight begins" 2
# The player guards himself as a fencer does: each attack of the opponent is parried by its key
# (Space) as it comes, while the guard is up (a busy machine's slow shots would otherwise let the
# opponent end the duel before the test has looked at it).
guard_up() { touch "$work/guard"; }
guard_down() { rm -f "$work/guard"; }
guard() {
  local seen now
  seen=$(lines "FencingView: fencer 1 plays ATTACK_")
  while kill -0 "$program_pid" 2>/dev/null; do
    now=$(lines "FencingView: fencer 1 plays ATTACK_")
    if [ "$now" -gt "$seen" ]; then
      seen=$now
      [ -f "$work/guard" ] && key space
    fi
    sleep 0.05
  done
}
guard_up
guard &
guard_pid=$!
read -r h0 c0 h1 c1 <<<"$(bars 02_fight)"
echo "duel test: at the start the bars are $h0 $c0 $h1 $c1"
grep -aq "FencingView: the sword trail's picture is made" "$log" ||
  { echo "duel test: the sword trail has no picture to draw into"; exit 1; }
grep -aq "FencingView: the fencers cast their shadow, [1-9]" "$log" ||
  { echo "duel test: the fencers cast no shadow"; exit 1; }
# The panels show the two grappled ships: the player's captain and the warship's, each with its
# ship's crew and cannons as the boarding staged them.
read -r pc pg wc wg <<<"$(grep -a "Test hook: boarding: " "$log" | tail -n1 |
  sed 's/.* with \([0-9]*\) sailors and \([0-9]*\) cannons against .* with \([0-9]*\) sailors and \([0-9]*\) cannons.*/\1 \2 \3 \4/')"
for side in 0 1; do
  panel=$(grep -a "FencingHud: side $side titled" "$log" | tail -n1)
  echo "duel test: $panel"
  [ "$side" = 0 ] && want="crew $pc, cannons $pg" || want="crew $wc, cannons $wg"
  echo "$panel" | grep -q "titled '[^']" && echo "$panel" | grep -q "$want" ||
    { echo "duel test: panel $side does not show its ship's captain, $want"; exit 1; }
done

# An attack to the middle cell by its key (keypad 5).
# An attack asked while the opponent attacks or the fencer still recovers is refused, and on a
# busy machine the opponent attacks again and again before a key comes: the key is pressed once
# both fencers last began an idle move, and again as long as the fight refuses it.
last_move() { grep -a "FencingView: fencer $1 plays" "$log" | tail -n1 | sed 's/.* plays //'; }
press_when_idle() {
  for _ in $(seq 100); do
    case "$(last_move 0) $(last_move 1)" in "IDLE"*" IDLE"*) break ;; esac
    sleep 0.05
  done
  key "$1"
}
try_watch=2 try_until_log "FencingView: fencer 0 plays ATTACK_5" 12 press_when_idle 5 ||
  { echo "duel test: the fight took no attack key"; exit 1; }
sleep 0.4
attacked=$(shot 03_attack --differs "$work/02_fight.xwd")
echo "$attacked"
# The blue bar follows the attack's cost at 70 a second (and stamina comes back at 25 a second):
# it is looked at when the attack shows, then a few times while it moves (on a slow machine it
# may be full again soon).
read -r ah0 ac0 ah1 ac1 <<<"$(echo "$attacked" | sed -n 's/^bars: //p')"
for _ in $(seq 8); do
  [ "$ac0" -lt "$c0" ] && break
  sleep 0.5
  read -r ah0 ac0 ah1 ac1 <<<"$(bars 04_after_attack)"
done
[ -f "$work/04_after_attack.xwd" ] || grab 04_after_attack
echo "duel test: after the attack the bars are $ah0 $ac0 $ah1 $ac1"
[ "$ac0" -lt "$c0" ] || { echo "duel test: the player's condition bar did not shrink ($c0 -> $ac0)"; exit 1; }

# The guard's parry by its key (Space) while the opponent's attack comes.
wait_for_lines "FencingView: fencer 0 plays PARRY_" 0
shot 05_parry --differs "$work/04_after_attack.xwd" >/dev/null || true
echo "duel test: the player parried"

# An attack with the mouse: a click high in the middle of the opponent (the top centre cell).
clicked=0
for _ in $(seq 20); do
  click 700 200
  sleep 0.3
  if [ "$(lines "FencingView: fencer 0 plays ATTACK_2")" -gt 0 ]; then
    clicked=1
    break
  fi
  sleep 0.7
done
[ "$clicked" = 1 ] || { echo "duel test: no click took an attack"; exit 1; }
echo "duel test: a click attacked"

# A special attack as a player makes it: an attack, and a second attack key once the first one
# ends in its follow-through (the game says when the chain is open); the sword's stroke shows
# in the sword trail's picture behind the stage while the special attack sweeps, and fades.
# An attack the opponent's attack refuses, or a chain the opponent's hit breaks, is tried again.
special=0
for _ in $(seq 12); do
  chains=$(lines "FencingView: the player may chain a special attack")
  try_watch=2 try_until_log "FencingView: fencer 0 plays ATTACK_[1-9]$" 6 press_when_idle 5 || continue
  chain_or_stop() {
    [ "$(lines "FencingView: the player may chain a special attack")" -gt "$chains" ] ||
      [ "$(last_move 0 | grep -c "^HIT\|^IDLE")" -gt 0 ]
  }
  wait_until "the player's attack neither ends nor breaks" chain_or_stop
  [ "$(lines "FencingView: the player may chain a special attack")" -gt "$chains" ] || continue
  specials=$(lines "FencingView: fencer 0 plays SPECIAL_ATTACK_")
  key 5
  special_or_stop() {
    [ "$(lines "FencingView: fencer 0 plays SPECIAL_ATTACK_")" -gt "$specials" ] ||
      [ "$(last_move 0 | grep -c "^HIT\|^IDLE")" -gt 0 ]
  }
  wait_until "the chained key neither attacks nor is refused" special_or_stop
  if [ "$(lines "FencingView: fencer 0 plays SPECIAL_ATTACK_")" -gt "$specials" ]; then
    # The stroke stands in the trail once the sweep is over, fading.
    swept() { [ "$(last_move 0 | grep -c "^SPECIAL_ATTACK_\(PARRY_\)\?END\|^HIT\|^IDLE")" -gt 0 ]; }
    wait_until "the special attack does not end" swept
    shot 06_special --trail "$work/03_attack.xwd"
    special=1
    break
  fi
done
[ "$special" = 1 ] || { echo "duel test: no special attack was made"; exit 1; }
grep -aq "FencingView: the sword trail is drawn" "$log" ||
  { echo "duel test: the special attack drew no sword trail"; exit 1; }
echo "duel test: the player chained a special attack"

# The opponent wins: with the guard down his hits shorten the player's health bar, then the duel
# ends.
guard_down
wait_for_lines "FencingView: fencer 0 has health" 0 3
read -r lh0 lc0 lh1 lc1 <<<"$(bars 07_hit)"
echo "duel test: after a hit the bars are $lh0 $lc0 $lh1 $lc1"
[ "$lh0" -lt "$h0" ] || { echo "duel test: the player's health bar did not shrink ($h0 -> $lh0)"; exit 1; }
wait_for_lines "FencingView: the player lost the duel\|FencingView: the player won the duel" 0
# The boarding's end tells the duel's outcome in its dialog over the duel's last picture (the
# question holds the clock, so the duel view ends once it is answered): its parchment with the
# outcome's text on it.
wait_for_lines "Question: popup 37 shown" 1
line=$(grep -a "Question: popup 37 shown" "$log" | tail -n1)
read -r bx by bw bh <<<"$(echo "$line" | sed 's/.* shown at \([-0-9 ]*\),.*/\1/')"
read -r kx ky kw kh <<<"$(echo "$line" | sed 's/.*button 0 at //')"
check_shot "$here/../../app/check_popup_shot.py" 08_outcome --panel "$bx" "$by" "$bw" "$bh"
click $((kx + kw / 2)) $((ky + kh / 2))
wait_for_lines "Question: popup 37 answered with button 0" 1
wait_for_lines "GameScreen: view mode 1 after 6" 0
# The battle's end follows as the fight went: the player who lost his duel lost the boarding.
wait_for_lines "Question: popup 31 shown" 1
answer_questions 1
check_shot "$here/../screens/ingame/check_ingame_shot.py" 09_back "$log" map

kill "$guard_pid" 2>/dev/null || true
close_game_window "$work"
echo "duel test: screenshots in $work, exit status 0"
