#!/usr/bin/env bash
# A new game in the game's real window on a virtual X display: in the town where the player's
# convoy lies the pub key ("p") opens the pub on its card game, where the player stakes the first
# step with the mouse, lets the pirate declare, and plays a legal card with the mouse in every
# trick until the game ends; the purse then differs from before the stake by the stake, won or
# lost. A screenshot at the stake, in play and at the end is checked.
#   cards_window_test.sh <Tidemark2> <data folder> <work folder>
# Exit 77 (skipped) only when Xvfb, xwd or xdotool is not installed.
set -euo pipefail
exe=$1 data=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
support=$here/../../../support
. "$support/xvfb.sh"
start_game "$exe" "$data" "$work"

shot() { check_shot "$here/check_cards_shot.py" "$@"; }  # name, step, page x y

new_game_on_sea_map
enter_convoys_town || { echo "window test: no town shows the player's convoy"; exit 1; }
key_until_log "GameMenu: \(pub of town $hkey opened\|town $hkey has no pub\)" 0 p
grep -q "GameMenu: pub of town $hkey opened" "$log" || { echo "window test: town $hkey has no pub"; exit 1; }
wait_for_lines "GameMenu: card game page at" 1
read -r px py <<<"$(grep "GameMenu: card game page at" "$log" | tail -n1 | sed 's/^.*page at //' | awk '{ print $1, $2 }')"
state_line() { grep "CardGame: state" "$log" | tail -n1; }
state_of() { state_line | sed 's/^.*CardGame: state \([0-9]*\) shown.*$/\1/'; }
wait_for_lines "CardGame: state 2 shown" 1
read -r cx cy <<<"$(state_line | sed 's/^.*continue \([0-9]*\) \([0-9]*\),.*$/\1 \2/')"
purse_before=$(state_line | sed 's/^.*purse //')
sleep 2
shot 01_stake stake "$px" "$py"
# The first step of the stake: one unit (1000 gold at the start).
click_until_log "CardGame: stake 1000," 2 $((px + cx)) $((py + cy))
stake=1000
played_states=0
for _ in $(seq 40); do
  state=$(state_of)
  case $state in
  10 | 11) break ;;
  5) click_until_log "CardGame: the player bids" 1 $((px + cx)) $((py + cy)) ;;
  6 | 7 | 8)
    # The first card the player may choose now, then continue.
    read -r kx ky <<<"$(state_line | sed 's/^.*, cards //' | awk '{ print $1, $2 }')"
    [ -n "${ky:-}" ] || { echo "window test: no card to choose in state $state: $(state_line)"; exit 1; }
    if [ "$played_states" -eq 0 ] && [ "$state" != 6 ]; then
      shot 02_in_play play "$px" "$py"
    fi
    played_states=$((played_states + 1))
    click_until_log "CardGame: card [0-9]* \(played\|names the trump\)" 1 $((px + kx)) $((py + ky))
    click_until_log "CardGame: state" 1 $((px + cx)) $((py + cy))
    ;;
  *) click_until_log "CardGame: state" 1 $((px + cx)) $((py + cy)) ;;
  esac
done
state=$(state_of)
[ "$state" = 10 ] || [ "$state" = 11 ] || { echo "window test: the game did not end: $(state_line)"; exit 1; }
purse_after=$(state_line | sed 's/^.*purse //')
sleep 1
shot 03_end end "$px" "$py"
if [ "$state" = 10 ]; then expected=$((purse_before + stake)); else expected=$((purse_before - stake)); fi
[ "$purse_after" = "$expected" ] ||
  { echo "window test: the purse went from $purse_before to $purse_after in state $state, expected $expected"; exit 1; }
grep "CardGame: game over" "$log" | tail -n1
key_once_until_log "GameMenu: room 5 closed" 2 Escape
close_game_window "$work"
echo "cards window test: passed (state $state, purse $purse_before -> $purse_after)"
