#!/usr/bin/env bash
# An automatic trade route made in the game's real window on a virtual X display, with the mouse
# as a person would. A new game's captains lack the experience automatic trade needs: the game
# played is one that worldrun began and saved with the player's captains' navigation raised to 4,
# loaded from the start menu's load page. The player selects his convoy, opens the control
# interface's automatic trade tab and its route map, clicks two towns there (each a stop that
# trades every good automatically, the route drawn between them), closes the map, sees the two
# stops in the editor's console, adds a third on the map, drags it to the top of the console and
# then out of it onto the sea, which removes it, opens and closes the captain's page with the route's goods,
# chooses each stop there and leaves one good alone traded at both (all goods moved down with the
# arrow, the good dragged back up); at the home stop another good is traded by the player's own
# order, its amounts (loading and unloading) and price typed into the own orders' panel; he
# switches the route on and closes the editor with Escape; the small chart draws the route. In the
# route files window the route is saved under a typed name; a damaged route file put beside it is
# refused with a message, and the stored route is loaded back. The convoy then sails the route by
# itself (the clock run fast with Space held) and trades at its stops; the game is quit from the
# in-game menu, which saves, and the save (read by savedump) holds the route of the two towns,
# running, with its market trades and the own order's amounts and price, and gold that is not the
# start's. A screenshot of each step is checked.
#   autotrade_window_test.sh <Tidemark2> <data folder> <work folder> <savedump> <worldrun>
# Exit 77 (skipped) only when Xvfb, xwd or xdotool is not installed.
set -euo pipefail
exe=$1 data=$2 work=$3 savedump=$4 worldrun=$5
here=$(cd "$(dirname "$0")" && pwd)
support=$here/../../../support
. "$support/xvfb.sh"
start_game "$exe" "$data" "$work"

shot() { check_shot "$here/check_autotrade_shot.py" "$1" "${@:2}"; }  # name, step

saves="$home/data/Orvane Entertainment/Tidemark 2/Save"
mkdir -p "$saves"
"$worldrun" --data "$data" --years 0 --navigation 4 --save "$saves/route.tm2" >"$work/worldrun.txt" 2>&1 ||
  { cat "$work/worldrun.txt"; exit 1; }
wait_for_page 1
DISPLAY=$display xdotool search --sync --name "Tidemark 2" >/dev/null
sign 159   # Load game
wait_for_page 3
click 200 185   # the game's row
sign 35    # Load game
wait_for_lines "state MainGame" 3
answer_start_questions
leave_town
wait_for_lines "GameMenu: interface bar shown" 1
DISPLAY=$display xdotool mousemove --window "$(window)" 512 300
sleep 1
wait_for_lines "MainGame: the town's convoys at" 1
read -r cx cy <<<"$(grep "MainGame: the town's convoys at" "$log" | tail -n1 | sed 's/.*convoys at //')"
click_until_log "ControlInterface: convoy [0-9]* head 0 tab 11" 2 "$cx" "$cy"
convoy=$(grep "ControlInterface: convoy [0-9]* head 0 tab 11" "$log" | tail -n1 | sed 's/.*convoy \([0-9]*\) head.*/\1/')
seen_at() { grep "SeaMap: convoy $convoy at .* window " "$log" | tail -n1 | sed 's/.* window \([-0-9]* [-0-9]*\).*/\1/'; }
before_tab=$(seen_at)
click_until_log "ControlInterface: tab 99" 2 21 726   # the automatic trade tab
sleep 1
shot 01_tab tab
# The mouse resting on the tab's button in the bar's corner leaves the sea map where it was: the
# convoy, with no stops yet, still stands in its place in the window.
sleep 2
echo "autotrade test: the convoy in the window at $before_tab before the tab, at $(seen_at) after it"
[ "$(seen_at)" = "$before_tab" ] || { echo "autotrade test: the sea map scrolled away as the tab opened"; exit 1; }
# The convoy's home town, where the new game's convoy lies.
home_town=$(grep "SeaMap: convoy $convoy at .* in town " "$log" | tail -n1 | sed 's/.* in town \([0-9]*\).*/\1/')
start=$(grep "TopMenuBar: gold " "$log" | tail -n1 | sed 's/.*TopMenuBar: gold \([-0-9]*\).*/\1/')
echo "autotrade test: convoy $convoy in town $home_town, gold $start"

# The route map: the panel's map button opens the editor on its map alone.
click_until_log "AutoTrade: map open" 2 596 667
sleep 1
shot 02_map map
# The map's towns ("AutoTradeMap: town KEY at X Y, sea SX SY": the button's middle in the window
# and the town's place at sea) that take a click (the political map says which do not): the home
# town first, then the clickable town nearest to it.
noclick=" $( (grep "PoliticalMap: town [0-9]* nation .*, no click" "$log" || true) | awk '{ print $3 }' | sort -u | tr '\n' ' ') "
towns() {
  grep "AutoTradeMap: town [0-9]* at " "$log" | awk '{ print $3, $5, $6, $8, $9 }' | tr -d ',' | sort -u |
    while read -r k x y sx sy; do case "$noclick" in *" $k "*) ;; *) echo "$k $x $y $sx $sy" ;; esac; done
}
read -r hx hy hsx hsy <<<"$(towns | awk -v k="$home_town" '$1 == k { print $2, $3, $4, $5 }')"
[ -n "$hx" ] || { echo "autotrade test: the home town is not on the map"; towns; exit 1; }
read -r other ox oy osx osy <<<"$(towns | awk -v k="$home_town" -v hx="$hx" -v hy="$hy" \
  '$1 != k { d = ($2 - hx) ^ 2 + ($3 - hy) ^ 2; if (best == "" || d < best) { best = d; line = $1 " " $2 " " $3 " " $4 " " $5 } } END { print line }')"
echo "autotrade test: stops $home_town at $hx $hy and $other at $ox $oy"
click_until_log "AutoTrade: stop 100 town $home_town added" 2 "$hx" "$hy"
click_until_log "AutoTrade: stop 101 town $other added" 2 "$ox" "$oy"
wait_for_lines "AutoTradeMap: route of 2 towns, 2 lines" 1
read -r l1x l1y l2x l2y <<<"$(grep "AutoTradeMap: route of 2 towns, 2 lines" "$log" | tail -n1 | sed 's/.*lines, at //')"
DISPLAY=$display xdotool mousemove --window "$(window)" 700 600
sleep 1
shot 03_route route "$l1x" "$l1y" "$l2x" "$l2y"
# The towns on the interface bar's small chart (300 x 240 for the sea at 5 53).
hcx=$((hsx * 300 / 4864)) hcy=$((hsy * 240 / 3840)) ocx=$((osx * 300 / 4864)) ocy=$((osy * 240 / 3840))
# The map's close button in its top right corner: the editor, open on the map alone, goes with it.
click_until_log "AutoTradePanel: editor closed" 2 995 69
# The edit button: the console with the two stops.
click_until_log "AutoTradePanel: console open" 2 400 667
sleep 1
shot 04_console console
# The console's stops dragged with the mouse: a third town added on the map that the console's
# map button opens; its stop dragged to the top of the console (the drag line marks the gap above
# the first stop while it is held) is moved there, and dragged out of the console onto the sea it
# is removed from the route.
click_until_log "AutoTrade: map open" 2 156 68
read -r third tx ty <<<"$(towns | awk -v a="$home_town" -v b="$other" -v hx="$hx" -v hy="$hy" \
  '$1 != a && $1 != b { d = ($2 - hx) ^ 2 + ($3 - hy) ^ 2; if (best == "" || d < best) { best = d; line = $1 " " $2 " " $3 } } END { print line }')"
echo "autotrade test: third stop $third at $tx $ty"
click_until_log "AutoTrade: stop 102 town $third added" 2 "$tx" "$ty"
click_until_log "AutoTrade: map closed" 2 995 69
sleep 1
shot 04_three three
press_drag() {  # from x y, through x y, to x y: the left button held until drop_stop
  DISPLAY=$display xdotool mousemove --window "$(window)" "$1" "$2" sleep 0.5 mousedown 1 sleep 0.3 \
    mousemove --window "$(window)" "$1" $(($2 - 6)) sleep 0.3 mousemove --window "$(window)" "$3" "$4" sleep 0.3 \
    mousemove --window "$(window)" "$5" "$6" sleep 0.3 mousemove --window "$(window)" "$5" $(($6 + 1))
}
drop_stop() { DISPLAY=$display xdotool mouseup 1; sleep 1; }
press_drag 112 166 112 130 112 100
wait_for_lines "AutoTradeConsole: drag slot -1" 1
shot 04_dragging dragging
drop_stop
wait_for_lines "AutoTrade: stop 102 moved after -1, stops 102 100 101" 1
DISPLAY=$display xdotool mousemove --window "$(window)" 700 600
sleep 1
shot 04_moved moved
drag_out() {
  press_drag 112 106 300 200 600 420
  drop_stop
}
until_log "AutoTrade: stop 102 removed, 2 stops" 2 drag_out
grep -q "AutoTradeConsole: stop 102 dropped outside" "$log" || { echo "autotrade test: the stop was not dropped outside"; exit 1; }
DISPLAY=$display xdotool mousemove --window "$(window)" 700 600
sleep 1
shot 04_removed removed
# The console's goods button opens the captain's page with the goods of the whole route, and
# closes it again.
click_until_log "AutoTrade: captain page open" 2 52 68
DISPLAY=$display xdotool mousemove --window "$(window)" 700 600
sleep 1
shot 04_captain captain
click_until_log "AutoTrade: captain page closed" 2 52 68
# The stops' goods: at each stop one good alone is traded, the first the home town makes and the
# other town does not. A stop's button in the console shows its goods; the lower arrow of the
# goods traded automatically moves them all to the goods not traded, and the good is dragged back
# up with the mouse.
chosen() { grep "AutoTrade: stop $1 chosen" "$log" | tail -n1; }
click_until_log "AutoTrade: stop 101 chosen" 2 112 136
made_other=" $(chosen 101 | sed 's/.*, made//') "
click_until_log "AutoTrade: stop 100 chosen" 2 112 106
made_home=$(chosen 100 | sed 's/.*, made//')
read -r gx gy <<<"$(chosen 100 | sed 's/.*goods at \([-0-9]*\) \([-0-9]*\),.*/\1 \2/')"
good=""
for g in $made_home; do
  case "$made_other" in *" $g "*) ;; *) good=$g; break ;; esac
done
[ -n "$good" ] || good=$(echo "$made_home 0" | awk '{ print $1 }')
echo "autotrade test: goods at $gx $gy; home makes$made_home, the other$made_other; good $good traded"
# A good's button in the goods not traded, and a point in the goods traded automatically.
gbx=$((gx + 30 + 4 + 31 * (good % 10) + 15)) gby=$((gy + 138 + 4 + 25 * (good / 10) + 12))
drag_good() {
  DISPLAY=$display xdotool mousemove --window "$(window)" "$gbx" "$gby" sleep 0.5 mousedown 1 sleep 0.3 \
    mousemove --window "$(window)" $((gbx + 10)) $((gby - 20)) sleep 0.3 \
    mousemove --window "$(window)" $((gx + 60)) $((gy + 50)) sleep 0.3 \
    mousemove --window "$(window)" $((gx + 50)) $((gy + 44)) sleep 0.5 mouseup 1
  sleep 1
}
for stop in 100 101; do
  [ "$stop" = 100 ] || click_until_log "AutoTrade: stop 101 chosen" 2 112 136
  sleep 1
  click_until_log "AutoTradeGoods: stop $stop move 1: 0 automatic" 2 $((gx + 213)) $((gy + 102))
  until_log "AutoTradeGoods: stop $stop good $good moved: 1 automatic" 3 drag_good
done
DISPLAY=$display xdotool mousemove --window "$(window)" 700 600
sleep 1
shot 04_goods goods "$gx" "$gy"
# The player's own order at the home stop: the goods traded by own orders shown under the others,
# the first good not traded there dragged into them; its line in the own orders' panel is put on
# the town's market (when the town's trading office had it) and gets an amount and a price typed,
# each box ended with Enter.
click_until_log "AutoTrade: stop 100 chosen" 2 112 106
sleep 1
click_until_log "AutoTradeGoods: own orders shown" 2 $((gx + 258 + 56)) $((gy + 200 + 6 + 14))
mgood=0
[ "$good" != 0 ] || mgood=1
drag_own() {
  DISPLAY=$display xdotool mousemove --window "$(window)" $((gx + 30 + 4 + 15)) $((gy + 138 + 4 + 12)) sleep 0.5 \
    mousedown 1 sleep 0.3 mousemove --window "$(window)" $((gx + 55)) $((gy + 170)) sleep 0.3 \
    mousemove --window "$(window)" $((gx + 60)) $((gy + 265)) sleep 0.3 \
    mousemove --window "$(window)" $((gx + 50)) $((gy + 270)) sleep 0.5 mouseup 1
  sleep 1
}
until_log "AutoTradeGoods: stop 100 good $mgood moved: .* 1 own orders" 3 drag_own
wait_for_lines "AutoTradeManual: line good $mgood at " 1
read -r mx my side <<<"$(grep "AutoTradeManual: line good $mgood at " "$log" | tail -n1 | sed 's/.* at \([-0-9]*\) \([-0-9]*\), \(.*\)/\1 \2 \3/')"
echo "autotrade test: own order of good $mgood, its line at $mx $my, $side"
[ "$side" = market ] || click_until_log "AutoTradeManual: good $mgood load market" 2 $((mx + 146)) $((my + 13))
# The amounts' plus button raises the amount by the convoy's step of 20 barrels, from the new
# line's 0 and from a typed amount, and the minus button lowers it again.
stepped() {  # button x, amount expected
  once_until_log "AutoTradeManual: good $mgood load amount [-0-9]* by a step of" 2 click $((mx - 8 + $1)) $((my - 72 + 50))
  local now
  now=$(grep "AutoTradeManual: good $mgood load amount [-0-9]* by a step of" "$log" | tail -n1 | sed 's/.*AutoTradeManual: //')
  echo "autotrade test: $now"
  [ "$now" = "good $mgood load amount $2 by a step of 20" ] ||
    { echo "autotrade test: the amount's button did not step it to $2"; exit 1; }
}
stepped 122 20
type_box() {  # x y text
  click "$1" "$2"
  sleep 0.5
  key End
  for _ in 1 2 3 4 5 6; do key BackSpace; done
  DISPLAY=$display xdotool type --delay 120 "$3"
  key Return
}
until_log "AutoTradeManual: good $mgood load amount 25" 2 type_box $((mx + 73)) $((my + 13)) 25
until_log "AutoTradeManual: good $mgood load price 90" 2 type_box $((mx + 201)) $((my + 13)) 90
stepped 122 45
stepped 20 25
# The unloading side: its own amount, the loading side's kept.
click_until_log "AutoTradeManual: side unload" 2 $((mx - 8 + 63)) $((my - 72 + 19))
until_log "AutoTradeManual: good $mgood unload amount 10" 2 type_box $((mx + 73)) $((my + 13)) 10
click_until_log "AutoTradeManual: side load" 2 $((mx - 8 + 179)) $((my - 72 + 19))
DISPLAY=$display xdotool mousemove --window "$(window)" 700 600
sleep 1
shot 04_manual manual "$mx" "$my"
# The route's switch: on.
click_until_log "AutoTrade: route of convoy $convoy on" 2 323 741
# Escape closes the route editor, the top window while it is open.
key_once_until_log "AutoTradePanel: editor closed" 2 Escape
sleep 1
# The small chart at 5 53 draws the route between the stops.
shot 05_running running $((5 + hcx)) $((53 + hcy)) $((5 + ocx)) $((53 + ocy))

# The route files window: the route saved under a typed name (Enter saves).
click_until_log "AutoTradeSave: mode 0" 2 400 703
DISPLAY=$display xdotool type --delay 120 "Gulf run"
key Return
wait_for_lines "AutoTradeSave: saved Gulf run" 1
sleep 1
shot 06_saved saved
# A damaged route file beside it (cut short), listed too: loading it is refused with the message,
# and the convoy's route stays as it was, running.
routes=$(dirname "$(find "$home" -name 'Gulf run.ahr' | head -n1)")
head -c 200 "$routes/Gulf run.ahr" >"$routes/Broken.ahr"
click_until_log "AutoTradeSave: mode 1" 2 320 179   # the load tab
read -r lx ly ax ay <<<"$(grep "AutoTradeSave: mode 1" "$log" | tail -n1 |
  sed 's/.*list at \([-0-9]*\) \([-0-9]*\), action at \([-0-9]*\) \([-0-9]*\).*/\1 \2 \3 \4/')"
row=$(grep "AutoTradeSave: 2 routes:" "$log" | tail -n1 | sed 's/.*routes: //' | tr ' ' '\n' | grep -v '^run$' |
  awk '$0 == "Broken" { print NR - 1 }')
[ -n "$row" ] || { echo "autotrade test: the damaged file is not listed"; exit 1; }
click $((lx + 100)) $((ly + 13 + 26 * row))
sleep 1
click_until_log "AutoTradeSave: load Broken: 2" 2 "$ax" "$ay"
wait_for_lines "AutoTradeSave: message IDTM_AHS_NAME_LOAD_FAILED" 1
read -r kx ky <<<"$(grep "AutoTradeSave: message IDTM_AHS_NAME_LOAD_FAILED" "$log" | tail -n1 | sed 's/.*OK at //')"
sleep 1
shot 07_refused refused "$kx" "$ky"
click "$kx" "$ky"
sleep 1
# The stored route loaded back: the same two stops; the window closes.
click $((lx + 100)) $((ly + 13 + 26 * (1 - row)))
sleep 1
click_until_log "AutoTradeSave: load Gulf run: 0" 2 "$ax" "$ay"
sleep 1
shot 08_loaded running $((5 + hcx)) $((53 + hcy)) $((5 + ocx)) $((53 + ocy))

# The convoy sails the route by itself: the clock run fast until it has come to the other town
# and back home.
DISPLAY=$display xdotool mousemove --window "$(window)" 512 400
until_log "MainGame: fast forward on" 0 key_down space
wait_answering "SeaMap: convoy $convoy at .* in town $other" 1
wait_answering "SeaMap: convoy $convoy at .* in town $home_town" 1 $(($(lines "SeaMap: convoy $convoy at .* in town $home_town") + 1))
key_up space
sleep 1

# Quit from the in-game menu, which saves; the save holds the route, running, and the gold.
open_in_game_menu
wait_for_page 2
quit_to_start_menu
save=$(ls "$home/data/Orvane Entertainment/Tidemark 2/Save/"*.tm2 | head -n1)
"$savedump" --data "$data" "$save" >"$work/save.txt" || { cat "$work/save.txt"; exit 1; }
cat "$work/save.txt"
saved=$(sed -n 's/^gold: \([-0-9]*\),.*/\1/p' "$work/save.txt")
route=$(grep "^route: convoy $convoy " "$work/save.txt" || true)
echo "autotrade test: gold $start at the start, $saved in the save; $route"
[ -n "$route" ] || { echo "autotrade test: the save holds no route of the convoy"; exit 1; }
echo "$route" | grep -q "stops $home_town $other, active 1," || { echo "autotrade test: not the route made"; exit 1; }
read -r paid received <<<"$(echo "$route" | sed 's/.*paid \([-0-9]*\), received \([-0-9]*\).*/\1 \2/')"
[ $((paid + received)) -gt 0 ] || { echo "autotrade test: the route traded nothing"; exit 1; }
[ "$saved" -ne "$start" ] || { echo "autotrade test: the save's gold is the start's"; exit 1; }
grep -Eq "^route order: convoy $convoy stop 0 good $mgood, unload 10( at [0-9]+| office), load 25 at 90$" "$work/save.txt" ||
  { echo "autotrade test: the save lacks the own order of good $mgood"; exit 1; }
close_game_window "$work"
echo "autotrade window test: passed"
