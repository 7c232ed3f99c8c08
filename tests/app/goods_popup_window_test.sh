#!/usr/bin/env bash
# A mission's popup with goods in the game's real window on a virtual X display: a new game on
# the sea map, the test switch's mission asks with three goods, and its message box shows them
# in its goods panel, a large symbol with its amount for each, above the box's buttons. The
# first button answers it and the box goes with its panel. A screenshot at each step is checked.
#   goods_popup_window_test.sh <Tidemark2> <data folder> <work folder>
# Exit 77 (skipped) only when Xvfb, xwd or xdotool is not installed.
set -euo pipefail
exe=$1 data=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/xvfb.sh"
start_game "$exe" "$data" "$work" "/novideo --test-scene=$scenes/goods-popup.lua"

new_game_on_sea_map
# The questions that come first are answered; the mission's popup with goods stays.
for _ in $(seq 300); do
  grep -q "Question: popup 23 shown" "$log" && break
  if questions_waiting; then answer_questions 1; fi
  sleep 1
done
wait_for_lines "Question: goods panel at " 2
popup=$(grep "Question: popup 23 shown" "$log" | tail -n1)
panel=$(grep "Question: goods panel at " "$log" | tail -n1)
echo "goods popup test: $popup"
echo "goods popup test: $panel"
for good in 3 7 12; do
  echo "$panel" | grep -q " good $good at " || { echo "goods popup test: good $good is not in the panel"; exit 1; }
done
read -r px py pw ph <<<"$(echo "$panel" | sed 's/.*goods panel at \([-0-9]* [-0-9]* [0-9]* [0-9]*\) with.*/\1/')"
read -r bx by bw bh <<<"$(echo "$popup" | sed 's/.*button 0 at //')"
[ "$py" -lt "$by" ] || { echo "goods popup test: the goods panel does not stand above the buttons"; exit 1; }
read -r ox oy ow oh <<<"$(echo "$popup" | sed 's/.* shown at \([-0-9]* [-0-9]* [0-9]* [0-9]*\).*/\1/')"
# Each good's symbol, then the box's parchment with its text.
checks=()
while read -r gx gy gw gh; do
  checks+=(--goods "$gx" "$gy" "$gw" "$gh")
done <<<"$(echo "$panel" | grep -o " good [0-9]* at [-0-9]* [-0-9]* [0-9]* [0-9]*" | sed 's/.* at //')"
DISPLAY=$display xdotool mousemove --window "$(window)" 10 700
sleep 1
check_shot "$here/check_popup_shot.py" 01_goods_popup "${checks[@]}" --panel $((ox + 30)) $((oy + 30)) $((ow - 60)) $((py - oy - 40 > 40 ? py - oy - 40 : 40))
click $((bx + bw / 2)) $((by + bh / 2))
wait_for_lines "Question: popup 23 answered with button 0" 2
DISPLAY=$display xdotool mousemove --window "$(window)" 10 700
sleep 1
check_shot "$here/check_popup_shot.py" 02_answered --behind "$work/01_goods_popup.xwd" --gone "$ox" "$oy" "$ow" "$oh"
close_game_window "$work"
echo "goods popup test: passed"
