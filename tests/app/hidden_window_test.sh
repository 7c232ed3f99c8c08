#!/usr/bin/env bash
# The start menu in the game's real window on a virtual X display, its sound recorded through
# SDL's disk audio driver, hidden (unmapped, as a window manager's minimising does) and shown
# again, twice. While hidden the menu's music is silent; once the window shows again its picture comes
# back (the board with its signs) and so does the music, and the keyboard's focus without a click.
#   hidden_window_test.sh <Tidemark2> <data folder> <work folder>
# Exit 77 (skipped) only when Xvfb, xwd or xdotool is not installed.
set -euo pipefail
exe=$1 data=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/xvfb.sh"
audio_driver=disk
audio_file=$work/sound.raw
start_game "$exe" "$data" "$work"
wait_for_page 1
sleep 3   # the board stands, the music plays
shot() { wait_for_board "$@"; }  # name, then the checks of check_menu_shot.py
shot 00_before 35 97 159
id=$(window)
recorded() { stat -c %s "$audio_file"; }
# The recording grows in real time: two seconds of it, less their first quarter second, are judged.
stretch() {
  local from to
  from=$(recorded)
  sleep 2
  to=$(recorded)
  python3 "$here/check_silence.py" "$audio_file" $((from + 44100)) "$to" "$1"
}
# Twice: the window comes back each time (a window manager's minimising unmaps it the same way;
# the virtual display has none).
for round in 1 2; do
  DISPLAY=$display xdotool windowunmap --sync "$id"
  sleep 1
  echo "window test: the window hidden ($round)"
  stretch --silent
  DISPLAY=$display xdotool windowmap --sync "$id"
  sleep 2
  echo "window test: the window shown again ($round)"
  # The picture again: the board with its signs, not an empty window.
  shot "0${round}_shown_again" 35 97 159
  stretch --sounding
done
# The keyboard comes back with the window, unasked: the window focused as a click focuses it,
# moved off a corner of the screen and the mouse left on the bare screen there, hidden and shown
# again; without focusing it again, Print Screen still reaches the game.
DISPLAY=$display xdotool windowfocus --sync "$id" windowmove --sync "$id" 100 100 mousemove 20 20
DISPLAY=$display xdotool windowunmap --sync "$id"
DISPLAY=$display xdotool windowmap --sync "$id"
shots="$home/data/Orvane Entertainment/Tidemark 2/Screenshots"
for _ in $(seq 50); do
  [ "$(DISPLAY=$display xdotool getwindowfocus)" = "$id" ] && break
  sleep 0.1
done
[ "$(DISPLAY=$display xdotool getwindowfocus)" = "$id" ] || { echo "window test: the window shown again has no keyboard focus"; exit 1; }
DISPLAY=$display xdotool key Print
for _ in $(seq 50); do
  ls "$shots"/screen_dump_*.png >/dev/null 2>&1 && break
  sleep 0.1
done
ls "$shots"/screen_dump_*.png >/dev/null 2>&1 || { echo "window test: a key after showing the window again went nowhere"; exit 1; }
DISPLAY=$display xdotool windowmove --sync "$id" 0 0
# The menu still answers: the sign of the first row takes a click.
sign 35
close_game_window "$work"
echo "window test: screenshots and recording in $work, exit status 0"
