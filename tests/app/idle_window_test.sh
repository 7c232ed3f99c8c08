#!/usr/bin/env bash
# The game in a real window on a virtual X display, left alone: its frames are paced to the
# display (the log says to how many a second), the intro runs no faster than that, and the idle
# start menu keeps less than 15 % of one core busy while its picture stands still (the program's
# own CPU time over eight seconds, judged when the rest of the machine is at rest meanwhile;
# bench/idle_menu_bench.cpp measures it on the release build). The harbour behind the menu never
# stands still (its water, fire and gulls move on the menu's clock): its share while it moves is
# measured and told, and two screenshots show it moved; the still picture is the menu's on a test
# clock that has stopped.
#   idle_window_test.sh <Tidemark2> <data folder> <work folder>
# Exit 77 (skipped) only when Xvfb, xwd or xdotool is not installed.
set -euo pipefail
exe=$1 data=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/xvfb.sh"
started=$(date +%s.%N)
start_game "$exe" "$data" "$work" ""
wait_for_log "Frames paced to" "frames are not paced"
rate=$(sed -n 's/.*Frames paced to \([0-9]*\) per second.*/\1/p' "$log" | head -n1)
for _ in $(seq 1200); do
  grep -q "state StartMenu from frame" "$log" 2>/dev/null && break
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.1
done
menu_at=$(date +%s.%N)
frames=$(sed -n 's/.*state StartMenu from frame \([0-9]*\).*/\1/p' "$log" | head -n1)
[ -n "$frames" ] || { echo "idle test: no start menu after the intro"; cat "$log"; exit 1; }
# The intro and the start-up before it: no more frames than the display shows in that time.
python3 - "$frames" "$started" "$menu_at" "$rate" <<'PY'
import sys
frames, start, end, rate = int(sys.argv[1]), float(sys.argv[2]), float(sys.argv[3]), int(sys.argv[4])
most = rate * (end - start) * 1.1 + 10
print('idle test: %d frames of intro in %.1f s, at most %.0f at %d a second' % (frames, end - start, most, rate))
if frames > most:
    raise SystemExit('idle test: the intro runs faster than the display')
PY
wait_for_log "Menu: page 1 built" "no start page"
sleep 4   # the board has dropped: nothing moves but the harbour scene
ticks() { awk '{print $14 + $15}' "/proc/$program_pid/stat"; }
machine() { awk '/^cpu /{print $2 + $3 + $4 + $7 + $8}' /proc/stat; }
# The harbour moves all the time: its share is told, not judged.
before=$(ticks)
sleep 8
after=$(ticks)
hz=$(getconf CLK_TCK)
python3 - "$before" "$after" "$hz" <<'PY'
import sys
before, after, hz = (int(v) for v in sys.argv[1:])
print('idle test: the start menu with its harbour moving used %.1f %% of one core over 8 s'
      % ((after - before) / hz / 8 * 100))
PY
# The harbour goes on moving in the window: in the second gull's flight (the first may have
# flown before the page was up) two screenshots half a second apart show the water and the gull
# moved, the board standing.
wait_for_lines "C3DHarbourScene: a gull on" 5.5 2
grab harbour_a
sleep 0.5
grab harbour_b
python3 "$here/check_harbour_moves.py" "$work/harbour_a.xwd" "$work/harbour_b.xwd" "$work/harbour_a.png" \
  "$work/harbour_b.png"
close_game_window "$work"
own_child "$xvfb_pid" && kill "$xvfb_pid" 2>/dev/null || true
wait "$xvfb_pid" 2>/dev/null || true
xvfb_pid=

# The menu once more, on a test clock that stops after its board has dropped: nothing moves.
start_game "$exe" "$data" "$work" "/novideo --fake-clock=20 --fake-clock-stop=9000"
wait_for_log "Test clock stands at" "the test clock did not stop"
sleep 1.5
before=$(ticks) busy_before=$(machine)
sleep 8
after=$(ticks) busy_after=$(machine)
python3 - "$before" "$after" "$busy_before" "$busy_after" "$hz" <<'PY'
import sys
before, after, busy_before, busy_after, hz = (int(v) for v in sys.argv[1:])
share = (after - before) / hz / 8 * 100
# What the rest of the machine ran meanwhile, in cores: the program's own time says little about
# its idling on a machine that other work keeps busy (the test runs alone in the suite).
others = max(0, (busy_after - busy_before) - (after - before)) / hz / 8
print('idle test: the still start menu used %.1f %% of one core over 8 s (the rest of the machine %.1f cores)'
      % (share, others))
if others > 1:
    print('idle test: the machine is busy, the share is not judged against its goal of 15 %')
elif share >= 15:
    raise SystemExit('idle test: the idle start menu keeps more than 15 % of one core busy')
PY
close_game_window "$work"
