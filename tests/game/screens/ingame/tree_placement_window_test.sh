#!/usr/bin/env bash
# Trees planted in the game's real window on a virtual X display: a new game opens in the town of
# the player's convoy, where the construction key ("b") opens the construction window on its
# buildings' tab; its tree button puts the town view into placement, and a press on a free cell
# with the mouse dragged over the grass before it is released plants a tree on each cell the
# mouse crosses. The screenshot shows the grass changed where the mouse went, and the ghost that
# followed the mouse leaves nothing behind where no button was held.
#   tree_placement_window_test.sh <Tidemark2> <data folder> <work folder>
# Exit 77 (skipped) only when Xvfb, xwd or xdotool is not installed.
set -euo pipefail
exe=$1 data=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
support=$here/../../../support
. "$support/xvfb.sh"
start_game "$exe" "$data" "$work"

checker=$here/../trade/check_shipyard_shot.py
shot() { check_shot "$checker" "$@"; }
fail() { echo "tree placement test: $*"; exit 1; }
planted() { lines "Town: the player's building of type 31 placed at"; }
move() { DISPLAY=$display xdotool mousemove --window "$(window)" "$1" "$2"; }

new_game
wait_for_lines "MainGame: sea map at" 1
answer_start_questions
wait_for_lines "GameScreen: view mode 2 after 0" 2
grep -q "TownMode: town [0-9]* shown" "$log" || fail "the new game shows no town"

# The construction window's buildings' tab and its tree button (kind 31). A mission's question
# closes the window when it comes: it is answered and the window opened again.
placing() { grep "BuildMenu: " "$log" | tail -n1 | grep -q "BuildMenu: [a-z]*, category 1, selected [0-4], placing"; }
for _ in 1 2 3 4 5; do
  answer_questions 1
  try_until_log "BuildMenu: category, category 1" 2 key b || continue
  read -r bx by bw bh <<<"$(grep "BuildMenu: category, category 1" "$log" | tail -n1 |
    grep -o ' [0-9]*:31+@[0-9]*,[0-9]*,[0-9]*,[0-9]*' | sed 's/.*@//; s/,/ /g')"
  [ -n "${bh:-}" ] || fail "the construction window offers no tree: $(grep "BuildMenu: category, category 1" "$log" | tail -n1)"
  try_until_log "BuildMenu: chosen, category 1, selected [0-4], placing" 2 click $((bx + bw / 2)) $((by + bh / 2)) || true
  sleep 2
  placing && break
done
placing || fail "the tree button does not start the placement"

# A free cell right of the construction window and below the town's information bar.
free_placement_cell 245 944 978
[ -n "$site" ] || fail "the town view has no free cell for a tree beside the construction window"
read -r sx sy <<<"$site"
# The ghost has gone over many cells on the way there without a press: nothing was planted.
[ "$(planted)" -eq 0 ] || fail "the ghost planted trees without a press"
box=($((sx - 60)) $((sy - 160)) 120 $((160 + 80)))
move 512 300
sleep 2
grab 00_before

# Pressed on the cell and dragged down and back over the grass, then released.
answer_questions 1
before=$(planted)
move "$sx" "$sy"
sleep 0.5
DISPLAY=$display xdotool mousedown 1
for d in 6 12 18 24 30 36 42 48 54 60 66 72; do
  move $((sx - d / 3)) $((sy + d))
  sleep 0.2
done
DISPLAY=$display xdotool mouseup 1
wait_for_lines "Town: the player's building of type 31 placed at" 2 $((before + 2))
cells=$(grep "Town: the player's building of type 31 placed at" "$log" | sed 's/.* placed at //' | sort -u | wc -l)
echo "tree placement test: $(planted) trees planted on $cells cells by one drag from $sx $sy"
[ "$cells" -ge 2 ] || fail "the drag planted on $cells cell"
after=$(planted)
# A move without the button plants nothing more.
move $((sx + 20)) $((sy + 40))
sleep 1
move 512 300
sleep 2
[ "$(planted)" -eq "$after" ] || fail "a move without a press planted a tree"
shot 01_planted differs "$work/00_before.xwd" "${box[@]}" 150
key_once_until_log "BuildMenu: closed" 1 Escape
move 512 300
sleep 2
shot 02_closed differs "$work/00_before.xwd" "${box[@]}" 150
close_game_window "$work"
echo "tree placement window test: passed"
