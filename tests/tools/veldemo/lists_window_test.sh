#!/usr/bin/env bash
# The library's demo program's page of list widgets in a real window on a virtual X display: the
# list box of goods under its header, the combo box with its list opened and the pull-down
# button closed; then a click on the pull-down button opens its list and a click on the combo
# box's button closes the combo's list. Each picture is checked where the widgets stand, and
# the last screenshot of the window against the framebuffer the program drew.
#   lists_window_test.sh <veldemo> <gamedata> <work folder>
# Exit 77 (skipped) only when Xvfb is not installed.
set -euo pipefail
demo=$1
gamedata=$2
work=$3
here=$(cd "$(dirname "$0")" && pwd)

. "$here/../../support/xvfb.sh"
. "$here/start_demo.sh"
open_display "$work"
start_demo "$demo" "$work" --scene lists --data "$gamedata" --frames 20
DISPLAY=$display xdotool search --sync --name "VelLib demo" windowfocus --sync mousemove --window %1 700 500
sleep 0.5
take_dump "$work/framebuffer.ppm" "$work/demo.log" "the lists page"
cp "$work/framebuffer.ppm" "$work/before.ppm"
python3 "$here/check_list_page.py" "$work/before.ppm" before
DISPLAY=$display xdotool search --name "VelLib demo" mousemove --window %1 470 314 sleep 0.3 click 1 sleep 0.3 \
  mousemove --window %1 562 34 sleep 0.3 click 1 sleep 0.3 mousemove --window %1 700 500
sleep 0.5
take_dump "$work/framebuffer.ppm" "$work/demo.log" "after the clicks"
sleep 0.3
DISPLAY=$display xwd -silent -name "VelLib demo" -out "$work/screenshot.xwd"
touch "$work/done"
wait "$program_pid"
program_pid=
python3 "$here/compare_screenshot.py" "$work/screenshot.xwd" "$work/framebuffer.ppm" "$work/screenshot.png"
python3 "$here/check_list_page.py" "$work/framebuffer.ppm" after
