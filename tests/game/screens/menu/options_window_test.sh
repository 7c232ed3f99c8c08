#!/usr/bin/env bash
# The option pages and the credits in the game's real window on a virtual X display, used with
# the mouse and keys, its sound recorded through SDL's disk audio driver: the sound page's effects
# and music sliders held down to 0 leave the recording silent, also after a restart (the options
# file keeps them), and held up to full make it sound again; the graphics page's arrows lower the
# ship and town detail, which the engine manager takes at once and again after the restart; on the key page "5" is refused as
# invalid and Escape as in use while the options stay open, "Q" is taken, and in the running game
# Q then fast-forwards while Space no longer does; the key rows show the chosen row's look and the
# odd and even rows' looks; the credits roll. Each page is screenshot and checked.
#   options_window_test.sh <Tidemark2> <data folder> <work folder>
# Exit 77 (skipped) only when Xvfb, xwd or xdotool is not installed.
set -euo pipefail
exe=$1 data=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
support=$here/../../../support
. "$support/xvfb.sh"
audio_driver=disk
audio_file=$work/sound.raw

# The picture is taken again until it shows what it must: a page stands in place before the frame
# that shows it all is drawn.
shot() { wait_for_board "$@"; }
window() {
  DISPLAY=$display xdotool search --name "Tidemark 2" | head -n1
}
click() {
  DISPLAY=$display xdotool windowfocus --sync "$(window)" mousemove --window "$(window)" "$1" "$2" sleep 0.3 click 1
}
hold() {  # the mouse held down at a place for a while (a slider's track steps toward it)
  DISPLAY=$display xdotool windowfocus --sync "$(window)" mousemove --window "$(window)" "$1" "$2" sleep 0.3 \
    mousedown 1 sleep 2.5 mouseup 1
}
key() {
  DISPLAY=$display xdotool windowfocus --sync "$(window)" key "$1"
}
recorded() {
  stat -c %s "$audio_file"
}
# The same program again in the same home (the options file of the first run stays).
restart_game() {
  (cd "$data" && DISPLAY=$display ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=disk \
    SDL_DISKAUDIOFILE=$audio_file HOME=$home \
    XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config XDG_STATE_HOME=$home/state \
    XDG_RUNTIME_DIR=$home/run exec "$exe" /novideo >"$work/game2.log" 2>&1) &
  program_pid=$!
}
# The graphics page with its two signs and the texts of the ship, water and town levels.
graphics_shot() {
  shot "$1" 35 97 --empty 159 --box 324 236 170 30 --box 324 336 170 30 --box 324 436 170 30
}
# Two pictures of the graphics page compared at the ship, town and water levels' texts (--same, --differ).
compare_levels() {
  python3 "$here/compare_shots.py" "$work/$1.xwd" "$work/$2.xwd" "$3" 324 236 170 30
  python3 "$here/compare_shots.py" "$work/$1.xwd" "$work/$2.xwd" "$3" 324 436 170 30
  python3 "$here/compare_shots.py" "$work/$1.xwd" "$work/$2.xwd" "$3" 324 336 170 30
}
silence() {
  python3 "$support/../app/check_silence.py" "$audio_file" "$@"
}
# The key page's picture once it differs from the one before in the box given: the page logs the
# key it took before the frame that shows it is drawn.
key_shot() {  # name, the picture before, the box x y w h, then the checks of check_menu_shot.py
  for _ in $(seq 20); do
    shot "$1" "${@:7}" >/dev/null 2>&1 &&
      python3 "$here/compare_shots.py" "$work/$2.xwd" "$work/$1.xwd" --differ "$3" "$4" "$5" "$6" >/dev/null 2>&1 &&
      return 0
    sleep 0.5
  done
  shot "$1" "${@:7}"
  python3 "$here/compare_shots.py" "$work/$2.xwd" "$work/$1.xwd" --differ "$3" "$4" "$5" "$6"
}

# Sliders of the sound page (the page's place 30,150 plus the slider's): effects, music.
SOUNDS_Y=216 MUSIC_Y=276 LEFT_END=286 RIGHT_END=536

start_game "$exe" "$data" "$work"
wait_for_page 1
sign 221   # Options
wait_for_page 7
# The options' four signs and Back.
shot 01_options 35 97 159 221 283 --empty 345
sign 97    # Sound
wait_for_page 8
# Defaults and OK; the volumes' names on the panel.
shot 02_sound_page 35 97 --empty 159 --box 70 200 200 30 --box 70 440 200 30
hold $LEFT_END $SOUNDS_Y
hold $LEFT_END $MUSIC_Y
sleep 1
from=$(recorded)
sign 97    # OK: the sign's wooden click at volume 0
wait_for_page 7 2
silence "$from" "$(recorded)" --silent
sign 35    # Graphics
wait_for_page 9
# Standard and OK; the ship and town levels at high.
graphics_shot 02b_graphics_high
click 300 250   # the ship detail's left arrow
wait_for_lines "VantorraManager: detail water [0-9] ship 1 town 2" 0
click 300 450   # the town detail's
wait_for_lines "VantorraManager: detail water [0-9] ship 1 town 1" 1
# The device offers the water's three levels: its left arrow goes from high to normal.
click 300 350   # the water detail's
wait_for_lines "VantorraManager: detail water 1 ship 1 town 1" 1
graphics_shot 02c_graphics_normal
compare_levels 02b_graphics_high 02c_graphics_normal --differ
sign 97    # OK
wait_for_page 7 3
close_game_window "$work"
grep -q "options.dat could not" "$log" && { echo "window test: the options were not written"; exit 1; }

# The second run hears nothing from the start: the volumes came back from the options file.
rm -f "$audio_file" "$log"
restart_game
wait_for_page 1
from=$(recorded)
sleep 2
silence "$from" "$(recorded)" --silent
# The engine manager took the levels of the options file when the first state was set up.
grep -q "VantorraManager: detail water [0-9] ship 1 town 1" "$log" ||
  { echo "window test: the detail levels did not come back"; grep "VantorraManager" "$log"; exit 1; }
sign 221   # Options
wait_for_page 7
sign 35    # Graphics: the levels as they were left
wait_for_page 9
graphics_shot 02d_graphics_again
compare_levels 02c_graphics_normal 02d_graphics_again --same
sign 97    # OK
wait_for_page 7 2
sign 97    # Sound
wait_for_page 8
shot 03_sound_at_zero 35 97 --empty 159 --box 70 200 200 30
hold $RIGHT_END $SOUNDS_Y
hold $RIGHT_END $MUSIC_Y
sleep 1
from=$(recorded)
sign 97    # OK, heard
wait_for_page 7 3
silence "$from" "$(recorded)" --sounding

sign 221   # Keys
wait_for_page 11
# The first row, fast forward: the line under the rows asks for a key.
click_until_log "Menu: key row 0 waits for a key" 0 150 183
wait_for_board 04a_key_asked 35 97 --empty 159 --box 60 570 480 30
# The rows' looks: the first, chosen, in the selection's, then even, odd, even, odd.
python3 "$here/check_row_looks.py" "$work/04a_key_asked.xwd" 80 172 150 26 SEOEO
key 5
wait_for_lines "Menu: key [0-9]* refused" 0
# The rows and the line under them saying the key cannot be used.
key_shot 04_key_refused 04a_key_asked 50 570 500 40 35 97 --empty 159 --box 60 172 460 24 --box 60 570 480 30
key Escape
wait_for_lines "Menu: key 27 in use" 0
[ "$(grep -c "Menu: page 7 built" "$log")" -eq 3 ] || { echo "window test: Escape left the key page"; exit 1; }
key_shot 05_key_in_use 04_key_refused 50 570 500 40 35 97 --empty 159 --box 60 570 480 30
key q
wait_for_lines "Menu: key row 0 takes key 81" 0
key_shot 06_key_changed 05_key_in_use 380 172 140 24 35 97 --empty 159 --box 60 570 480 30 --box 380 172 120 24
sign 97    # OK
wait_for_page 7 4
sign 283   # Back
wait_for_page 1 2
sign 35    # New game
wait_for_page 6
sign 35    # Set sail
wait_for_lines "state MainGame" 3
# Escape waits while a question of the start stands: they are answered first.
answer_start_questions
# Space, then Q held: the keys come in order, so once Q's fast forward has begun and ended, a
# Space that still fast-forwarded would have begun and ended one before it.
space_then_q() { key space; key_down q; sleep 1; key_up q; }
until_log "MainGame: fast forward off" 0 space_then_q
all_ended() { [ "$(lines "MainGame: fast forward off")" -ge "$(lines "MainGame: fast forward on")" ]; }
wait_until "a fast forward did not end" all_ended
[ "$(lines "MainGame: fast forward on")" -eq 1 ] || { echo "window test: Space still fast-forwards"; exit 1; }
open_in_game_menu
wait_for_page 2
quit_to_start_menu
wait_for_page 1 3
sign 283   # Credits
wait_for_page 13
# Back, and the credits rolling on their panel.
shot 07_credits_a 35 --empty 97
sleep 3
shot 07_credits_b 35 --empty 97
python3 "$here/compare_shots.py" "$work/07_credits_a.xwd" "$work/07_credits_b.xwd" --differ 212 60 560 640
grep -q "Credits: [1-9][0-9]* items" "$log" || { echo "window test: the credits script added nothing"; exit 1; }
close_game_window "$work"
echo "window test: screenshots and recording in $work, exit status 0"
