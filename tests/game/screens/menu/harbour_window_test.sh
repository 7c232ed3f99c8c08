#!/usr/bin/env bash
# The start menu's harbour in the game's real window on a virtual X display, on the test clock
# stopped 16 s after the start: the first gull has left its perch beyond the picture's left edge
# and flies over the harbour, the beacon's fire burns on the lighthouse and the water's waves
# shade the basin. The screenshot is checked for the gull in the sky, the flames and smoke above
# the beacon and the water's shades, and kept as a PNG.
#   harbour_window_test.sh <Tidemark2> <data folder> <work folder>
# Exit 77 (skipped) only when Xvfb, xwd or xdotool is not installed.
set -euo pipefail
exe=$1 data=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../../support/xvfb.sh"
start_game "$exe" "$data" "$work" "/novideo --fake-clock=20 --fake-clock-stop=16000"
wait_for_lines "C3DHarbourScene: a gull on" 0
wait_for_lines "Test clock stands at" 1
DISPLAY=$display xdotool search --sync --name "Tidemark 2" >/dev/null
DISPLAY=$display xwd -silent -name "Tidemark 2" -out "$work/harbour.xwd"
python3 "$here/check_harbour_shot.py" "$work/harbour.xwd" "$work/harbour.png"
close_game_window "$work"
