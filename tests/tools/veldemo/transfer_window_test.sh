#!/usr/bin/env bash
# The demo's transfers in a real window on a virtual X display: two of the player's convoys in a
# new game's home town, the first with twenty barrels of a good. A click on the good's right arrow
# in the goods transfer screen moves ten barrels to the second convoy; key H shows the ship
# transfer screen, where a ship dragged from the left column onto the right one joins the second
# convoy. Screenshots of each step are checked, and the window must show the framebuffer drawn.
#   transfer_window_test.sh <veldemo> <gamedata> <work folder>
# Exit 77 (skipped) only when Xvfb is not installed.
set -euo pipefail
demo=$1
gamedata=$2
work=$3
here=$(cd "$(dirname "$0")" && pwd)

. "$here/../../support/xvfb.sh"
. "$here/start_demo.sh"
open_display "$work"
start_demo "$demo" "$work" --scene transfer --data "$gamedata" --frames 20
log=$work/demo.log
home=$work/home  # the shared helpers name the game's folder in their reports
# The newest report of the cargo and the fleets: "<left> <right> <left ships> <right ships>".
state() { sed -n 's/^veldemo: transfer good [0-9]* left holds \([0-9]*\) right holds \([0-9]*\), ships left \([0-9]*\) right \([0-9]*\)$/\1 \2 \3 \4/p' "$log" | tail -n 1; }
wait_state() {
  local want=$1 what=$2
  for _ in $(seq 60); do
    [ "$(state)" = "$want" ] && return 0
    sleep 0.25
  done
  echo "window test: $what (state $(state), expected $want)"; cat "$log"; exit 1
}
window() { DISPLAY=$display xdotool search --name "VelLib demo" | head -n 1; }
wait_for_log "veldemo: goods transfer shown" "the goods transfer screen did not open"
read -r l0 r0 ls0 rs0 < <(state)
[ "$l0 $r0" = "20 0" ] || { echo "window test: the first convoy does not hold the twenty barrels"; cat "$log"; exit 1; }
take_dump "$work/framebuffer.ppm" "$log" "the goods transfer"
cp "$work/framebuffer.ppm" "$work/goods.ppm"
python3 "$here/check_transfer_page.py" "$work/goods.ppm" goods

# Ten barrels to the right with one click of the right arrow.
read -r ax ay < <(sed -n 's/^veldemo: goods transfer shown, right arrow at \([0-9]*\) \([0-9]*\)$/\1 \2/p' "$log" | tail -n 1)
DISPLAY=$display xdotool search --sync --name "VelLib demo" windowfocus --sync mousemove --window %1 "$ax" "$ay"
sleep 0.3
DISPLAY=$display xdotool click 1
wait_state "10 10 $ls0 $rs0" "the click did not move ten barrels"
sleep 0.3
take_dump "$work/framebuffer.ppm" "$log" "after the move"
cp "$work/framebuffer.ppm" "$work/moved.ppm"
python3 "$here/check_transfer_page.py" "$work/moved.ppm" goods --changed-from "$work/goods.ppm" 160,80,640,420

# The ship transfer: drag the first ship of the left column onto the right one.
DISPLAY=$display xdotool key h
wait_for_log "veldemo: ship transfer shown" "the ship transfer screen did not open"
sleep 0.3
take_dump "$work/framebuffer.ppm" "$log" "the ship transfer"
cp "$work/framebuffer.ppm" "$work/ships.ppm"
python3 "$here/check_transfer_page.py" "$work/ships.ppm" ships
read -r sx sy tx ty < <(sed -n 's/^veldemo: ship transfer shown, first left ship at \([0-9]*\) \([0-9]*\), right column at \([0-9]*\) \([0-9]*\)$/\1 \2 \3 \4/p' "$log" | tail -n 1)
w=$(window)
DISPLAY=$display xdotool mousemove --window "$w" "$sx" "$sy"
sleep 0.2
DISPLAY=$display xdotool mousedown 1
for step in 1 2 3 4; do
  DISPLAY=$display xdotool mousemove --window "$w" $((sx + (tx - sx) * step / 4)) $((sy + (ty - sy) * step / 4))
  sleep 0.1
done
DISPLAY=$display xdotool mouseup 1
if [ "$ls0" -gt 1 ]; then
  wait_state "10 10 $((ls0 - 1)) $((rs0 + 1))" "the dragged ship did not join the second convoy"
else
  # The first convoy's only ship: the screen asks first, nothing moves yet.
  sleep 1
  [ "$(state)" = "10 10 $ls0 $rs0" ] || { echo "window test: the last ship moved without asking"; exit 1; }
fi
sleep 0.3
take_dump "$work/framebuffer.ppm" "$log" "after the drag"
python3 "$here/check_transfer_page.py" "$work/framebuffer.ppm" ships --changed-from "$work/ships.ppm" 120,60,680,530
cp "$work/framebuffer.ppm" "$work/dragged.ppm"
finish_demo "$work"
python3 "$here/compare_screenshot.py" "$work/screenshot.xwd" "$work/framebuffer.ppm" "$work/screenshot.png"
