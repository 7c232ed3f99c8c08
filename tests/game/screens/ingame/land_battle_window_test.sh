#!/usr/bin/env bash
# A land battle on a demo town in the game's real window on a virtual X display, started with the
# test switch: the town view shows the battle and the interface bar its land-battle display (the
# player's units, both sides' strength, the hourglass). The mouse over the soldiers shows their
# health bars; the player drags a rectangle over his soldiers, which selects them (blue rings),
# right-clicks a place beside them, where they walk, chooses units with the number keys ("2"
# alone, then Ctrl with "1" and "3" added), right-clicks the town map beside them, where the three
# walk, then right-clicks a soldier of the town (or the gate before it), and they go to fight. The screenshots show the bars, the soldiers moved,
# and the display's figures and hourglass changed by the fight. Then the display's retreat button
# ends the battle, whose question waits in its popup for the player's click.
#   land_battle_window_test.sh <Tidemark2> <data folder> <work folder>
# Exit 77 (skipped) only when Xvfb, xwd or xdotool is not installed.
set -euo pipefail
exe=$1 data=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
support=$here/../../../support
. "$support/xvfb.sh"
start_game "$exe" "$data" "$work" "/novideo --test-scene=land-battle"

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
wait_for_lines "TownView: [1-9][0-9]* soldiers selected by a rectangle" 0
grep "TownView: .* selected by a rectangle" "$log" | tail -n1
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

# Orders from the town map: a right click on the map a few pixels beside the three chosen units
# sends them there, and on the map they come nearer the place.
on_map="Test hook: town map at "
map_line() {
  grep "$on_map" "$log" | tail -n1 |
    sed 's/.* at \([-0-9]*\) \([-0-9]*\) \([0-9]*\) \([0-9]*\), \([0-9]*\) chosen units on it at \([-0-9]*\) \([-0-9]*\).*/\1 \2 \3 \4 \5 \6 \7/'
}
wait_for_lines "$on_map" 0 $(($(lines "$on_map") + 1))
read -r mx my mw mh chosen ax ay <<<"$(map_line)"
[ "$chosen" = 3 ] || { echo "land battle test: $chosen units chosen, not 3"; exit 1; }
px=$((ax + 8)) py=$((ay + 5))
[ "$px" -lt $((mx + mw - 2)) ] || px=$((ax - 8))
[ "$py" -lt $((my + mh - 2)) ] || py=$((ay - 5))
echo "land battle test: the town map at $mx $my $mw $mh, the units on it at $ax $ay, ordered to $px $py"
click_until_log "LandBattleView: 3 units ordered to " 1 "$px" "$py" 3
grep "LandBattleView: .* ordered" "$log" | tail -n1
near=0
for _ in $(seq 1 120); do
  wait_for_lines "$on_map" 0 $(($(lines "$on_map") + 1))
  read -r _ _ _ _ _ bx by <<<"$(map_line)"
  if [ $(((bx - px) * (bx - px) + (by - py) * (by - py))) -le \
    $(((ax - px) * (ax - px) + (ay - py) * (ay - py) - 20)) ]; then
    near=1
    break
  fi
done
echo "land battle test: the units on the map now at $bx $by"
[ "$near" = 1 ] || { echo "land battle test: the units did not walk to the map's place"; exit 1; }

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

# The battle's end as a player meets it: the display's retreat button sounds the retreat, the
# party falls back and the battle is lost (unless the fight ended it first); its question stands
# in its popup until the player clicks its button, and the battle is over.
asked=$(lines "Question: popup .* shown")
read -r fx fy fw fh <<<"$(grep "Test hook: retreat button at " "$log" | tail -n1 | sed 's/.* at //')"
try_click_until_log "LandBattleHud: the retreat is sounded" 3 $((fx + fw / 2)) $((fy + fh / 2)) ||
  echo "land battle test: the fight ended before the retreat"
wait_for_lines "Question: popup .* shown" 1 $((asked + 1))
popup=$(grep "Question: popup .* shown" "$log" | tail -n1)
echo "land battle test: the battle's end asks: $popup"
read -r qx qy qw qh <<<"$(echo "$popup" | sed 's/.* shown at \([-0-9]* [-0-9]* [0-9]* [0-9]*\).*/\1/')"
check_shot "$here/../../../app/check_popup_shot.py" 05_end_question --panel "$qx" "$qy" "$qw" "$qh"
# Each question of the end is answered with its first button while its popup stands.
last_popup() { grep "Question: popup [0-9]* \(shown\|answered\)" "$log" | tail -n1; }
for _ in $(seq 1 30); do
  has_lines "Test hook: the land battle is over" 1 && break
  case "$(last_popup)" in
  *" shown at "*)
    read -r bx by bw bh <<<"$(last_popup | sed 's/.*button 0 at //')"
    click $((bx + bw / 2)) $((by + bh / 2))
    ;;
  esac
  sleep 2
done
wait_for_lines "Test hook: the land battle is over" 0
# Between the end's first popup and the battle's end only the player answered the battle's
# questions (the town's welcome that follows may come before the battle is gone).
if awk -v first="$popup" '$0 == first { on = 1 } /Test hook: the land battle is over/ { on = 0 }
    on && /Test hook: question (3|4|5|6|7|11|12|27) answered/ { found = 1 } END { exit !found }' "$log"; then
  echo "land battle test: the test switch answered the battle's end"
  exit 1
fi
grep "Question: popup .* answered" "$log" | tail -n2

close_game_window "$work"
echo "land battle test: screenshots in $work, exit status 0"
