#!/usr/bin/env bash
# A running game in the real window, ended from outside: the window's close button (as a window
# manager sends it) takes the autosave that leaving the game takes, then the program ends with 0.
# Started again, the Load page lists that autosave and it loads into the running game; a SIGTERM
# there (a logout) autosaves the same way and ends with 0. The load page and the resumed game are
# checked on their screenshots.
#   close_autosave_window_test.sh <Tidemark2> <data folder> <work folder>
# Exit 77 (skipped) only when Xvfb, xwd or xdotool is not installed.
set -euo pipefail
exe=$1 data=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
support=$here/../support
. "$support/xvfb.sh"
start_game "$exe" "$data" "$work"
shot() { wait_for_board "$@"; }
saves="$home/data/Orvane Entertainment/Tidemark 2/Save"

# The program's end, awaited (a sanitized build saves slowly on a busy machine): exit 0.
wait_for_end() {
  for _ in $(seq 1200); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$program_pid" 2>/dev/null && { echo "window test: the game did not end"; exit 1; }
  set +e
  wait "$program_pid"
  local rc=$?
  set -e
  program_pid=
  [ $rc -eq 0 ] || { echo "window test: exit status $rc"; cat "$log" "$work/game.log"; exit 1; }
}

new_game_on_sea_map
[ -z "$(ls "$saves"/*.tm2 2>/dev/null)" ] || { ls -la "$saves"; echo "window test: a savegame before the close"; exit 1; }

# The close button of the window in the running game: the autosave, then the end.
DISPLAY=$display python3 "$here/close_window.py" "$(window)"
wait_for_lines "Shutdown: the window was closed in a running game: autosaved" 0
wait_for_end
autosave=$(ls "$saves"/*.tm2)
[ "$(echo "$autosave" | wc -l)" -eq 1 ] && [ -s "$autosave" ] || { ls -la "$saves"; echo "window test: no one autosave"; exit 1; }
# The next run's log starts empty: the lines of this one are kept apart.
mv "$log" "$work/first.log"

# Started again on the same folders: the Load page shows the autosave's row, which loads.
(cd "$data" && DISPLAY=$display ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy SDL_DISKAUDIOFILE=/dev/null \
  HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config XDG_STATE_HOME=$home/state \
  XDG_RUNTIME_DIR=$home/run exec "$exe" /novideo >"$work/game2.log" 2>&1) &
program_pid=$!
wait_for_lines "Game started..." 0
wait_for_page 1
DISPLAY=$display xdotool search --sync --name "Tidemark 2" >/dev/null
sign 159   # Load game
wait_for_page 3
# The autosave's row: its name, date and time.
shot 01_load_page 35 97 159 --empty 230 --box 55 172 470 26
click 200 185   # the autosave's row
shot 02_savegame_chosen 35 97 159 --box 620 275 360 270
sign 35    # Load game
wait_for_lines "state MainGame" 3
grep -q "not loaded" "$log" && { cat "$log"; echo "window test: the autosave was refused"; exit 1; }
shot 03_resumed_game --any

# A SIGTERM in the loaded game: the autosave as on a close (into the next slot, or the same one
# again in this new process), then the end with 0.
for f in "$saves"/*.tm2; do touch -d '2000-01-01' "$f"; done
: >"$work/before_term"
touch -d '2000-01-02' "$work/before_term"
kill -TERM "$program_pid"
wait_for_lines "Shutdown: the program was asked to end in a running game: autosaved" 0
wait_for_end
[ -n "$(find "$saves" -name '*.tm2' -newer "$work/before_term")" ] || { ls -la "$saves"; echo "window test: no autosave on SIGTERM"; exit 1; }
echo "window test: screenshots in $work, exit status 0"
