#!/usr/bin/env bash
# The library's demo program's page of text widgets in a real window on a virtual X display: a
# screenshot of the window must show the framebuffer the program drew, and the framebuffer the
# widgets where they stand (box fills, borders, texts in the demo data's TrueType font, the markup
# box's coloured words, the tool tip).
#   text_window_test.sh <veldemo> <gamedata> <work folder>
# Exit 77 (skipped) only when Xvfb is not installed.
set -euo pipefail
demo=$1
gamedata=$2
work=$3
here=$(cd "$(dirname "$0")" && pwd)

. "$here/../../support/xvfb.sh"
. "$here/start_demo.sh"
open_display "$work"
start_demo "$demo" "$work" --scene text --data "$gamedata" --frames 20
sleep 0.5
take_dump "$work/framebuffer.ppm" "$work/demo.log" "the text page"
sleep 0.3
finish_demo "$work"
python3 "$here/compare_screenshot.py" "$work/screenshot.xwd" "$work/framebuffer.ppm" "$work/screenshot.png"
python3 "$here/check_text_page.py" "$work/framebuffer.ppm"
