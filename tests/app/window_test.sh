#!/usr/bin/env bash
# Starts the game in a real window on a virtual X display of its own, takes a screenshot of the
# start menu's first frames, checks that it is not blank, closes the window as a person would and
# expects exit status 0.
#   window_test.sh <Tidemark2> <data folder> <work folder>
# Exit 77 (skipped) only when Xvfb, xwd or xdotool is not installed.
set -euo pipefail
exe=$1 data=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/xvfb.sh"
start_game "$exe" "$data" "$work"
wait_for_log "state StartMenu" "no start menu"
DISPLAY=$display xdotool search --sync --name "Tidemark 2" >/dev/null
sleep 1
DISPLAY=$display xwd -silent -name "Tidemark 2" -out "$work/screenshot.xwd"
python3 "$here/check_screenshot.py" "$work/screenshot.xwd" "$work/screenshot.png"

# Print Screen writes the picture into the player's "Screenshots" folder.
DISPLAY=$display xdotool search --name "Tidemark 2" windowfocus --sync key Print
shots="$home/data/Orvane Entertainment/Tidemark 2/Screenshots"
for _ in $(seq 50); do
  ls "$shots"/screen_dump_*.png >/dev/null 2>&1 && break
  sleep 0.1
done
ls "$shots"/screen_dump_*.png >/dev/null 2>&1 || { echo "window test: no screenshot from Print Screen"; exit 1; }

# Closing the window ends the program with status 0.
close_game_window "$work"
grep -qx "VELLIB Exit done." "$log" || { echo "window test: the shutdown did not run"; exit 1; }
echo "window test: screenshot in $work/screenshot.png, exit status 0"
