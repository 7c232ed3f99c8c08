#!/usr/bin/env bash
# The demo's trade in a real window on a virtual X display: a new game's home town and the
# player's convoy in the trade window. A click on the buy arrow of the demo's good buys it (the
# gold above the window goes down), key S sails the convoy to the nearest town through the
# world's own voyage, and a click on the sell arrow there sells the goods (the gold goes up).
# Screenshots of the window must show the framebuffer the program drew.
#   trade_window_test.sh <veldemo> <gamedata> <work folder>
# Exit 77 (skipped) only when Xvfb is not installed.
set -euo pipefail
demo=$1
gamedata=$2
work=$3
here=$(cd "$(dirname "$0")" && pwd)

. "$here/../../support/xvfb.sh"
. "$here/start_demo.sh"
open_display "$work"
start_demo "$demo" "$work" --scene trade --data "$gamedata" --frames 20
log=$work/demo.log
# The newest value the demo reported for a key of its trading line, or of its gold line.
trading() { sed -n "s/^veldemo: trading in town .*$1 \([0-9]*\) \([0-9]*\).*/\1 \2/p" "$log" | tail -n 1; }
holds() { sed -n "s/^veldemo: trading in .*$1 holds \([0-9]*\).*/\1/p" "$log" | tail -n 1; }
gold() { sed -n 's/^veldemo: gold \(-\?[0-9]*\)$/\1/p' "$log" | tail -n 1; }
wait_gold() {
  local old=$1 what=$2
  for _ in $(seq 60); do
    [ "$(gold)" != "$old" ] && return 0
    sleep 0.25
  done
  echo "window test: the gold did not change ($what)"; cat "$log"; exit 1
}
grep -q "^veldemo: trading in town" "$log" || { echo "window test: the trade did not start"; cat "$log"; exit 1; }
take_dump "$work/framebuffer.ppm" "$log" "the home town"
cp "$work/framebuffer.ppm" "$work/home.ppm"
python3 "$here/check_trade_page.py" "$work/home.ppm" window
gold0=$(gold)
read -r bx by < <(trading "buy at")
[ "$(holds convoy)" = 0 ] || { echo "window test: the convoy carries the good already"; cat "$log"; exit 1; }

# Buy: units of 10, one click.
DISPLAY=$display xdotool search --sync --name "VelLib demo" windowfocus --sync mousemove --window %1 "$bx" "$by"
sleep 0.3
DISPLAY=$display xdotool click 1
wait_gold "$gold0" "buying"
gold1=$(gold)
[ "$gold1" -lt "$gold0" ] || { echo "window test: buying did not cost ($gold0 -> $gold1)"; exit 1; }
sleep 0.3
take_dump "$work/framebuffer.ppm" "$log" "after buying"
cp "$work/framebuffer.ppm" "$work/bought.ppm"
python3 "$here/check_trade_page.py" "$work/bought.ppm" window --changed-from "$work/home.ppm" 300,0,500,28

# Sail on.
DISPLAY=$display xdotool key s
wait_for_log "veldemo: arrived after" "the convoy did not arrive in another town"
sleep 0.5
town1=$(sed -n 's/^veldemo: trading in town \([0-9]*\),.*/\1/p' "$log" | tail -n 1)
town0=$(sed -n 's/^veldemo: trading in town \([0-9]*\),.*/\1/p' "$log" | head -n 1)
[ "$town0" != "$town1" ] || { echo "window test: still in the same town"; cat "$log"; exit 1; }
[ "$(holds convoy)" = 10 ] || { echo "window test: the convoy does not carry the ten barrels"; cat "$log"; exit 1; }
take_dump "$work/framebuffer.ppm" "$log" "in the other town"
cp "$work/framebuffer.ppm" "$work/arrived.ppm"
python3 "$here/check_trade_page.py" "$work/arrived.ppm" window

# Sell: the left arrow of the same row.
read -r sx sy < <(trading "sell at")
DISPLAY=$display xdotool mousemove --window "$(DISPLAY=$display xdotool search --name 'VelLib demo' | head -n 1)" "$sx" "$sy"
sleep 0.3
DISPLAY=$display xdotool click 1
wait_gold "$gold1" "selling"
gold2=$(gold)
[ "$gold2" -gt "$gold1" ] || { echo "window test: selling did not pay ($gold1 -> $gold2)"; exit 1; }
echo "gold: $gold0 -> $gold1 (bought) -> $gold2 (sold)"
sleep 0.3
take_dump "$work/framebuffer.ppm" "$log" "after selling"
python3 "$here/check_trade_page.py" "$work/framebuffer.ppm" window --changed-from "$work/arrived.ppm" 300,0,500,28
finish_demo "$work"
python3 "$here/compare_screenshot.py" "$work/screenshot.xwd" "$work/framebuffer.ppm" "$work/screenshot.png"
