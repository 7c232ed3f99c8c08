#!/usr/bin/env bash
# The 3D sea battle in the game's real window on a virtual X display: a new game on the sea map,
# the test switch puts a war convoy of the player's beside a pirate who attacks; the encounter's
# "Fight" opens the sea battle: the sea, the ships with their sails and flags, the panels over
# them. The start key lets the battle run; the player sets more and less sail by key, turns by
# holding the right button on the sea and fires by a left click and by key: the shots are heard
# (SDL's disk audio recording holds the cannon's sound), smoke and splashes show where the balls
# strike. The battle's page holds the leave button: while the enemies flee it is enabled, and
# clicked it asks the leave question, whose yes lets them go. At the battle's end the camera comes
# down and turns round a ship (seen moving in two shots). The battle ends and the game is back on
# the sea map with the result asked.
#   seabattle_window_test.sh <Tidemark2> <data folder> <work folder>
# Exit 77 (skipped) only when Xvfb, xwd or xdotool is not installed.
set -euo pipefail
exe=$1 data=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../support/xvfb.sh"
. "$here/seabattle_support.sh"
audio_driver=disk
audio_file=$work/sound.raw
start_game "$exe" "$data" "$work" "/novideo --test-scene=sea-battle"

shot() { check_shot "$here/check_seabattle_shot.py" "$@"; }

held=0
open_sea_battle
shot 01_battle
# The sea-battle page stands in the control interface's place with its leave button, disabled
# while the enemies fight.
wait_for_lines "GameMenu: the sea-battle page's leave button stands at" 0
# The player's ship is selected as the battle opens: its panel shows.
wait_for_lines "SeaBattleMode: the ship of slot [0-9]* is selected" 1
# Its head reads the ship's whole hull points beside its crew and cannons (the hull is kept in
# 16.16: a raw count would run to seven figures).
wait_for_lines "ControlInterface: the battle ship's head reads hull" 0
head_line=$(grep -a "ControlInterface: the battle ship's head reads hull" "$log" | tail -n1)
echo "sea battle test: $head_line"
echo "$head_line" | grep -q "reads hull '[1-9][0-9]\{0,2\}', crew [1-9]" ||
  { echo "sea battle test: the ship's head does not read its hull in whole points"; exit 1; }
# Page Up raises the view's zoom level (the field seen from farther), Page Down brings it back.
key Prior
wait_for_lines "SeaBattleMode: the zoom goes to level 2" 1
sleep 1
shot 01_zoomed_out --differs "$work/01_battle.xwd"
key Next
wait_for_lines "SeaBattleMode: the zoom goes to level 1" 1
sleep 1

# The battle waits for the player's start key.
key space
sleep 2
key a
key z
shot 02_running --differs "$work/01_battle.xwd"
# The right button held on the sea steers the ship towards the mouse.
DISPLAY=$display xdotool mousemove --window "$(window)" 600 200 mousedown 3 sleep 1.5 mouseup 3
# Steers to pass beside the nearest enemy (its point as the log gives it, shifted by the offset).
steer_beside() {
  local ex ey tx ty
  [ "$(lines "SeaBattleMode: the nearest enemy stands at")" -gt 0 ] || return 0
  read -r ex ey <<<"$(grep "SeaBattleMode: the nearest enemy stands at" "$log" | tail -n1 |
                      sed 's/.*stands at \([-0-9]*\) \([-0-9]*\),.*/\1 \2/')"
  tx=$((ex < 40 ? 40 : ex > 984 ? 984 : ex)) ty=$((ey + $1))
  ty=$((ty < 60 ? 60 : ty > 600 ? 600 : ty))
  # Not on the battle map in the top left corner: a press there moves the camera.
  [ "$tx" -lt 320 ] && [ "$ty" -lt 310 ] && ty=320
  DISPLAY=$display xdotool mousemove --window "$(window)" "$tx" "$ty" mousedown 3 sleep 0.3 mouseup 3
}
left=0 end_shots=0
leave_battle() {
  local bx by bw bh qx qy qw qh
  read -r bx by bw bh <<<"$(grep "GameMenu: the sea-battle page's leave button stands at" "$log" | tail -n1 |
                            sed 's/.*stands at //')"
  click $((bx + bw / 2)) $((by + bh / 2))
  wait_for_lines "SeaBattleMode: the leave question is shown" 0
  sleep 1
  read -r qx qy qw qh <<<"$(grep "SeaBattleMode: the leave question is shown" "$log" | tail -n1 | sed 's/.*button 0 at //')"
  shot 04_leave_question --box "$qx" "$qy" "$qw" "$qh"
  click $((qx + qw / 2)) $((qy + qh / 2))
  wait_for_lines "SeaBattleMode: the fleeing enemies are let go" 0
  left=1
}
# The end scene's camera move: two shots a few seconds apart differ while the ships hardly move.
end_scene_shots() {
  [ "$end_shots" = 0 ] && [ "$(lines "SeaBattleView: the camera moves round the ship")" -gt 0 ] || return 0
  end_shots=1
  sleep 1
  shot 06_end_scene
  sleep 3
  [ "$(lines "GameScreen: view mode 1 after 3")" -gt 0 ] && return 0
  shot 06_end_scene_turned --differs "$work/06_end_scene.xwd"
}
# Fights on (steering beside the enemy, both broadsides, a left click) until the log holds the
# pattern once more than before, at most the given number of rounds.
fight_until() {
  local pattern=$1 rounds=$2 before i
  before=$(lines "$pattern")
  for i in $(seq "$rounds"); do
    [ "$(lines "$pattern")" -gt "$before" ] && return 0
    kill -0 "$program_pid" 2>/dev/null || break
    # A boarding's questions are answered, and a sword fight it brings is left to run its course
    # once its help is closed.
    if questions_waiting; then
      answer_questions 1
      continue
    fi
    if [ "$(lines "FencingMode: the duel help is shown")" -gt "$(lines "FencingMode: the help is closed")" ]; then
      read -r hx hy hw hh <<<"$(grep "FencingMode: the duel help is shown" "$log" | tail -n1 | sed 's/.*button 0 at //')"
      click $((hx + hw / 2)) $((hy + hh / 2))
      sleep 1
      continue
    fi
    if [ "$(lines "GameScreen: view mode 6 after 3")" -gt "$(lines "GameScreen: view mode 3 after 6")" ]; then
      sleep 1
      continue
    fi
    # The enemies flee: the leave button asks whether to let them go, and yes does.
    if [ "$left" = 0 ] && [ "$(lines "GameMenu: the leave button is enabled")" -gt "$(lines "GameMenu: the leave button is disabled")" ]; then
      leave_battle
      continue
    fi
    end_scene_shots
    steer_beside $(((i / 6) % 2 == 0 ? 220 : -220))
    key q
    key e
    click 512 300
    sleep 1
  done
  [ "$(lines "$pattern")" -gt "$before" ] && return 0
  echo "sea battle test: no '$pattern'"
  tail -n 30 "$log"
  kill -0 "$program_pid" 2>/dev/null || { echo "sea battle test: the game ended; its output:"; tail -n 20 "$work/game.log"; }
  exit 1
}

# Fire: the broadside keys until one of the player's broadsides fires; the shot is heard within
# 0.6 s of the key. Each key is given time to be seen by a slow frame before the other is pressed,
# so that the sound after a key is that key's own. An enemy's shot in the second before the key
# sounds alike, so a shot heard within the 0.6 s after the key counts.
fired_since() { [ "$(lines "SeaBattleMode: the .* broadside fires")" -gt "$1" ]; }
heard=0 listened=0
for i in $(seq 120); do
  # A battle that ends before the player has fired (the pirate got away) leaves nothing to hear.
  [ "$(lines "GameScreen: view mode 1 after 3")" -gt 0 ] && break
  [ $((i % 4)) = 1 ] && steer_beside 220
  before=$(lines "SeaBattleMode: the .* broadside fires")
  fired=0
  for side in q e; do
    fire_at=$(stat -c %s "$audio_file")
    key $side
    for w in $(seq 8); do
      sleep 0.2
      fired_since "$before" && break
      [ "$(lines "SeaBattleMode: the .* broadside holds its fire")" -gt "$held" ] && break
    done
    held=$(lines "SeaBattleMode: the .* broadside holds its fire")
    fired_since "$before" && { fired=1; break; }
  done
  if [ "$fired" = 1 ]; then
    sleep 0.8
    # The smoke of the broadside, checked once its sound is heard.
    grab 03_fire
    listened=$((listened + 1))
    if python3 "$here/../../app/check_recorded_sound.py" "$audio_file" "$fire_at" "$data/sfx/battle/shot.wav" \
      --heard-before; then
      heard=1
      break
    fi
    [ "$listened" -ge 6 ] && break
    continue
  fi
  sleep 0.4
done
[ "$listened" -gt 0 ] || { echo "sea battle test: no broadside of the player's fired"; exit 1; }
[ "$heard" = 1 ] || { echo "sea battle test: no broadside of the player's was heard after its key"; exit 1; }
python3 "$here/check_seabattle_shot.py" "$work/03_fire.xwd" "$work/03_fire.png" --smoke

# Hits: smoke where the balls strike (while the battle lasts: the pirate may also win or flee
# first, which the model decides).
# A battle that ended while the broadsides were fired has nothing left to wait for.
if [ "$(lines "SeaBattleView: a ship is hit")" = 0 ] && [ "$(lines "GameScreen: view mode 1 after 3")" = 0 ]; then
  fight_until "SeaBattleView: a ship is hit\|GameScreen: view mode 1 after 3" 240
fi
if [ "$(lines "GameScreen: view mode 1 after 3")" = 0 ]; then
  sleep 0.5
  shot 04_hit --smoke
  # The battle is fought to its end.
  fight_until "GameScreen: view mode 1 after 3" 900
fi
# The end scene was seen (when the battle was still shown as it began).
if [ "$end_shots" = 0 ] && [ "$(lines "SeaBattleView: the camera moves round the ship")" -gt 0 ]; then
  echo "sea battle test: the end scene's camera move was not shot"
fi
# The sea map comes back and the result is asked there.
sleep 2
check_shot "$here/../screens/ingame/check_ingame_shot.py" 05_back "$log" map
wait_for_lines "Question: popup 29 shown\|Question: popup 3[01] shown" 1
close_game_window "$work"
echo "sea battle test: screenshots in $work, exit status 0"
