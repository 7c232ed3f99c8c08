#!/usr/bin/env bash
# The game's first loop in the real window on a virtual X display, played with the mouse and keys
# as a person would: a new game; the player selects his convoy in the home town on the sea map
# and right-clicks that town, which opens the trade screen on the convoy's tab; a click on each
# row's right arrow buys one unit of every good the town sells, and the close button closes the
# window. The convoy sails to another town (a right click on it, the clock run fast with Space
# held); there the trade screen opens again and the left arrows sell what the convoy holds, and
# the town entered by its seal opens its view over its buildings. The game is quit from the in-game menu, which saves: the save (read by savedump) holds the gold the
# trade screen had at its last close, and that gold differs from the start by the trades; the top bar
# rolls its gold to the same money. A screenshot of each step is checked.
#   trade_window_test.sh <Tidemark2> <data folder> <work folder> <savedump>
# Exit 77 (skipped) only when Xvfb, xwd or xdotool is not installed.
set -euo pipefail
exe=$1 data=$2 work=$3 savedump=$4
here=$(cd "$(dirname "$0")" && pwd)
support=$here/../../../support
. "$support/xvfb.sh"
start_game "$exe" "$data" "$work"

map_shot() {
  grab "$1"
  python3 "$here/check_ingame_shot.py" "$work/$1.xwd" "$work/$1.png" "$log" map
}
trade_shot() {  # name, open|closed
  grab "$1"
  python3 "$here/check_trade_shot.py" "$work/$1.xwd" "$work/$1.png" "$tx" "$ty" "$2"
}
towns() {  # the towns wholly in the map's part of the window: "SeaMap: town KEY logo X Y W H anchor X Y W H"
  # The newest line of each town.
  grep "SeaMap: town " "$log" | tail -n 40 | awk '{ last[$3] = $0 } END { for (k in last) print last[k] }' |
    awk '$5 >= 0 && $6 >= 26 && $5 + $7 <= 1024 && $6 + $8 <= 630'
}
# Opens the trade screen of the town by a right click on its logo; sets $tx $ty and $gold.
open_trade() {  # key lx ly lw lh
  click_until_log "GameMenu: trade screen open in town $1 on tab 51" 1 $(($2 + $4 / 2)) $(($3 + $5 / 2)) 3
  read -r tx ty gold <<<"$(grep "GameMenu: trade screen open in town $1 on tab 51" "$log" | tail -n1 |
    sed 's/.* at \([-0-9]*\) \([-0-9]*\), gold \([-0-9]*\).*/\1 \2 \3/')"
}
# The goods rows whose arrow on the side (right|left) takes a click, as the window said last.
arrows() {
  grep "TradeWindow: page 0 arrows " "$log" | tail -n1 | sed "s/.*arrows right\([0-9 ]*\), left\([0-9 ]*\)/\1,\2/" |
    awk -F, -v side="$1" '{ print side == "right" ? $1 : $2 }'
}
# A click on the arrow of each goods row that has one to click (of 19): right buys from the town,
# left sells to it; each click is taken once the window logs that row's arrow.
click_rows() {  # right|left
  local x=$((tx + 490)) row rows
  [ "$1" = left ] && x=$((tx + 310))
  rows=$(arrows "$1")
  echo "trade test: the $1 arrows of rows$rows"
  [ -n "$rows" ] || { echo "trade test: no row has a $1 arrow to click"; exit 1; }
  for row in $rows; do
    click_until_log "TradeWindow: row $row $1 arrow" 0 "$x" $((ty + 91 + 24 * row))
  done
}
close_trade() {
  # The close button, first of the tab buttons.
  click_until_log "GameMenu: trade screen closed" 1 $((tx + 21)) $((ty + 28))
  closed=$(grep "GameMenu: trade screen closed" "$log" | tail -n1 | sed 's/.*gold \([-0-9]*\).*/\1/')
}

new_game_on_sea_map
DISPLAY=$display xdotool mousemove --window "$(window)" 512 400
sleep 2
map_shot 01_sea_map
hometown=$(towns | awk '$12 > 0 { line = $0 } END { print line }')
[ -n "$hometown" ] || { echo "trade test: no town shows the player's convoy count"; towns; exit 1; }
read -r hkey hx hy hw hh ax ay aw ah <<<"$(echo "$hometown" | awk '{ print $3, $5, $6, $7, $8, $10, $11, $12, $13 }')"
click_until_log "GameScreen: convoys of town $hkey pressed" 0 $((ax + aw / 2)) $((ay + ah / 2))
wait_for_lines "SeaMap: convoy .* in town $hkey" 1
convoy=$(grep "SeaMap: convoy .* in town $hkey" "$log" | tail -n1 | awk '{ print $3 }')

# The home town: the trade screen on the convoy's tab, one unit of every good bought.
open_trade "$hkey" "$hx" "$hy" "$hw" "$hh"
start=$gold
trade_shot 02_trade_home open
click_rows right
trade_shot 03_bought open
close_trade
bought=$closed
echo "trade test: gold $start before the purchase, $bought after it"
[ "$bought" -lt "$start" ] || { echo "trade test: the purchase cost nothing"; exit 1; }
sleep 1
trade_shot 04_home_closed closed

# Another town in view, the farthest from home first: a right click on its seal sends the convoy
# there (a seal that another town's marker covers is passed over for the next).
tkey=
while read -r key x y w h; do
  try_click_until_log "GameScreen: convoy $convoy sent to town $key" 2 $((x + w / 2)) $((y + h / 2)) 3 &&
    { tkey=$key lx=$x ly=$y lw=$w lh=$h; break; }
done < <(towns | awk -v k="$hkey" -v hx="$hx" -v hy="$hy" \
  '$3 != k { print ($5 - hx) ^ 2 + ($6 - hy) ^ 2, $3, $5, $6, $7, $8 }' | sort -rn | cut -d' ' -f2-)
[ -n "$tkey" ] || { echo "trade test: no other town in view took the convoy"; towns; exit 1; }
DISPLAY=$display xdotool mousemove --window "$(window)" 512 400
until_log "MainGame: fast forward on" 0 key_down space
wait_answering "SeaMap: convoy $convoy at .* in town $tkey" 1
key_up space
sleep 1
map_shot 05_arrived

# The other town: what the convoy bought is sold there.
open_trade "$tkey" "$lx" "$ly" "$lw" "$lh"
arrived=$gold
trade_shot 06_trade_there open
click_rows left
trade_shot 07_sold open
close_trade
sold=$closed
echo "trade test: gold $arrived on arrival, $sold after the sale"
[ "$sold" -gt "$arrived" ] || { echo "trade test: the sale brought nothing"; exit 1; }
# Its seal clicked, the other town's view opens over its buildings, not on an empty field.
click_until_log "TownMode: town $tkey shown" 3 $((lx + lw / 2)) $((ly + lh / 2))
answer_questions 1
DISPLAY=$display xdotool mousemove --window "$(window)" 512 300
check_still_shot 10 "$here/check_town_shot.py" 08_other_town buildings
# The top bar's gold rolls to the money the trades left (less any pay that fell due since).
shown=
for _ in $(seq 60); do
  shown=$(grep "TopMenuBar: gold " "$log" | tail -n1 | sed 's/.*TopMenuBar: gold \([-0-9]*\).*/\1/')
  [ -n "$shown" ] && [ "$shown" -le "$sold" ] && [ "$shown" -ge $((sold - 2000)) ] && break
  sleep 0.5
done
echo "trade test: the top bar shows gold $shown"
[ -n "$shown" ] && [ "$shown" -le "$sold" ] && [ "$shown" -ge $((sold - 2000)) ] ||
  { echo "trade test: the top bar's gold ${shown:-none} is not the gold after the trades ($sold)"; exit 1; }

# Quit from the in-game menu, which saves; the save holds the gold of the last close.
open_in_game_menu
wait_for_page 2
quit_to_start_menu
save=$(ls "$home/data/Orvane Entertainment/Tidemark 2/Save/"*.tm2 | head -n1)
"$savedump" --data "$data" "$save" >"$work/save.txt" || { cat "$work/save.txt"; exit 1; }
saved=$(sed -n 's/^gold: \([-0-9]*\),.*/\1/p' "$work/save.txt")
echo "trade test: the save holds gold $saved"
[ -n "$saved" ] || { echo "trade test: no gold in the save"; cat "$work/save.txt"; exit 1; }
# The crew's pay may fall due between the sale and the save; the trades are what moved the gold.
[ "$saved" -le "$sold" ] && [ "$saved" -ge $((sold - 2000)) ] ||
  { echo "trade test: the save's gold $saved is not the gold after the trades ($sold)"; exit 1; }
[ "$saved" -ne "$start" ] || { echo "trade test: the save's gold is the start's"; exit 1; }
close_game_window "$work"
echo "trade window test: passed"
