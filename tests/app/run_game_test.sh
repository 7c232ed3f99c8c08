#!/usr/bin/env bash
# Starts the game on the demo data with its own user folders and checks that it exits 0 and has
# written its start line to the log.
set -u
exe=$1 data=$2 home=$3
rm -rf "$home"
mkdir -p "$home"
cd "$data" || exit 1
HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config XDG_STATE_HOME=$home/state \
  XDG_RUNTIME_DIR=$home/run "$exe" </dev/null
rc=$?
if [ $rc -ne 0 ]; then
  echo "Tidemark2 exited with $rc"
  exit 1
fi
log=$home/state/Tidemark2/Tidemark2.log
if ! grep -q "Game started..." "$log"; then
  echo "no start line in $log"
  cat "$log" 2>/dev/null
  exit 1
fi
echo "Tidemark2 started and logged its start"
