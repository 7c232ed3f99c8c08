#!/usr/bin/env bash
# Typing into the library's edit box in a real window on a virtual X display: the demo's edit page
# takes the focus, xdotool types letters (keys of the keyboard layout) and then a character no key
# of the layout gives (it reaches the box as text input, through the input-method handler), and
# the framebuffer must show one character of the demo data's fixed-metric font per character
# typed, in the box.
#   edit_window_test.sh <veldemo> <gamedata> <work folder>
# Exit 77 (skipped) only when Xvfb is not installed.
set -euo pipefail
demo=$1
gamedata=$2
work=$3
here=$(cd "$(dirname "$0")" && pwd)

. "$here/../../support/xvfb.sh"
. "$here/start_demo.sh"
open_display "$work"
start_demo "$demo" "$work" --scene edit --data "$gamedata" --frames 20
DISPLAY=$display xdotool search --sync --name "VelLib demo" windowfocus --sync mousemove --window %1 400 300 click 1
sleep 0.3
# The box shows what was typed within a few seconds (the window may be slow on a loaded machine).
wait_for_glyphs() {
  local count=$1 label=$2
  for _ in $(seq 40); do
    take_dump "$work/framebuffer.ppm" "$work/demo.log" "$label"
    python3 "$here/check_edit_page.py" "$work/framebuffer.ppm" "$count" >/dev/null && return 0
    sleep 0.25
  done
  python3 "$here/check_edit_page.py" "$work/framebuffer.ppm" "$count"
}
DISPLAY=$display xdotool type --delay 80 "abc"
wait_for_glyphs 3 "after the letters"
# xdotool maps the keysym to a spare key for the press; the key gives no character of the US
# layout, so the letter reaches the box as text input.
DISPLAY=$display xdotool key --delay 300 eacute
wait_for_glyphs 4 "after the accented letter"
sleep 0.3
finish_demo "$work"
python3 "$here/compare_screenshot.py" "$work/screenshot.xwd" "$work/framebuffer.ppm" "$work/screenshot.png"
