#!/usr/bin/env bash
# A land battle on a demo town in the game's real window on a virtual X display, started with the
# test switch: the town view shows the battle with the soldiers' health bars; the player drags a
# rectangle over his soldiers, which selects them (their bars framed), and right-clicks a place
# beside them, where they walk; the screenshots before and after show the bars and the soldiers
# moved, and the steps of the battle go on.
#   land_battle_window_test.sh <Tidemark2> <data folder> <work folder>
# Exit 77 (skipped) only when Xvfb, xwd or xdotool is not installed.
set -euo pipefail
exe=$1 data=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
support=$here/../../../support
. "$support/xvfb.sh"
start_game "$exe" "$data" "$work" "/novideo --test-land-battle"

shot() { check_shot "$here/check_land_battle_shot.py" "$@"; }  # name, box, [selected]
attackers="Test hook: attackers on screen at "
# The last box of the player's soldiers on the display and the steps fought then.
# Waits for a box logged after the ones seen so far.
next_box() { wait_for_lines "$attackers" 0 $(($(lines "$attackers") + 2)); }
box() { grep "$attackers" "$log" | tail -n1 | sed 's/.* at \([-0-9]* [-0-9]* [-0-9]* [-0-9]*\), \([0-9]*\) steps.*/\1 \2/'; }

wait_for_lines "LandBattleView: [0-9]* soldiers in the town view" 0
wait_for_lines "$attackers" 2
read -r l t r b steps0 <<<"$(box)"
echo "land battle test: attackers at $l $t $r $b after $steps0 steps"
DISPLAY=$display xdotool mousemove --window "$(window)" 5 300
sleep 2
shot 01_battle "$l" "$t" "$r" "$b"

# The drag rectangle around the soldiers (their figures stand over their feet).
w=$(window)
DISPLAY=$display xdotool search --name "Tidemark 2" windowfocus --sync >/dev/null
DISPLAY=$display xdotool mousemove --window "$w" $((l - 30)) $((t - 60)) sleep 0.3 mousedown 1 sleep 0.3 \
  mousemove --window "$w" $(((l + r) / 2)) $(((t + b) / 2)) sleep 0.3 \
  mousemove --window "$w" $((r + 30)) $((b + 20)) sleep 0.5 mouseup 1
wait_for_lines "LandBattleView: [1-9][0-9]* soldiers selected by a rectangle" 0
grep "LandBattleView: .* selected" "$log" | tail -n1
next_box
read -r l t r b _ <<<"$(box)"
DISPLAY=$display xdotool mousemove --window "$w" 5 300
sleep 2
shot 02_selected "$l" "$t" "$r" "$b" selected

# A right click beside them: they walk there.
tx=$(((l + r) / 2 + 160)) ty=$(((t + b) / 2 + 60))
[ "$tx" -lt 1000 ] || tx=$(((l + r) / 2 - 160))
[ "$ty" -lt 600 ] || ty=$(((t + b) / 2 - 60))
click_until_log "LandBattleView: [1-9][0-9]* units ordered to " 1 "$tx" "$ty" 3
grep "LandBattleView: .* ordered" "$log" | tail -n1
sleep 8
next_box
read -r l2 t2 r2 b2 steps1 <<<"$(box)"
echo "land battle test: attackers at $l2 $t2 $r2 $b2 after $steps1 steps, ordered to $tx $ty"
DISPLAY=$display xdotool mousemove --window "$w" 5 300
sleep 1
shot 03_walked "$l2" "$t2" "$r2" "$b2" selected
python3 - "$l" "$t" "$r" "$b" "$l2" "$t2" "$r2" "$b2" "$tx" "$ty" <<'PY'
import sys
l, t, r, b, l2, t2, r2, b2, tx, ty = (int(v) for v in sys.argv[1:])
before = (abs((l + r) / 2 - tx) + abs((t + b) / 2 - ty))
after = (abs((l2 + r2) / 2 - tx) + abs((t2 + b2) / 2 - ty))
print('land battle test: %.0f pixels from the place before, %.0f after' % (before, after))
sys.exit(0 if after < before - 20 else 1)
PY
[ "$steps1" -gt "$steps0" ] || { echo "land battle test: the battle did not step"; exit 1; }
close_game_window "$work"
echo "land battle test: screenshots in $work, exit status 0"
