#!/usr/bin/env bash
# A data set whose town ini is cut short (its last town has no nation) in the game's real window on
# a virtual X display: "New game" and "Set sail" as a player clicks them. The new game cannot be
# made: a message box over the start menu says why in the refused file's own words, naming the
# file and the town; "OK" ends the program in order with exit status 1, and no crash save of the
# half-made game is written.
#   bad_towns_window_test.sh <Tidemark2> <data folder> <work folder>
# Exit 77 (skipped) only when Xvfb, xwd or xdotool is not installed.
set -euo pipefail
exe=$1 data=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
support=$here/../../../support
. "$support/xvfb.sh"
need_x_tools
rm -rf "$work"
mkdir -p "$work"
cp -r "$data" "$work/data"
towns=$work/data/Data/staedte.ini
# The file ends in the middle of its last town, before the town's nation.
python3 - "$towns" <<'PY'
import sys
path = sys.argv[1]
text = open(path, encoding='latin-1').read()
last = text.rindex('Nation=')
open(path, 'w', encoding='latin-1').write(text[:last])
PY
start_game "$exe" "$work/data" "$work/run"

shot() { check_shot "$here/check_menu_shot.py" "$@"; }  # name, then the checks of check_menu_shot.py
new_game
for _ in $(seq 1200); do
  grep -q "the new game could not be made" "$log" 2>/dev/null && break
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.1
done
grep -q "Menu: the new game could not be made: CStadtCreate: Invalid Nation (town [0-9]* \".*\" in Data/staedte.ini)" "$log" ||
  { echo "window test: the refused town file was not reported"; cat "$log" "$work/run/game.log"; exit 1; }
wait_for_lines "Menu: message box shown" 1
kill -0 "$program_pid" 2>/dev/null || { echo "window test: the game ended before the player read why"; cat "$work/run/game.log"; exit 1; }
# The box with the reason and its button, at the middle of the screen.
shot 01_reason --box 310 315 400 60
click 510 425   # OK
for _ in $(seq 300); do
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$program_pid" 2>/dev/null; then
  echo "window test: the game did not end after OK"; exit 1
fi
set +e
wait "$program_pid"
rc=$?
set -e
program_pid=
[ $rc -eq 1 ] || { echo "window test: exit status $rc, not 1"; cat "$work/run/game.log"; exit 1; }
grep -q "Segmentation\|AddressSanitizer" "$work/run/game.log" && { cat "$work/run/game.log"; exit 1; }
save="$home/data/Orvane Entertainment/Tidemark 2/Save"
if ls "$save" 2>/dev/null | grep -q "_crash_"; then
  echo "window test: a crash save of the half-made game was written"; ls -la "$save"; exit 1
fi
grep -qx "VELLIB Exit done." "$log" || { echo "window test: the module exits did not run"; exit 1; }
echo "window test: screenshots in $work, exit status 1, no crash save"
