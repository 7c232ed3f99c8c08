#!/usr/bin/env bash
# The scenario pages and the save page in the game's real window on a virtual X display, used with
# the mouse and keys: the scenario list with the chosen scenario's panel beside it, the new-game
# page with that panel still beside it and below the signs, the progress screen with its text,
# then the running game, Escape, "Save
# and load", a savegame that cannot be read chosen (Load disabled for it), a name typed fast into
# the name box (shifted letters among them) and Enter, then the unreadable savegame chosen again
# and the Delete key: the question comes, "No" keeps the file, Delete and "Yes" remove it. Each
# screenshot is checked for the signs, the panels' letters where nothing covers them, and the
# typed name in the box; the savegame is written under the name as typed and holds the player's
# names typed on the settings page, the second after a Tab from the first name box; the lists'
# rows show the chosen row's look and the odd and even rows' looks.
#   menu_pages_window_test.sh <Tidemark2> <data folder> <work folder> <savedump>
# Exit 77 (skipped) only when Xvfb, xwd or xdotool is not installed.
set -euo pipefail
exe=$1 data=$2 work=$3 savedump=$4
here=$(cd "$(dirname "$0")" && pwd)
support=$here/../../../support
. "$support/xvfb.sh"
start_game "$exe" "$data" "$work"

shot() { wait_for_board "$@"; }  # name, then the checks of check_menu_shot.py (the board may still sway)
focus() {
  DISPLAY=$display xdotool search --name "Tidemark 2" windowfocus --sync >/dev/null
}

wait_for_page 1
sign 97    # Scenarios
wait_for_page 4
click 250 190   # the first scenario
sleep 3
# Both signs, the list's rows and the scenario's panel with its title and description.
shot 01_scenario_chosen 35 97 --empty 160 --box 80 170 380 40 --box 624 290 360 60
# The chosen row in the selection's look, the second in the even rows' look.
python3 "$here/check_row_looks.py" "$work/01_scenario_chosen.xwd" 100 170 120 40 SE
sign 35    # Settings
wait_for_page 6
# Three signs, the Back sign uncovered; the settings panel and, beside it, the scenario's panel
# with its description.
shot 02_scenario_settings 35 97 159 --empty 230 --box 50 170 520 60 --box 624 290 360 60
# The names: the first name box clicked and typed anew, Tab, and the second typed anew.
retype() {
  focus
  DISPLAY=$display xdotool key End
  for _ in $(seq 30); do DISPLAY=$display xdotool key BackSpace; done
  DISPLAY=$display xdotool type --delay 15 "$1"
}
click 180 197   # the first name
sleep 1
retype Anne
focus
DISPLAY=$display xdotool key Tab
sleep 1
retype Bonny
sleep 1
shot 02a_names_typed 35 97 159 --box 80 180 460 40
sign 35    # Set sail
wait_for_lines "Menu: page 12 built" 2
# The progress screen on its panel: the hourglass and the line saying what the wait is for.
check_shot "$here/check_menu_shot.py" 02b_progress --box 382 476 260 44
wait_for_lines "state MainGame" 3
# Escape waits while a question of the start stands: they are answered first.
answer_start_questions
focus
open_in_game_menu
wait_for_page 2
# A savegame that cannot be read, older than any other (the last row of the list).
save="$home/data/Orvane Entertainment/Tidemark 2/Save"
mkdir -p "$save"
printf 'not a savegame' >"$save/Broken.tm2"
touch -d '2001-01-01' "$save/Broken.tm2"
sign 97    # Save and load
wait_for_page 3
click 290 180   # the broken savegame, alone in the list
sleep 3
# Marked "cannot be read" beside the list, and Load disabled for it.
shot 03a_unreadable 35 97 159 --disabled 35 --box 640 400 340 40
click 290 608   # the name box, which took the chosen savegame's name: it goes
sleep 1
focus
DISPLAY=$display xdotool key End
for _ in $(seq 12); do DISPLAY=$display xdotool key BackSpace; done
name="Hello World"
focus
DISPLAY=$display xdotool type --delay 15 "$name"
sleep 2
# The typed name in the box.
shot 03_name_typed 35 97 159 --box 56 596 290 24
focus
DISPLAY=$display xdotool key Return
for _ in $(seq 100); do
  [ -f "$save/$name.tm2" ] && break
  sleep 0.1
done
[ -f "$save/$name.tm2" ] || { echo "window test: no savegame '$name'"; ls -la "$save"; exit 1; }
sleep 2
click 290 180   # the new savegame, first in the list
sleep 3
# The savegame's details beside the list: the scenario's own name and its difficulty among them.
shot 04_save_details 35 97 159 --box 620 280 380 280
# The chosen savegame in the selection's look, the unreadable one below in the even rows' look.
python3 "$here/check_row_looks.py" "$work/04_save_details.xwd" 80 172 150 30 SE
"$savedump" --data "$data" "$save/$name.tm2" >"$work/save.txt" || { cat "$work/save.txt"; exit 1; }
grep -qx "player: Anne Bonny" "$work/save.txt" ||
  { echo "window test: the savegame does not hold the names typed with Tab between them"; grep player "$work/save.txt"; exit 1; }
# The unreadable savegame, now the last of two rows, and the Delete key: the question; No keeps it.
click 290 214
sleep 2
ask_delete() {
  local boxes
  boxes=$(lines "Menu: message box shown")
  focus
  DISPLAY=$display xdotool key Delete
  wait_for_lines "Menu: message box shown" 1 $((boxes + 1))
}
ask_delete
shot 05_delete_asked --box 313 296 400 110
click 613 425   # No
sleep 2
[ -f "$save/Broken.tm2" ] || { echo "window test: 'No' deleted the savegame"; exit 1; }
ask_delete
click 413 425   # Yes
for _ in $(seq 50); do
  [ -f "$save/Broken.tm2" ] || break
  sleep 0.1
done
[ ! -f "$save/Broken.tm2" ] || { echo "window test: Delete and 'Yes' kept the savegame"; exit 1; }
sleep 2
# One row left, the new savegame's.
shot 06_deleted 35 97 159 --box 55 172 470 26
python3 "$here/check_row_looks.py" "$work/06_deleted.xwd" 80 172 150 30 O
close_game_window "$work"
echo "window test: screenshots in $work, exit status 0"
