#!/usr/bin/env bash
# Starts the library's demo program in a real window on a virtual X display of its own, moves the
# mouse onto a drawable, clicks it and presses Tab (real X input, through SDL into the window
# messages), then takes a screenshot of the window and compares it with the framebuffer the
# program drew.
#   window_test.sh <veldemo> <work folder> [window WxH]
# A window smaller than the 800 x 600 display shows it scaled down, and the pointer positions are
# scaled back up: the click lands on the same drawable.
# Exit 77 (skipped) only when Xvfb is not installed.
set -euo pipefail
demo=$1
work=$2
size=${3:-800x600}
width=${size%x*}
height=${size#*x}
# A display position in the window's coordinates.
wx() { echo $(( $1 * width / 800 )); }
wy() { echo $(( $1 * height / 600 )); }
here=$(cd "$(dirname "$0")" && pwd)

. "$here/../../support/xvfb.sh"
. "$here/start_demo.sh"
open_display "$work"

start_demo "$demo" "$work" --frames 40 --window "$size"
# The picture the program draws now, taken when asked for.
snapshot() { take_dump "$work/framebuffer.ppm" "$work/demo.log" "$1"; }

# The pointer off every drawable but the sea first; then onto the ship and a click: the ship
# lights up and takes the focus frame from the island; Tab hands the focus on to the sail.
DISPLAY=$display xdotool search --sync --name "VelLib demo" windowfocus --sync mousemove --window %1 "$(wx 10)" "$(wy 10)"
sleep 0.5
snapshot "before the click"
mv "$work/framebuffer.ppm" "$work/before.ppm"
DISPLAY=$display xdotool search --name "VelLib demo" mousemove --window %1 "$(wx 580)" "$(wy 345)" sleep 0.3 click 1 sleep 0.3 key Tab
sleep 0.5
snapshot "after the click"
sleep 0.3
finish_demo "$work"
python3 "$here/compare_screenshot.py" "$work/screenshot.xwd" "$work/framebuffer.ppm" "$work/screenshot.png" \
  --changed-from "$work/before.ppm" 580,345 81,200 541,181
