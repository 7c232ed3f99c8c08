#!/usr/bin/env bash
# The player's waits in the game's real window on a virtual X display: "New game" and "Set sail"
# clicked as a person would, until the game's first frame; then "Quit" and "Yes" back to the start
# menu with an autosave, "Load game", the autosave's row and "Load game" until the loaded game's
# first frame. The game logs each wait ("MainGame: first frame <ms> ms after <order>"); the test
# prints both and fails a wait longer than the limit (milliseconds: TM2_WAIT_LIMIT_MS when set,
# else the limit given, else none). Screenshots of both first frames are checked for the game's
# picture.
#   waits_window_test.sh <Tidemark2> <data folder> <work folder> [limit ms]
# Exit 77 (skipped) only when Xvfb, xwd or xdotool is not installed.
set -euo pipefail
exe=$1 data=$2 work=$3
limit=${TM2_WAIT_LIMIT_MS:-${4:-}}
here=$(cd "$(dirname "$0")" && pwd)
support=$here/../../../support
. "$support/xvfb.sh"
start_game "$exe" "$data" "$work"

waited() {  # the order: the milliseconds of its last wait
  grep "MainGame: first frame [0-9]* ms after $1" "$log" | tail -n1 | awk '{ print $4 }'
}
check_wait() {  # order, milliseconds
  echo "window test: $2 ms from \"$1\" to the game's first frame"
  if [ -n "$limit" ] && [ "$2" -gt "$limit" ]; then
    echo "window test: \"$1\" took $2 ms, more than $limit ms"
    exit 1
  fi
}

new_game
wait_for_lines "MainGame: first frame [0-9]* ms after Set sail" 1
wait_for_board 01_first_frame --any
check_wait "Set sail" "$(waited "Set sail")"
answer_start_questions
open_in_game_menu
wait_for_page 2
sign 221   # Quit
wait_for_lines "Menu: message box shown" 0
click 413 425   # Yes: the autosave, then the start menu
wait_for_lines "state StartMenu" 1 2
wait_for_page 1 2
sign 159   # Load game
wait_for_page 3
click 200 185   # the autosave's row
wait_for_board 02_savegame_chosen 35 97 159 --box 620 275 360 270
sign 35    # Load game
wait_for_lines "MainGame: first frame [0-9]* ms after Load game" 1
wait_for_board 03_loaded_first_frame --any
check_wait "Load game" "$(waited "Load game")"

close_game_window "$work"
echo "waits window test: passed"
