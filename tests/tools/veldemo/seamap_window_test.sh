#!/usr/bin/env bash
# The library's demo program's sea-map page in a real window on a virtual X display, drawn on the
# demo data and the demo world: the map's tiles, the town markers, the convoys at sea, a route
# and a storm. The mouse then rests on a town's goods icon until its tool tip shows, and clicks a
# ship marker, which makes it blink. Each picture is checked where the markers stand, and the
# last screenshot of the window against the framebuffer the program drew.
#   seamap_window_test.sh <veldemo> <gamedata> <work folder>
# Exit 77 (skipped) only when Xvfb is not installed.
set -euo pipefail
demo=$1
gamedata=$2
work=$3
here=$(cd "$(dirname "$0")" && pwd)
log=$work/demo.log

. "$here/../../support/xvfb.sh"
. "$here/start_demo.sh"
# A busy machine draws slowly: a picture is asked for up to six times.
dump() {
  for _ in 1 2 3 4 5 6; do
    (take_dump "$work/framebuffer.ppm" "$work/demo.log" "$1" >/dev/null) && return 0
  done
  take_dump "$work/framebuffer.ppm" "$work/demo.log" "$1"
}
start_world_scene "$demo" "$gamedata" "$work" seamap
# A busy machine may name the markers' places after its first picture: the test waits for them.
wait_for_log "veldemo: ship box at" "the demo named no ship box"
wait_for_log "veldemo: goods icon at" "the demo named no goods icon"
dump "the sea map"
cp "$work/framebuffer.ppm" "$work/before.ppm"
python3 "$here/check_seamap_page.py" "$work/before.ppm" "$work/demo.log" before
# The markers' places, as the demo says them.
read -r shipx shipy < <(sed -n 's/^veldemo: ship box at \([0-9-]*\) \([0-9-]*\)$/\1 \2/p' "$work/demo.log" | head -n1)
# The first goods icon that no convoy's marker covers gives its tool tip.
shown=
while read -r tipx tipy; do
  DISPLAY=$display xdotool search --name "VelLib demo" mousemove --window %1 "$tipx" "$tipy" sleep 0.2 \
    mousemove --window %1 $((tipx + 1)) "$tipy"
  for _ in $(seq 30); do
    grep -q "veldemo: tool tip shown" "$work/demo.log" && { shown=1; break 2; }
    sleep 0.2
  done
done < <(sed -n 's/^veldemo: goods icon at \([0-9-]*\) \([0-9-]*\)$/\1 \2/p' "$work/demo.log")
[ -n "$shown" ] || { echo "window test: the town marker gave no tool tip"; cat "$work/demo.log"; exit 1; }
sleep 0.3
dump "the tool tip"
cp "$work/framebuffer.ppm" "$work/tooltip.ppm"
python3 "$here/check_seamap_page.py" "$work/tooltip.ppm" "$work/demo.log" tooltip "$tipx" "$tipy" "$work/before.ppm"
DISPLAY=$display xdotool search --name "VelLib demo" mousemove --window %1 "$shipx" "$shipy" sleep 0.3 click 1 \
  sleep 0.3 mousemove --window %1 2 2 sleep 0.4
wait_for_log "veldemo: ship clicked" "the ship marker took no click"
dump "the blinking ship"
cp "$work/framebuffer.ppm" "$work/clicked.ppm"
python3 "$here/check_seamap_page.py" "$work/clicked.ppm" "$work/demo.log" clicked "$shipx" "$shipy" "$work/before.ppm"
# The blink is over after one and a half seconds; the storm's clouds keep moving, so the demo
# is asked to hold its picture still for the comparison.
sleep 2
touch "$work/framebuffer.ppm.still"
sleep 0.3
dump "the sea map after the blink"
sleep 0.3
finish_demo "$work"
python3 "$here/compare_screenshot.py" "$work/screenshot.xwd" "$work/framebuffer.ppm" "$work/screenshot.png"
