#!/usr/bin/env bash
# Starts the game without "/novideo" in a real window on a virtual X display: the intro plays the
# demo data's own intro video, each frame one blue scaled over the whole window; after its three
# seconds the start menu follows. Closing the window ends the program with status 0.
#   intro_window_test.sh <Tidemark2> <data folder> <work folder>
# Exit 77 (skipped) only when Xvfb, xwd or xdotool is not installed.
set -euo pipefail
exe=$1 data=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/xvfb.sh"
start_game "$exe" "$data" "$work" ""
for _ in $(seq 300); do
  grep -q "Intro: playing videos/intro.wmv" "$log" 2>/dev/null && break
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.1
done
grep -q "Intro: playing videos/intro.wmv" "$log" || { echo "intro test: the video did not start"; cat "$work/game.log"; exit 1; }
DISPLAY=$display xdotool search --sync --name "Tidemark 2" >/dev/null
sleep 0.5
DISPLAY=$display xwd -silent -name "Tidemark 2" -out "$work/intro.xwd"
# Still the intro when the picture was taken (its video lasts three seconds).
grep -q "state StartMenu" "$log" && { echo "intro test: the start menu came before the screenshot"; exit 1; }
python3 "$here/check_intro_screenshot.py" "$work/intro.xwd" "$work/intro.png"
for _ in $(seq 100); do
  grep -q "state StartMenu" "$log" 2>/dev/null && break
  sleep 0.1
done
grep -q "state StartMenu" "$log" || { echo "intro test: no start menu after the video"; cat "$log"; exit 1; }
close_game_window "$work"
echo "intro test: screenshot in $work/intro.png, exit status 0"
