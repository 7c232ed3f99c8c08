#!/usr/bin/env bash
# Installs what is missing, builds the release build with the demo data set and starts the game
# on it. Arguments are passed to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release
cd build/release/gamedata
exec ../bin/Tidemark2 "$@"
