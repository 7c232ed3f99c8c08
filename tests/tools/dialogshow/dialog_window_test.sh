#!/usr/bin/env bash
# A generic dialog of the demo data in the game's window on a virtual X display: the screenshot
# of the window must show the framebuffer the program drew, and the framebuffer the dialog's
# caption, body text and button labels as ink on the panel, where the program placed them.
#   dialog_window_test.sh <dialogshow> <data folder> <work folder>
# Exit 77 (skipped) only when Xvfb, xwd or xdotool is not installed.
set -euo pipefail
exe=$1 data=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../support/xvfb.sh"
need_x_tools
rm -rf "$work"
mkdir -p "$work"
start_xvfb "$work" 1024x768x24
# X and SDL keep some allocations for the life of the process.
DISPLAY=$display ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy \
  "$exe" "$data" --dump "$work/framebuffer.ppm" --wait-file "$work/done" --timeout-ms 30000 \
  >"$work/dialog.log" 2>&1 &
program_pid=$!
wait_for_dump "$work/framebuffer.ppm" "$work/dialog.log"
grep -q "dialogshow: window" "$work/dialog.log" || { echo "window test: no real window"; cat "$work/dialog.log"; exit 1; }
sleep 0.5
take_dump "$work/framebuffer.ppm" "$work/dialog.log" "the dialog"
sleep 0.3
DISPLAY=$display xwd -silent -name "Tidemark 2" -out "$work/screenshot.xwd"
touch "$work/done"
set +e
wait "$program_pid"
rc=$?
set -e
program_pid=
[ $rc -eq 0 ] || { echo "window test: exit status $rc"; cat "$work/dialog.log"; exit 1; }
python3 "$here/../veldemo/compare_screenshot.py" "$work/screenshot.xwd" "$work/framebuffer.ppm" "$work/screenshot.png"
python3 "$here/check_dialog.py" "$work/framebuffer.ppm" "$work/dialog.log"
echo "window test: screenshot in $work/screenshot.png"
