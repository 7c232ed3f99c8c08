#!/usr/bin/env bash
# The demo's town in a real window on a virtual X display: a new game's home town laid out in the
# town view on the demo data, its buildings drawn by the software framebuffer. The mouse goes to
# the church (the demo says where it stands), which gets the hover frame; a click reaches the
# town's building manager (the demo reports the church's building kind) and frames it in red.
# Before that, two pictures some frames apart show the citizens walking and the birds flying
# (their colours elsewhere in the second). Screenshots of the window must show the framebuffer
# the program drew; for the last one the demo holds its creatures still.
#   town_window_test.sh <veldemo> <gamedata> <work folder>
# Exit 77 (skipped) only when Xvfb is not installed.
set -euo pipefail
demo=$1
gamedata=$2
work=$3
here=$(cd "$(dirname "$0")" && pwd)

. "$here/../../support/xvfb.sh"
. "$here/start_demo.sh"
open_display "$work"
start_demo "$demo" "$work" --scene town --data "$gamedata" --frames 20
take_dump "$work/framebuffer.ppm" "$work/demo.log" "the town"
cp "$work/framebuffer.ppm" "$work/town.ppm"
python3 "$here/check_town_page.py" "$work/town.ppm" buildings
# Birds come and go over the town: a few pairs of pictures are tried.
moved=
for _ in 1 2 3 4 5 6; do
  take_dump "$work/framebuffer.ppm" "$work/demo.log" "the town's creatures"
  cp "$work/framebuffer.ppm" "$work/creatures1.ppm"
  sleep 1.5
  take_dump "$work/framebuffer.ppm" "$work/demo.log" "the town's creatures later"
  cp "$work/framebuffer.ppm" "$work/creatures2.ppm"
  if python3 "$here/check_town_creatures.py" "$work/creatures1.ppm" "$work/creatures2.ppm" "$here/../../../data/creatures.txt"; then
    moved=1
    break
  fi
done
[ -n "$moved" ] || { echo "window test: the town's creatures did not show moving"; exit 1; }
# A building's flag waves: the pixels of its animation change between two pictures.
read -r fx fy < <(sed -n 's/^veldemo: flag at \([0-9-]*\) \([0-9-]*\)$/\1 \2/p' "$work/demo.log")
[ -n "${fx:-}" ] || { echo "window test: the demo named no waving flag"; cat "$work/demo.log"; exit 1; }
waved=no
for _ in $(seq 8); do
  sleep 0.2
  take_dump "$work/framebuffer.ppm" "$work/demo.log" "the waving flag"
  if python3 "$here/check_town_page.py" "$work/town.ppm" moved "$work/framebuffer.ppm" "$fx" "$fy"; then
    waved=yes
    break
  fi
done
[ "$waved" = yes ] || { echo "window test: the flag did not move"; exit 1; }
read -r x y < <(sed -n 's/^veldemo: church at \([0-9-]*\) \([0-9-]*\)$/\1 \2/p' "$work/demo.log")
[ -n "${x:-}" ] || { echo "window test: the demo named no church"; cat "$work/demo.log"; exit 1; }
# The window shows the 800 x 600 display 1:1.
DISPLAY=$display xdotool search --sync --name "VelLib demo" windowfocus --sync mousemove --window %1 "$x" "$y"
# The view picks the house under the mouse as it draws; a busy machine draws slowly.
for try in $(seq 12); do
  sleep 0.5
  take_dump "$work/framebuffer.ppm" "$work/demo.log" "the hovered church"
  cp "$work/framebuffer.ppm" "$work/hover.ppm"
  python3 "$here/check_town_page.py" "$work/hover.ppm" hover >/dev/null 2>&1 && break
done
python3 "$here/check_town_page.py" "$work/hover.ppm" hover
DISPLAY=$display xdotool click 1
for _ in $(seq 40); do
  grep -q "veldemo: building clicked, kind 29" "$work/demo.log" && break
  sleep 0.25
done
grep -q "veldemo: building clicked, kind 29" "$work/demo.log" || { echo "window test: the click did not reach the church"; cat "$work/demo.log"; exit 1; }
touch "$work/framebuffer.ppm.still"
for try in $(seq 12); do
  sleep 0.3
  take_dump "$work/framebuffer.ppm" "$work/demo.log" "the clicked church"
  python3 "$here/check_town_page.py" "$work/framebuffer.ppm" clicked >/dev/null 2>&1 && break
done
python3 "$here/check_town_page.py" "$work/framebuffer.ppm" clicked
# A slow frame may still have been drawing when the picture was held: the window and the
# framebuffer are compared once the demo stands still.
sleep 1.5
take_dump "$work/framebuffer.ppm" "$work/demo.log" "the still town"
python3 "$here/check_town_page.py" "$work/framebuffer.ppm" clicked
finish_demo "$work"
python3 "$here/compare_screenshot.py" "$work/screenshot.xwd" "$work/framebuffer.ppm" "$work/screenshot.png"
