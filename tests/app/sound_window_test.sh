#!/usr/bin/env bash
# The start menu in the game's real window on a virtual X display, its sound recorded through
# SDL's disk audio driver: the log names the device, the menu's music plays (samples not zero)
# and a click on the "New game" sign adds the sign's wooden click to the recording.
#   sound_window_test.sh <Tidemark2> <data folder> <work folder>
# Exit 77 (skipped) only when Xvfb, xwd or xdotool is not installed.
set -euo pipefail
exe=$1 data=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/xvfb.sh"
audio_driver=disk
audio_file=$work/sound.raw
start_game "$exe" "$data" "$work"
mkdir -p "$work"
wait_for_log "Menu: page 1 built" "no start page"
grep -q "Sound: driver 'disk'" "$log" || { echo "sound test: the log names no disk device"; grep "Sound" "$log"; exit 1; }
sleep 4          # the board has dropped, the music plays
window=$(DISPLAY=$display xdotool search --sync --name "Tidemark 2" | head -n1)
DISPLAY=$display xdotool windowfocus --sync "$window" mousemove --window "$window" 880 35
sleep 0.5
click_at=$(stat -c %s "$audio_file")
DISPLAY=$display xdotool click 1   # New game: the sign's click
sleep 2
close_game_window "$work"
python3 "$here/check_recorded_sound.py" "$audio_file" "$click_at" "$data/sfx/interface/wood.wav"
echo "sound test: recording in $audio_file"
