#!/usr/bin/env bash
# A building placed and growing in the game's real window on a virtual X display: a new game
# opens in the town of the player's convoy, where the construction key ("b") opens the
# construction window, which keeps to the foot of the view so that most of the town stays open;
# on its enterprises' tab the first the player may build puts the town view into placement (the
# test switch stocks the town with its wood and bricks), and a click where the town has room sets
# it down. While the clock runs fast the
# town view's refresh shows the site growing: screenshots just after placing, once half of it is
# built and once it is finished differ where it stands.
#   town_growth_window_test.sh <Tidemark2> <data folder> <work folder>
# Exit 77 (skipped) only when Xvfb, xwd or xdotool is not installed.
set -euo pipefail
exe=$1 data=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
support=$here/../../../support
. "$support/xvfb.sh"
start_game "$exe" "$data" "$work" "/novideo --test-scene=$scenes/building-stock.lua"

checker=$here/../trade/check_shipyard_shot.py
shot() { check_shot "$checker" "$@"; }
fail() { echo "town growth test: $*"; exit 1; }

new_game
wait_for_lines "MainGame: sea map at" 1
answer_start_questions
wait_for_lines "GameScreen: view mode 2 after 0" 2
grep -q "TownMode: town [0-9]* shown" "$log" || fail "the new game shows no town"
# The town holds the wood and bricks the enterprise needs, whatever the world's first days left.
wait_for_lines "Test scene: .*/building-stock.lua ran" 1

# The construction window's enterprises' tab; the first the player may build is placed. A
# mission's question closes the window when it comes: it is answered and the window opened again.
placing() { grep "BuildMenu: " "$log" | tail -n1 | grep -q "BuildMenu: [a-z]*, category 2, selected [0-4], placing"; }
for _ in 1 2 3 4 5; do
  answer_questions 1
  try_until_log "BuildMenu: category, category 1" 2 key b || continue
  read -r ex ey ew eh <<<"$(enterprises_tab)"
  [ -n "${eh:-}" ] || fail "the construction window has no enterprises' tab"
  try_until_log "BuildMenu: category, category 2" 2 click $((ex + ew / 2)) $((ey + eh / 2)) || continue
  first_enterprise
  [ -n "${bh:-}" ] || fail "the town offers no enterprise the player may build"
  try_until_log "BuildMenu: placing, category 2, selected [0-4], placing" 2 click $((bx + bw / 2)) $((by + bh / 2)) || true
  sleep 2
  placing && break
done
placing || fail "the construction window does not stay open to place an enterprise"
# The construction window keeps to the foot of the town view: at most half the view lies under
# it, the rest takes the building.
read -r wx wy ww wh <<<"$(grep "GameMenu: room window at " "$log" | tail -n1 | sed 's/.*room window at //')"
echo "town growth test: the construction window at $wx $wy $ww $wh"
[ $((ww * wh * 2)) -le $((1024 * 600)) ] || fail "the construction window covers more than half the town view"
# Right of the construction window and below the town's information bar, in the open view.
free_placement_cell 245 944 978
[ -n "$site" ] || fail "the town view has no free cell for the enterprise beside the construction window"
read -r sx sy <<<"$site"
box=($((sx - 45)) $((sy - 100)) 90 105)
DISPLAY=$display xdotool mousemove --window "$(window)" 512 300
sleep 2
grab 00_before
click_until_log "Town: the player's building of type $bk placed at" 2 "$sx" "$sy"
read -r hc hr <<<"$(grep "Town: the player's building of type $bk placed at" "$log" | tail -n1 |
  sed 's/.* placed at \([0-9]*\) \([0-9]*\).*/\1 \2/')"
echo "town growth test: enterprise $bk placed at cell $hc $hr, screen $sx $sy"
# The site where the view showed the grass before; the construction window stays open.
DISPLAY=$display xdotool mousemove --window "$(window)" 512 300
sleep 2
shot 01_placed differs "$work/00_before.xwd" "${box[@]}"
key_once_until_log "BuildMenu: closed" 1 Escape

# The clock runs fast until the site is half built, then until it is finished; the refresh
# reports each new stage of the house it shows.
grows() { grep "TownView: house at $hc $hr grows, built" "$log" | tail -n1 | sed 's/.* built \([0-9]*\) of \([0-9]*\)$/\1 \2/'; }
run_until() {  # test on "built total"
  local b t
  until_log "MainGame: fast forward on" 0 key_down space
  for _ in $(seq 900); do
    read -r b t <<<"$(grows)"
    [ -n "${t:-}" ] && eval "$1" && break
    questions_waiting && { key_up space; answer_questions 1; key_down space; }
    sleep 0.5
  done
  key_up space
  read -r b t <<<"$(grows)"
  [ -n "${t:-}" ] && eval "$1"
}
run_until '[ $((b * 2)) -ge "$t" ] && [ "$b" -lt "$t" ]' || fail "the site at $hc $hr never shows half built: $(grows)"
echo "town growth test: mid-growth $(grows)"
answer_questions 1
DISPLAY=$display xdotool mousemove --window "$(window)" 512 200
sleep 2
shot 02_growing differs "$work/01_placed.xwd" "${box[@]}" 60
run_until '[ "$b" -ge "$t" ]' || fail "the site at $hc $hr is never finished: $(grows)"
echo "town growth test: finished $(grows)"
answer_questions 1
DISPLAY=$display xdotool mousemove --window "$(window)" 512 200
sleep 2
shot 03_finished differs "$work/02_growing.xwd" "${box[@]}" 60
close_game_window "$work"
echo "town growth window test: passed"
