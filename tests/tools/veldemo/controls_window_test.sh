#!/usr/bin/env bash
# The library's demo program's page of value widgets in a real window on a virtual X display:
# the slider with its buttons and knob, the spinner showing its value, the progress bar partly
# filled and the diagram's chart, the last two drawn with the demo data's animations.
# A screenshot of the window must show the framebuffer the program drew.
#   controls_window_test.sh <veldemo> <gamedata> <work folder>
# Exit 77 (skipped) only when Xvfb is not installed.
set -euo pipefail
demo=$1
gamedata=$2
work=$3
here=$(cd "$(dirname "$0")" && pwd)

. "$here/../../support/xvfb.sh"
. "$here/start_demo.sh"
open_display "$work"
start_demo "$demo" "$work" --scene controls --data "$gamedata" --frames 20
sleep 0.5
take_dump "$work/framebuffer.ppm" "$work/demo.log" "the controls page"
sleep 0.3
finish_demo "$work"
python3 "$here/compare_screenshot.py" "$work/screenshot.xwd" "$work/framebuffer.ppm" "$work/screenshot.png"
python3 "$here/check_control_page.py" "$work/framebuffer.ppm"
