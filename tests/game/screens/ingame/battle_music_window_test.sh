#!/usr/bin/env bash
# The sea battle's music in the game's real window on a virtual X display, its sound recorded
# through SDL's disk audio driver: a new game on the sea map, the test switch puts a war convoy of
# the player's beside a pirate who attacks; the encounter's "Fight" opens the sea battle, whose
# view stops the sea map's music and plays the battle's piece, found in the recording by its
# waveform. The battle's first picture is screenshot and checked.
#   battle_music_window_test.sh <Tidemark2> <data folder> <work folder>
# Exit 77 (skipped) only when Xvfb, xwd or xdotool is not installed.
set -euo pipefail
exe=$1 data=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../../support/xvfb.sh"
audio_driver=disk
audio_file=$work/sound.raw
start_game "$exe" "$data" "$work" "/novideo --test-scene=sea-battle"

# The questions of the running game are answered with their first button as they come, until
# the pirate's encounter asks (its first button would evade).
encounter_asks() {
  has_lines "Question: popup 0 has button 1 at" 1 && return 0
  if questions_waiting && ! grep "Question: popup .* shown" "$log" | tail -n1 | grep -q "popup 0 "; then
    answer_questions 1
  fi
  return 1
}

new_game_on_sea_map
wait_until "no pirate's encounter" encounter_asks
sleep 1
fight=$(grep "Question: popup 0 has button 1 at" "$log" | tail -n1)
read -r fx fy fw fh <<<"$(echo "$fight" | sed 's/.*button 1 at //')"
from=$(stat -c %s "$audio_file")
click $((fx + fw / 2)) $((fy + fh / 2))
wait_for_lines "GameScreen: view mode 3 after 1" 0
wait_for_lines "SeaBattleMode: the battle is shown" 2
check_shot "$here/../../SeaBattle/check_seabattle_shot.py" 01_battle
# The battle's piece lasts some seconds: its first three are waited for.
sleep 8
python3 "$here/check_music_heard.py" "$audio_file" "$from" "$data/music/battle/battle00.wav" 10
close_game_window "$work"
echo "battle music test: screenshots in $work, exit status 0"
