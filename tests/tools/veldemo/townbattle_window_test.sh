#!/usr/bin/env bash
# The demo's town in a land battle in a real window on a virtual X display: a new game's home
# town with the ships of its harbour at their berths, and four soldiers of each side marching on
# the quay before them, each drawn over its outline in its side's colour (the first of each
# side selected, in the lighter colour). Two pictures a second apart show the soldiers marching;
# for the last one the demo holds still, and the window's screenshot must show the framebuffer.
#   townbattle_window_test.sh <veldemo> <gamedata> <work folder>
# Exit 77 (skipped) only when Xvfb is not installed.
set -euo pipefail
demo=$1
gamedata=$2
work=$3
here=$(cd "$(dirname "$0")" && pwd)

. "$here/../../support/xvfb.sh"
. "$here/start_demo.sh"
# A busy machine draws the battle slowly: a picture is asked for up to six times.
dump() {
  for _ in 1 2 3 4 5 6; do
    (take_dump "$work/framebuffer.ppm" "$work/demo.log" "$1" >/dev/null) && return 0
  done
  take_dump "$work/framebuffer.ppm" "$work/demo.log" "$1"
}
open_display "$work"
start_demo "$demo" "$work" --scene townbattle --data "$gamedata" --frames 20 --timeout-ms 120000
# The first picture may come before the battle page is built and names its ship.
log=$work/demo.log
wait_for_log "veldemo: ship at" "the demo named no ship"
read -r sl st sw sh < <(sed -n 's/^veldemo: ship at \([0-9-]*\) \([0-9-]*\) \([0-9]*\) \([0-9]*\)$/\1 \2 \3 \4/p' "$work/demo.log")
[ -n "${sh:-}" ] || { echo "window test: the demo named no ship"; cat "$work/demo.log"; exit 1; }
dump "the land battle"
cp "$work/framebuffer.ppm" "$work/battle1.ppm"
python3 "$here/check_town_battle.py" "$work/battle1.ppm" "$sl" "$st" "$sw" "$sh"
marched=
for _ in 1 2 3 4; do
  sleep 1
  dump "the land battle later"
  cp "$work/framebuffer.ppm" "$work/battle2.ppm"
  if python3 "$here/check_town_battle.py" "$work/battle1.ppm" marched "$work/battle2.ppm"; then
    marched=1
    break
  fi
done
[ -n "$marched" ] || { echo "window test: the soldiers did not march"; exit 1; }
touch "$work/framebuffer.ppm.still"
# Held still once two pictures in a row are the same.
for _ in $(seq 10); do
  sleep 0.5
  dump "the land battle held still"
  cp "$work/framebuffer.ppm" "$work/still.ppm"
  dump "the land battle held still"
  cmp -s "$work/framebuffer.ppm" "$work/still.ppm" && break
done
python3 "$here/check_town_battle.py" "$work/framebuffer.ppm" "$sl" "$st" "$sw" "$sh"
finish_demo "$work"
python3 "$here/compare_screenshot.py" "$work/screenshot.xwd" "$work/framebuffer.ppm" "$work/screenshot.png"
