#!/usr/bin/env bash
# The library's software cursor in the demo program's real window on a virtual X display: on the
# page of value widgets F2 switches to the data's arrow cursor, which the library then draws with
# its tip on the mouse wherever the mouse goes; F2 again gives the window's pointer back and the
# arrow leaves the picture.
#   cursor_window_test.sh <veldemo> <gamedata> <work folder>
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
log=$work/demo.log
home=$work/home
move() { DISPLAY=$display xdotool search --sync --name "VelLib demo" windowfocus --sync mousemove --window %1 "$1" "$2"; }
press() { DISPLAY=$display xdotool search --sync --name "VelLib demo" windowfocus --sync key "$1"; }
check() { python3 "$here/check_cursor.py" "$work/$1.ppm" "$2" "$3" "$4"; }
# A frame after the mouse came to rest where the test put it.
dump_at() {
  take_dump "$work/framebuffer.ppm" "$log" "$1"
  take_dump "$work/framebuffer.ppm" "$log" "$1"
  cp "$work/framebuffer.ppm" "$work/$1.ppm"
}

move 400 40
dump_at pointer
check pointer 400 40 absent

press F2
wait_for_log "veldemo: the software cursor" "F2 did not switch to the software cursor"
dump_at arrow
check arrow 400 40 present

move 700 560
dump_at moved
check moved 700 560 present
check moved 400 40 absent

press F2
wait_for_log "veldemo: the window's pointer" "F2 did not give the window's pointer back"
dump_at back
check back 700 560 absent
finish_demo "$work"
python3 "$here/compare_screenshot.py" "$work/screenshot.xwd" "$work/back.ppm" "$work/screenshot.png"
