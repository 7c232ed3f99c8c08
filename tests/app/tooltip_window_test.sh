#!/usr/bin/env bash
# The game's tool tips in its real window on a virtual X display: a new game on the sea map, the
# mouse rests on a function button of the top bar and its tool tip comes with the button's text
# in the demo layout's font (the log names the text and where it stands, the screenshot shows its
# letters there). The whole run asks the data set for no file it lacks.
#   tooltip_window_test.sh <Tidemark2> <data folder> <work folder>
# Exit 77 (skipped) only when Xvfb, xwd or xdotool is not installed.
set -euo pipefail
exe=$1 data=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/xvfb.sh"
start_game "$exe" "$data" "$work"

new_game_on_sea_map
wait_for_lines "TopMenuBar: function button " 1
read -r bx by bw bh <<<"$(grep "TopMenuBar: function button " "$log" | tail -n1 | sed 's/.* at //')"
echo "tooltip test: function button at $bx $by $bw $bh"
if questions_waiting; then answer_questions 1; fi
DISPLAY=$display xdotool mousemove --window "$(window)" 500 400
sleep 2
grab 00_no_tip
before=$(lines "Tooltip: '")
DISPLAY=$display xdotool mousemove --window "$(window)" $((bx + bw / 2)) $((by + bh / 2))
wait_for_lines "Tooltip: '" 1 $((before + 1))
tip=$(grep "Tooltip: '" "$log" | tail -n1)
echo "tooltip test: $tip"
text=$(echo "$tip" | sed "s/.*Tooltip: '\(.*\)' at .*/\1/")
[ -n "$text" ] || { echo "tooltip test: the tool tip has no text"; exit 1; }
read -r tx ty tw th <<<"$(echo "$tip" | sed "s/.*' at //")"
[ "$tw" -gt 20 ] && [ "$th" -gt 8 ] || { echo "tooltip test: the tool tip measures $tw x $th"; exit 1; }
check_shot "$here/check_tooltip_shot.py" 01_tool_tip "$work/00_no_tip.xwd" "$tx" "$ty" "$tw" "$th"
close_game_window "$work"
if grep "cannot load" "$log"; then
  echo "tooltip test: the game asked for files the data set lacks"
  exit 1
fi
echo "tooltip test: passed"
