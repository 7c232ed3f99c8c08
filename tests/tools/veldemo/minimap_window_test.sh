#!/usr/bin/env bash
# The library's demo program's sea-map page with the world's small overview map in its top right
# corner, in a real window on a virtual X display, drawn on the demo data and the demo world: the
# map's land and water, a diamond for every town (the player's home town crossed in blue), the
# convoys at sea and the quad of the part of the world the sea map shows. The picture is checked
# where the overview map stands, and the screenshot of the window against the framebuffer the
# program drew.
#   minimap_window_test.sh <veldemo> <gamedata> <work folder>
# Exit 77 (skipped) only when Xvfb is not installed.
set -euo pipefail
demo=$1
gamedata=$2
work=$3
here=$(cd "$(dirname "$0")" && pwd)
log=$work/demo.log

. "$here/../../support/xvfb.sh"
. "$here/start_demo.sh"
start_world_scene "$demo" "$gamedata" "$work" minimap
take_dump "$work/framebuffer.ppm" "$work/demo.log" "the mini map"
python3 "$here/check_minimap_page.py" "$work/framebuffer.ppm" "$work/demo.log"
sleep 0.3
finish_demo "$work"
python3 "$here/compare_screenshot.py" "$work/screenshot.xwd" "$work/framebuffer.ppm" "$work/screenshot.png"
