#!/usr/bin/env bash
# A new game from the start menu in the game's real window on a virtual X display, used with the
# mouse as a person would: "New game", "Set sail", then the welcome question stands as a popup
# over the game (its caption, text and button on the dialog's parchment); a click on its button
# answers it, the popup goes and the game's clock runs: a save made some seconds later (quit
# from the in-game menu, which saves) stands at a later world time than the game started at.
#   popup_window_test.sh <Tidemark2> <data folder> <work folder> <savedump>
# Exit 77 (skipped) only when Xvfb, xwd or xdotool is not installed.
set -euo pipefail
exe=$1 data=$2 work=$3 savedump=$4
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/xvfb.sh"
start_game "$exe" "$data" "$work"

shot() { check_shot "$here/check_popup_shot.py" "$@"; }  # name, then the checks of check_popup_shot.py

new_game
# The free game's start script offers its delivery first (a mission popup): it is taken with its
# first button, and the welcome follows.
wait_for_lines "Question: popup 21 shown" 2
offer=$(grep "Question: popup 21 shown" "$log" | tail -n1)
read -r ox oy ow oh <<<"$(echo "$offer" | sed 's/.*button 0 at //')"
click $((ox + ow / 2)) $((oy + oh / 2))   # Yes
wait_for_lines "Question: popup 21 answered with button 0" 1
wait_for_lines "Question: popup 33 shown" 2
start=$(sed -n 's/.*MainGame: the game stands at world time \([0-9]*\).*/\1/p' "$log" | tail -n1)
# "Question: popup 33 shown at x y w h, button 0 at x y w h": the box and its OK button.
line=$(grep "Question: popup 33 shown" "$log" | tail -n1)
read -r bx by bw bh <<<"$(echo "$line" | sed 's/.* shown at \([-0-9 ]*\),.*/\1/')"
read -r kx ky kw kh <<<"$(echo "$line" | sed 's/.*button 0 at //')"
shot 01_welcome --panel "$bx" "$by" "$bw" "$bh"
click $((kx + kw / 2)) $((ky + kh / 2))   # OK
wait_for_lines "Question: popup 33 answered with button 0" 1
# A question that follows (the demo missions' own) is answered too, so that the clock runs.
answer_questions
shot 02_answered --behind "$work/01_welcome.xwd" --gone "$bx" "$by" "$bw" "$bh"
# The clock runs: the top bar's clock moves on every eighth tick, twice here.
# A mission's question that comes meanwhile stops the clock until it is answered.
wait_answering "TopMenuBar: clock " 0 $(($(lines "TopMenuBar: clock ") + 2))
# A mission's question that comes meanwhile is answered first: Escape waits while it stands.
open_in_game_menu
wait_for_page 2
quit_to_start_menu
save=$(ls "$home/data/Orvane Entertainment/Tidemark 2/Save/"*.tm2 | head -n1)
"$savedump" --data "$data" "$save" >"$work/save.txt" || { cat "$work/save.txt"; exit 1; }
saved=$(sed -n 's/^world time: //p' "$work/save.txt")
echo "popup test: the game started at world time $start, the save stands at $saved"
[ -n "$start" ] && [ -n "$saved" ] || { echo "popup test: no world time"; cat "$work/save.txt"; exit 1; }
# More than the one tick after which the welcome was posted.
[ "$saved" -ge $((start + 3)) ] || { echo "popup test: the clock did not run after the answer"; exit 1; }

close_game_window "$work"
echo "popup test: screenshots in $work, exit status 0"
