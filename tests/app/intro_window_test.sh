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
wait_for_log "Intro: playing videos/intro.wmv" "the intro video did not start"
DISPLAY=$display xdotool search --sync --name "Tidemark 2" >/dev/null
sleep 0.5
DISPLAY=$display xwd -silent -name "Tidemark 2" -out "$work/intro.xwd"
# Still the intro when the picture was taken (its video lasts three seconds).
grep -q "state StartMenu" "$log" && { echo "intro test: the start menu came before the screenshot"; exit 1; }
python3 "$here/check_intro_screenshot.py" "$work/intro.xwd" "$work/intro.png"
wait_for_log "state StartMenu" "no start menu after the intro video"
close_game_window "$work"
echo "intro test: screenshot in $work/intro.png, exit status 0"
