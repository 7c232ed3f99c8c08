#!/usr/bin/env bash
# A land battle on a demo town in the game's real window on a virtual X display, started with the
# test switch: the town view shows the battle and the interface bar its land-battle display (the
# player's units, both sides' strength, the hourglass). The mouse over the soldiers shows their
# health bars; the player drags a rectangle over his soldiers, which selects them (blue rings),
# right-clicks a place beside them, where they walk, chooses units with the number keys ("2"
# alone, then Ctrl with "1" and "3" added), then right-clicks a soldier of the town (or the gate
# before it), and they go to fight. The screenshots show the bars, the soldiers moved,
# and the display's figures and hourglass changed by the fight.
#   land_battle_window_test.sh <Tidemark2> <data folder> <work folder>
# Exit 77 (skipped) only when Xvfb, xwd or xdotool is not installed.
set -euo pipefail
exe=$1 data=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
support=$here/../../../support
. "$support/xvfb.sh"
start_game "$exe" "$data" "$work" "/novideo --test-land-battle"

shot() { check_shot "$here/check_land_battle_shot.py" "$@"; }  # name, box, [selected]
# The mouse goes over the soldiers standing in the box (their figures stand over their feet):
# each one it touches shows his bars for two seconds.
hover() {
  local l=$1 t=$2 r=$3 b=$4 x y
  for y in "$t" "$(((t + b) / 2))" "$b"; do
    for x in "$l" "$(((l + r) / 2))" "$r"; do
      DISPLAY=$display xdotool mousemove --window "$(window)" "$x" $((y - 15)) sleep 0.15
    done
  done
}
attackers="Test hook: attackers on screen at "
# The last box of the player's soldiers on the display and the steps fought then.
# Waits for a box logged after the ones seen so far.
next_box() { wait_for_lines "$attackers" 0 $(($(lines "$attackers") + 2)); }
box() { grep "$attackers" "$log" | tail -n1 | sed 's/.* at \([-0-9]* [-0-9]* [-0-9]* [-0-9]*\), \([0-9]*\) steps.*/\1 \2/'; }

wait_for_lines "LandBattleView: [0-9]* soldiers in the town view" 0
wait_for_lines "$attackers" 2
read -r l t r b steps0 <<<"$(box)"
echo "land battle test: attackers at $l $t $r $b after $steps0 steps"
hover "$l" "$t" "$r" "$b"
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
hover "$l" "$t" "$r" "$b"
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
hover "$l2" "$t2" "$r2" "$b2"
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

# The number keys: "2" keeps the second unit alone, Ctrl with "1" and with "3" adds the others
# back.
DISPLAY=$display xdotool key 2
wait_for_lines "LandBattleHud: the key of unit 1, 1 selected" 0
DISPLAY=$display xdotool key ctrl+1
wait_for_lines "LandBattleHud: the key of unit 0, 2 selected" 0
DISPLAY=$display xdotool key ctrl+3
wait_for_lines "LandBattleHud: the key of unit 2, 3 selected" 0
grep "LandBattleHud: the key of" "$log" | tail -n3

# To the fight: a right click on the town's soldier nearest them, or on the gate's place.
men() { grep "Test hook: men " "$log" | tail -n1 | sed 's/.*men \([0-9]*\) against \([0-9]*\), gates \([0-9]*\).*/\1 \2 \3/'; }
read -r a0 d0 g0 <<<"$(men)"
# The gate farther right (the other may lie under the map panel at the map's left edge).
gate() { grep "Test hook: gates on screen at " "$log" | tail -n1 | sed 's/.* at [-0-9]* [-0-9]* //'; }
foe=$(grep "Test hook: defender on screen at " "$log" | tail -n1 | sed 's/.* at //' || true)
if [ -n "$foe" ]; then
  read -r fx fy <<<"$foe"
  fy=$((fy - 15))
else
  # The arrow keys bring the gate before the town into the view clear of the map panel (the
  # selection stays); no further than needed, as the view at the town's edge jumps back.
  for _ in $(seq 1 60); do
    read -r fx fy <<<"$(gate)"
    keys=""
    [ "$fx" -lt 380 ] && keys="$keys Left"
    [ "$fx" -gt 980 ] && keys="$keys Right"
    [ "$fy" -lt 150 ] && keys="$keys Up"
    [ "$fy" -gt 520 ] && keys="$keys Down"
    [ -n "$keys" ] || break
    # Held for a few frames: a loaded machine's frame may last longer than a short press.
    # The next key waits for the gates' place as the view shows it after this one (the hook
    # reports every 25 frames, which a loaded machine takes seconds for): a key pressed on an old
    # place scrolls the gate past the view.
    reported=$(lines "Test hook: gates on screen at ")
    # shellcheck disable=SC2086
    DISPLAY=$display xdotool keydown $keys sleep 0.2 keyup $keys
    wait_for_lines "Test hook: gates on screen at " 0 $((reported + 2))
  done
fi
echo "land battle test: $a0 men against $d0, gates $g0; the player's soldiers go to $fx $fy"
click_until_log "LandBattleView: [1-9][0-9]* units \(attack unit\|ordered to\)" 1 "$fx" "$fy" 3
grep "LandBattleView: .* \(attack\|ordered\)" "$log" | tail -n1
# A loaded machine runs the battle's steps slower than the clock: the walk to the gate may take
# minutes there.
fought=0
for _ in $(seq 1 600); do
  sleep 1
  read -r a d g <<<"$(men)"
  if [ "$a" -lt "$a0" ] || [ "$d" -lt "$d0" ] || [ "$g" -lt "$g0" ]; then fought=1; break; fi
done
echo "land battle test: now $a men against $d, gates $g"
[ "$fought" = 1 ] || { echo "land battle test: no fight"; exit 1; }
DISPLAY=$display xdotool mousemove --window "$w" 5 300
sleep 1
lost=""
[ "$a" -lt "$a0" ] || [ "$d" -lt "$d0" ] && lost=men
shot 04_fight fight "$work/01_battle.xwd" $lost
close_game_window "$work"
echo "land battle test: screenshots in $work, exit status 0"
