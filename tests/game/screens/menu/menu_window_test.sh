#!/usr/bin/env bash
# The start menu in the game's real window on a virtual X display, used with the mouse and keys
# as a person would: the start page's signs, "New game" to the new-game page, "Set sail" to the
# running game, Escape to the in-game menu and back to the game's own picture and to the menu
# again, "Quit" and "Yes" back to the start menu with an
# autosave, "Load game" to the load page, the autosave's row and "Load game" to the resumed game.
# A screenshot at each step is checked for the signs where the board's screen and layout put
# them, with letters on them, and for the letters of the page's texts and the question.
# Closing the window ends the program with 0.
#   menu_window_test.sh <Tidemark2> <data folder> <work folder>
# Exit 77 (skipped) only when Xvfb, xwd or xdotool is not installed.
set -euo pipefail
exe=$1 data=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
support=$here/../../../support
. "$support/xvfb.sh"
start_game "$exe" "$data" "$work"

shot() { wait_for_board "$@"; }  # name, then the sign rows expected (y of each sign's middle), --empty y, --box x y w h
# The running game's own picture, taken with no question standing: one that came while it was
# taken is answered and the picture taken again.
game_shot() {
  local asked
  for _ in 1 2 3; do
    answer_questions
    asked=$(questions_seen)
    shot "$1" --any
    [ "$(questions_seen)" != "$asked" ] || return 0
  done
}

wait_for_page 1
DISPLAY=$display xdotool search --sync --name "Tidemark 2" >/dev/null
shot 01_start_page 35 97 159 221 283 345 --empty 420
sign 35    # New game
wait_for_page 6
# The start town's name on the page's panel, with its nation's flag beside it.
shot 02_new_game_page 35 97 159 --empty 230 --box 425 290 110 30
sign 35    # Set sail
wait_for_lines "state MainGame" 3
# Escape waits while a question of the start stands: they are answered first.
answer_start_questions
# The sea map (the game opened in the start town) holds its picture while the game is stopped.
leave_town
game_shot 03_running_game
open_in_game_menu
wait_for_page 2
shot 04_in_game_menu 35 97 159 221 283 345 --sepia 0 250 740 460
# Escape closes the menu: the game's own picture comes back, not the toned one; opened again, the
# menu tones that picture once more, no darker than the first time.
DISPLAY=$display xdotool search --name "Tidemark 2" windowfocus --sync key Escape
wait_for_lines "GameMenu: in-game menu closed" 3
game_shot 04b_menu_closed
python3 "$here/compare_shots.py" "$work/03_running_game.xwd" "$work/04b_menu_closed.xwd" --same 0 0 1024 768
open_in_game_menu
wait_for_page 2 2
shot 04c_in_game_menu_again 35 97 159 221 283 345 --sepia 0 250 740 460
python3 "$here/compare_shots.py" "$work/04_in_game_menu.xwd" "$work/04c_in_game_menu_again.xwd" --same 0 250 740 460
sign 221   # Quit
wait_for_lines "Menu: message box shown" 0
# The question's caption and text on the message box at the layout's place for dialogs.
shot 05_quit_question --box 313 296 400 110
click 413 425   # Yes: the autosave, then the start menu
wait_for_lines "state StartMenu" 1 2
wait_for_page 1 2
sign 159   # Load game
wait_for_page 3
# The autosave's row: its name, date and time.
shot 06_load_page 35 97 159 --empty 230 --box 55 172 470 26
click 200 185   # the autosave's row
# The savegame's info beside the list (the picture is taken again until it shows).
shot 07_savegame_chosen 35 97 159 --box 620 275 360 270
sign 35    # Load game
wait_for_lines "state MainGame" 3 2
shot 08_resumed_game --any

close_game_window "$work"
echo "window test: screenshots in $work, exit status 0"
