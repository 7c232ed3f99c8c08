#!/usr/bin/env bash
# The demo's town at its harbour in a real window on a virtual X display: the town view with its
# 3D scene on the demo data. The demo says where a tree, open water and a burning house stand on
# the screen; the pictures must show the tree's crown as a model, the water moving between two
# pictures and the flames flickering, and the screenshot of the window must show the framebuffer
# the program drew (the demo holds its picture still for it).
#   town_harbour_window_test.sh <veldemo> <gamedata> <work folder>
# Exit 77 (skipped) only when Xvfb is not installed.
set -euo pipefail
demo=$1
gamedata=$2
work=$3
here=$(cd "$(dirname "$0")" && pwd)

. "$here/../../support/xvfb.sh"
. "$here/start_demo.sh"
open_display "$work"
start_demo "$demo" "$work" --scene townharbour --data "$gamedata" --frames 20
take_dump "$work/framebuffer.ppm" "$work/demo.log" "the harbour"
cp "$work/framebuffer.ppm" "$work/harbour1.ppm"
where() {
  sed -n "s/^veldemo: $1 at \([0-9-]*\) \([0-9-]*\)$/\1 \2/p" "$work/demo.log"
}
read -r tx ty < <(where tree) || true
read -r wx wy < <(where water) || true
read -r fx fy < <(where fire) || true
for v in tx wx fx; do
  [ -n "${!v:-}" ] || { echo "window test: the demo named no tree, water or fire"; cat "$work/demo.log"; exit 1; }
done
python3 "$here/check_town_harbour.py" still "$work/harbour1.ppm" "$tx" "$ty" "$wx" "$wy" "$fx" "$fy"
# The water and the flames move: a few pairs of pictures are tried.
moved=
for _ in 1 2 3 4 5 6; do
  sleep 0.6
  take_dump "$work/framebuffer.ppm" "$work/demo.log" "the harbour later"
  cp "$work/framebuffer.ppm" "$work/harbour2.ppm"
  if python3 "$here/check_town_harbour.py" moved "$work/harbour1.ppm" "$work/harbour2.ppm" "$wx" "$wy" "$fx" "$fy"; then
    moved=1
    break
  fi
done
[ -n "$moved" ] || { echo "window test: the water or the fire did not move"; exit 1; }
touch "$work/framebuffer.ppm.still"
sleep 1.5
take_dump "$work/framebuffer.ppm" "$work/demo.log" "the still harbour"
finish_demo "$work"
python3 "$here/compare_screenshot.py" "$work/screenshot.xwd" "$work/framebuffer.ppm" "$work/screenshot.png"
