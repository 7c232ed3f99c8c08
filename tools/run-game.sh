#!/usr/bin/env bash
# Installs what is missing, builds the game, its demo data set and the library's demo program
# veldemo (release build; only these) and starts the game on it. Arguments are passed to the
# game (see README.md).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target Tidemark2 demo_data veldemo
state=${XDG_STATE_HOME:-$HOME/.local/state}
data=${XDG_DATA_HOME:-$HOME/.local/share}
echo "Tidemark2: the log is $state/Tidemark2/Tidemark2.log"
echo "Tidemark2: savegames and options.dat are in \"$data/Orvane Entertainment/Tidemark 2/Save/\""
echo "Tidemark2: close the window to quit; build/release/bin/veldemo shows the 2D library's widgets"
# Sound through SDL2_mixer unless asked otherwise (TM2_AUDIO=off records only).
export TM2_AUDIO=${TM2_AUDIO:-sdl}
cd build/release/gamedata
exec ../bin/Tidemark2 "$@"
