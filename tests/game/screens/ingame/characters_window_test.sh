#!/usr/bin/env bash
# A new game in the game's real window on a virtual X display: in the town where the player's
# convoy lies a click on a citizen plays his call and shows his remark in a bubble over him; the
# pub key ("p") opens the pub, where the captain for hire's tab shows his page with his own panel
# (his name, wage and skills) over the convoy he would command. A screenshot at each step is
# checked.
#   characters_window_test.sh <Tidemark2> <data folder> <work folder>
# Exit 77 (skipped) only when Xvfb, xwd or xdotool is not installed.
set -euo pipefail
exe=$1 data=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
support=$here/../../../support
. "$support/xvfb.sh"
start_game "$exe" "$data" "$work"

. "$here/characters.sh"

new_game_on_sea_map
enter_convoys_town || { echo "window test: no town shows the player's convoy"; exit 1; }
# A citizen: clicked at once where the view said last that he stands (he walks on). The view
# answers each click: he speaks, or it found no citizen there; then the next click goes where the
# newest of the view's lines puts him, once the view has drawn on for a double click's time
# (40 frames, four of its lines): a second press there before it would count as a double click.
answers="TownView: \(a citizen of kind .* speaks\|no citizen at \)"
seen_at() { grep "TownMode: inhabitant at" "$log" | tail -n1 | sed 's/.*inhabitant at //'; }
wait_for_lines "TownMode: inhabitant at" 0
w=$(window)
DISPLAY=$display xdotool search --name "Tidemark 2" windowfocus --sync >/dev/null
spoke=0
for _ in $(seq 150); do
  seen=$(lines "TownMode: inhabitant at")
  for _ in $(seq 15000); do
    [ "$(lines "TownMode: inhabitant at")" -ge $((seen + 4)) ] && break
    kill -0 "$program_pid" 2>/dev/null || { echo "window test: the game ended"; exit 1; }
    sleep 0.02
  done
  read -r cx cy <<<"$(seen_at)"
  before=$(lines "$answers")
  DISPLAY=$display xdotool mousemove --window "$w" "$cx" "$cy" click 1
  for _ in $(seq 500); do
    [ "$(lines "$answers")" -gt "$before" ] && break
    sleep 0.02
  done
  answer=$(grep "$answers" "$log" | tail -n1)
  echo "window test: clicked at $cx $cy: ${answer#*TownView: }"
  if grep -q "speaks" <<<"$answer" && [ "$(lines "$answers")" -gt "$before" ]; then
    spoke=1
    break
  fi
done
[ "$spoke" = 1 ] || { echo "window test: no citizen answered a click"; exit 1; }
grep "TownView: a citizen of kind .* speaks" "$log" | tail -n1 | grep -Eq "sound row (92|93)" ||
  { echo "window test: the citizen's call is not played"; exit 1; }
wait_for_lines "TownMode: an inhabitant speaks" 1
shot 01_citizen bubble "$cx" "$cy"
# The pub: each character's tab until the captain for hire's page (kind 12) shows.
key_until_log "GameMenu: \(pub of town $hkey opened\|town $hkey has no pub\)" 0 p
grep -q "GameMenu: pub of town $hkey opened" "$log" || { echo "window test: town $hkey has no pub"; exit 1; }
sleep 2
character_page_with 1 12 "captain panel" || { echo "window test: the pub has no captain for hire"; exit 1; }
read -r px py pw ph <<<"$(rect "$page" "captain panel")"
sleep 1
shot 02_captain text "$px" "$py" "$pw" "$ph"
key_once_until_log "GameMenu: room 5 closed" 2 Escape
close_game_window "$work"
echo "characters window test: passed"
