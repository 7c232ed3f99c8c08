#!/usr/bin/env bash
# Starts the game without "/novideo" in a real window on a virtual X display: the intro plays the
# demo data's own intro video, the painted harbour at dawn scaled over the whole window, moving
# from one screenshot to the next; after its three seconds the start menu follows. Closing the
# window ends the program with status 0.
#   intro_window_test.sh <Tidemark2> <data folder> <work folder>
# Exit 77 (skipped) only when Xvfb, xwd or xdotool is not installed.
set -euo pipefail
exe=$1 data=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/xvfb.sh"
start_game "$exe" "$data" "$work" ""
wait_for_log "Intro: playing videos/intro.wmv" "the intro video did not start"
DISPLAY=$display xdotool search --sync --name "Tidemark 2" >/dev/null
sleep 0.4
DISPLAY=$display xwd -silent -name "Tidemark 2" -out "$work/intro_first.xwd"
sleep 0.8
DISPLAY=$display xwd -silent -name "Tidemark 2" -out "$work/intro_second.xwd"
# Still the intro when the pictures were taken (its video lasts three seconds).
grep -q "state StartMenu" "$log" && { echo "intro test: the start menu came before the screenshots"; exit 1; }
python3 "$here/check_intro_screenshot.py" "$work/intro_first.xwd" "$work/intro_second.xwd"
wait_for_log "state StartMenu" "no start menu after the intro video"
close_game_window "$work"
echo "intro test: screenshots in $work/intro_first.png and intro_second.png, exit status 0"
