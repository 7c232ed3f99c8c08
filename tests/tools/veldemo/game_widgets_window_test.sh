#!/usr/bin/env bash
# The library's demo program's page of the game's own widgets in a real window on a virtual X
# display, drawn on the demo data: the stretched frame, the flags, the progress displays, the
# ship loading bars, the soldier, the draw client's lines, the line chart, the texture-page
# text, the statics, the dynamic image and the transfer slider. A screenshot of the window must
# show the framebuffer the program drew, and the framebuffer the widgets' pixels.
#   game_widgets_window_test.sh <veldemo> <gamedata> <work folder>
# Exit 77 (skipped) only when Xvfb is not installed.
set -euo pipefail
demo=$1
gamedata=$2
work=$3
here=$(cd "$(dirname "$0")" && pwd)

. "$here/../../support/xvfb.sh"
. "$here/start_demo.sh"
open_display "$work"
start_demo "$demo" "$work" --scene game --data "$gamedata" --frames 20
sleep 0.5
take_dump "$work/framebuffer.ppm" "$work/demo.log" "the game widgets page"
sleep 0.3
finish_demo "$work"
python3 "$here/compare_screenshot.py" "$work/screenshot.xwd" "$work/framebuffer.ppm" "$work/screenshot.png"
python3 "$here/check_game_widgets_page.py" "$work/framebuffer.ppm"
