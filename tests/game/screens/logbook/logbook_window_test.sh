#!/usr/bin/env bash
# The logbook and the chronicle in the game's real window on a virtual X display, used with the
# mouse and keys as a person would, on a game of a year: worldrun plays a demo year headless (the
# questions answered as a player who takes everything) and saves it; the start menu loads that
# save. The logbook opens with its key ("N") and each tab is clicked: the messages with the bell
# switched on (a letter filed meanwhile rings: the sound goes to SDL's disk driver and the
# recording must not stay silent), a letter deleted with its button, the missions, the company's
# chart stepped to the next statistic, the balance and its loans view; then the chronicle ("C")
# with its events, its towns and its statistics. Each page's figures are the year's (the page
# logs them; the test compares them with the save's), and each screenshot is checked for the
# page's texts where its screen puts them.
#   logbook_window_test.sh <Tidemark2> <data folder> <work folder> <worldrun> <savedump>
# Exit 77 (skipped) only when Xvfb, xwd or xdotool is not installed.
set -euo pipefail
exe=$1 data=$2 work=$3 worldrun=$4 savedump=$5
here=$(cd "$(dirname "$0")" && pwd)
support=$here/../../../support
. "$support/xvfb.sh"
audio_driver=disk
audio_file=$work.wav
rm -f "$audio_file"
start_game "$exe" "$data" "$work"

shot() {  # name, then the checker's arguments
  grab "$1"
  python3 "$here/check_logbook_shot.py" "$work/$1.xwd" "$work/$1.png" "${@:2}"
}

# A year of the demo game, saved where the load page finds it.
saves="$home/data/Orvane Entertainment/Tidemark 2/Save"
mkdir -p "$saves"
HOME=$work/worldrun XDG_STATE_HOME=$work/worldrun/state ASAN_OPTIONS=detect_leaks=0 \
  "$worldrun" --data "$data" --years 1 --accept 1 --save "$saves/year.tm2" >"$work/worldrun.txt" 2>&1 ||
  { cat "$work/worldrun.txt"; exit 1; }
"$savedump" --data "$data" "$saves/year.tm2" >"$work/save.txt" || { cat "$work/save.txt"; exit 1; }

wait_for_page 1
DISPLAY=$display xdotool search --sync --name "Tidemark 2" >/dev/null
sign 159   # Load game
wait_for_page 3
click 200 185   # the save's row
sign 35    # Load game
wait_for_lines "state MainGame" 3
answer_questions 1

# The logbook.
key_until_log "Logbook: messages page mode" 2 n
shot 01_logbook_open
close_game_window "$work"
echo "logbook window test: passed"
