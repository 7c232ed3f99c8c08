#!/usr/bin/env bash
# Typing into the library's edit box in a real window on a virtual X display: the demo's edit page
# takes the focus, xdotool types letters (keys of the keyboard layout) and then a character no key
# of the layout gives (it reaches the box as text input, through the input-method handler), and
# the framebuffer must show one glyph block per character in the box.
#   edit_window_test.sh <veldemo> <work folder>
# Exit 77 (skipped) only when Xvfb is not installed.
set -euo pipefail
demo=$1
work=$2
here=$(cd "$(dirname "$0")" && pwd)

. "$here/../../support/xvfb.sh"
. "$here/start_demo.sh"
open_display "$work"
start_demo "$demo" "$work" --scene edit --frames 20
DISPLAY=$display xdotool search --sync --name "VelLib demo" windowfocus --sync mousemove --window %1 400 300 click 1
sleep 0.3
DISPLAY=$display xdotool type --delay 80 "abc"
sleep 0.5
take_dump "$work/framebuffer.ppm" "$work/demo.log" "after the letters"
mv "$work/framebuffer.ppm" "$work/letters.ppm"
DISPLAY=$display xdotool type --delay 80 "é"
sleep 0.5
take_dump "$work/framebuffer.ppm" "$work/demo.log" "after the accented letter"
sleep 0.3
DISPLAY=$display xwd -silent -name "VelLib demo" -out "$work/screenshot.xwd"
touch "$work/done"
wait "$program_pid"
program_pid=
python3 "$here/compare_screenshot.py" "$work/screenshot.xwd" "$work/framebuffer.ppm" "$work/screenshot.png"
python3 "$here/check_edit_page.py" "$work/letters.ppm" 3
python3 "$here/check_edit_page.py" "$work/framebuffer.ppm" 4
