#!/usr/bin/env bash
# Starts the library's demo program with its widgets (the demo data's harbour scene in a 3D scene
# box, a panel picture and a button with its text) in a real window on a virtual X display of its
# own, takes a screenshot of the window, compares it with the framebuffer the program drew and
# checks what stands where: the sea, the sail of the cog, the panel and the button's text.
#   widgets_window_test.sh <veldemo> <gamedata> <work folder>
# Exit 77 (skipped) only when Xvfb is not installed.
set -euo pipefail
demo=$1
gamedata=$2
work=$3
here=$(cd "$(dirname "$0")" && pwd)

. "$here/../../support/xvfb.sh"
. "$here/start_demo.sh"
open_display "$work"

start_demo "$demo" "$work" --frames 20 --widgets "$gamedata"
DISPLAY=$display xdotool search --sync --name "VelLib demo" windowfocus --sync mousemove --window %1 10 10
sleep 0.5
finish_demo "$work"
python3 "$here/compare_screenshot.py" "$work/screenshot.xwd" "$work/framebuffer.ppm" "$work/screenshot.png"
python3 - "$work/framebuffer.ppm" "$here" <<'PY'
import sys
sys.path.insert(0, sys.argv[2])
from compare_screenshot import read_ppm
width, height, rows = read_ppm(sys.argv[1])
def at(x, y):
    return rows[y][x]
checks = [
    ('the sea', (100, 500), lambda r, g, b: b > 100 and b > r + 40),
    ('the sky', (100, 60), lambda r, g, b: b > 150 and b > r),
    ('the sail', (540, 130), lambda r, g, b: min(r, g, b) > 150),
    ('the panel', (570, 195), lambda r, g, b: max(r, g, b) < 110 and abs(r - b) < 60),
]
for name, (x, y), good in checks:
    if not good(*at(x, y)):
        raise SystemExit('window test: %s is not at %d,%d (%s)' % (name, x, y, at(x, y)))
# The button's text: white letters on the panel, in the button's rectangle (570,150 200 x 44).
white = sum(1 for y in range(150, 194) for x in range(570, 770) if min(at(x, y)) > 230)
if white < 100:
    raise SystemExit('window test: no text on the button (%d white pixels)' % white)
print('window test: harbour, panel and button text in place (%d text pixels)' % white)
PY
