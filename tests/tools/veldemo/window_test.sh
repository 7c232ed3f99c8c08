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
need_x_tools
rm -rf "$work"
mkdir -p "$work"
start_xvfb "$work" 1024x768x24

# X and SDL keep some allocations for the life of the process.
DISPLAY=$display ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy \
  "$demo" --frames 40 --dump "$work/framebuffer.ppm" --wait-file "$work/done" --timeout-ms 30000 --window "$size" \
  >"$work/demo.log" 2>&1 &
program_pid=$!
for _ in $(seq 300); do
  [ -s "$work/framebuffer.ppm" ] && break
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.1
done
[ -s "$work/framebuffer.ppm" ] || { echo "window test: no framebuffer"; cat "$work/demo.log"; exit 1; }
grep -q "veldemo: window" "$work/demo.log" || { echo "window test: the demo did not open a window"; cat "$work/demo.log"; exit 1; }
# The picture the program draws now, taken when asked for.
snapshot() {
  rm -f "$work/framebuffer.ppm"
  touch "$work/framebuffer.ppm.request"
  for _ in $(seq 100); do
    [ ! -e "$work/framebuffer.ppm.request" ] && [ -s "$work/framebuffer.ppm" ] && break
    sleep 0.1
  done
  [ -s "$work/framebuffer.ppm" ] || { echo "window test: no framebuffer ($1)"; cat "$work/demo.log"; exit 1; }
}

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
DISPLAY=$display xwd -silent -name "VelLib demo" -out "$work/screenshot.xwd"
touch "$work/done"
wait "$program_pid"
program_pid=
python3 "$here/compare_screenshot.py" "$work/screenshot.xwd" "$work/framebuffer.ppm" "$work/screenshot.png" \
  --changed-from "$work/before.ppm" 580,345 81,200 541,181
