#!/usr/bin/env bash
# The logbook and the chronicle in the game's real window on a virtual X display, used with the
# mouse and keys as a person would, on a game of a year: worldrun plays a demo year headless (the
# questions answered as a player who takes everything) and saves it; the start menu loads that
# save. The logbook opens with its key ("N") and each tab is clicked: the messages with the bell
# switched on (the letter the test switch files while the clock runs fast rings: the sound goes to
# SDL's disk driver and the recording must not stay silent; the page lists it with its text and
# its bin deletes it), the missions, the company's chart stepped to the next statistic, the
# balance and its loans view, the successes with the artefacts worldrun gave the player (the
# button opens the highest, browsed down to the one below, over the hidden logbook), the trade
# routes of the convoy worldrun sent on a route (a click on its symbol selects it in the game);
# then the chronicle ("C") with its events, its pirates, its towns and its statistics. Each page's figures are the year's (the page
# logs them; the test compares them with the save's), and each screenshot is checked for the
# page's texts where its screen puts them.
#   logbook_window_test.sh <Tidemark2> <data folder> <work folder> <worldrun> <savedump>
# Exit 77 (skipped) only when Xvfb, xwd or xdotool is not installed.
set -euo pipefail
exe=$1 data=$2 work=$3 worldrun=$4 savedump=$5
here=$(cd "$(dirname "$0")" && pwd)
support=$here/../../../support
. "$support/xvfb.sh"
audio_driver=disk
audio_file=$work.wav
rm -f "$audio_file"
start_game "$exe" "$data" "$work" "/novideo --test-scene=letter"

shot() {  # name, then the checker's arguments
  grab "$1"
  python3 "$here/check_logbook_shot.py" "$work/$1.xwd" "$work/$1.png" "${@:2}"
}

# A year of the demo game, saved where the load page finds it.
saves="$home/data/Orvane Entertainment/Tidemark 2/Save"
mkdir -p "$saves"
HOME=$work/worldrun XDG_STATE_HOME=$work/worldrun/state ASAN_OPTIONS=detect_leaks=0 \
  "$worldrun" --data "$data" --years 1 --accept 1 --rank 4 --navigation 7 --route 1 --artefacts 36 --save "$saves/year.tm2" \
  >"$work/worldrun.txt" 2>&1 ||
  { cat "$work/worldrun.txt"; exit 1; }
"$savedump" --data "$data" "$saves/year.tm2" >"$work/save.txt" || { cat "$work/save.txt"; exit 1; }

wait_for_page 1
DISPLAY=$display xdotool search --sync --name "Tidemark 2" >/dev/null
sign 159   # Load game
wait_for_page 3
click 200 185   # the save's row
sign 35    # Load game
wait_for_lines "state MainGame" 3
answer_questions 1

# The logbook opens on its missions tab (the player holds no mission letter), at its dialog place:
# the tab buttons stand in a column at its left, the close button first.
key_until_log "Logbook: messages page mode" 2 n
read -r lx ly <<<"$(grep "Logbook: messages page mode" "$log" | tail -n1 | sed 's/.* at \([-0-9]*\) \([-0-9]*\)$/\1 \2/')"
tab() { echo $((lx + 20)) $((ly + 48 + 21 * $1)); }
shot 01_missions --text $((lx + 70)) $((ly + 14)) 400 30
grep -q "Logbook: messages page mode 1" "$log" || { echo "logbook test: the logbook did not open on the open missions"; exit 1; }

# The messages (a letter lasts 90 days: the year may have left none) with the bell switched on
# (the right one of the two buttons over the list).
click_until_log "Logbook: messages page mode 0" 2 $(tab 0)
click_until_log "Logbook: bell on" 1 $((lx + 617)) $((ly + 28))
shot 02_messages_bell_on --text $((lx + 70)) $((ly + 14)) 400 30

# The company: the year's totals and the wealth chart of the recorded days; the next chart.
click_until_log "Logbook: company graph 0" 2 $(tab 2)
points=$(grep "Logbook: company graph 0" "$log" | tail -n1 | sed 's/.*graph 0, \([0-9]*\) points.*/\1/')
echo "logbook test: the wealth chart has $points points"
[ "$points" -gt 2 ] || { echo "logbook test: the company chart shows no year"; exit 1; }
shot 04_company --text $((lx + 240)) $((ly + 192)) 200 22 --curve $((lx + 70)) $((ly + 260)) 600 220 ff0000
click_until_log "Logbook: company graph 1" 2 $((lx + 657)) $((ly + 236))
shot 05_company_concessions --curve $((lx + 70)) $((ly + 260)) 600 220 009600

# The balance: the last days and the forecast; the loans view and back.
click_until_log "Logbook: balance last days" 2 $(tab 3)
shot 06_balance --text $((lx + 330)) $((ly + 76)) 150 340 --text $((lx + 60)) $((ly + 76)) 250 340
# Each row is named for what it holds: the page's row of a name shows that booking's figures,
# and the year's purchases are costs and its sales income.
for row in "Goods bought:6" "Goods sold:7" "Missions:9" "Card game:11" "Other:12"; do
  grep -q "Logbook: balance row [0-9]*, booking ${row#*:} \"${row%:*}\":" "$log" ||
    { echo "logbook test: the balance has no row \"${row%:*}\" of booking ${row#*:}"; grep "Logbook: balance row" "$log" | tail -n13; exit 1; }
done
grep "Logbook: balance row [0-9]*, booking 6 " "$log" | tail -n1 | grep -q "last days \(0\|-[0-9]*\)," ||
  { echo "logbook test: the goods bought are not a cost"; exit 1; }
grep "Logbook: balance row [0-9]*, booking 7 " "$log" | tail -n1 | grep -q "last days [0-9]*," ||
  { echo "logbook test: the goods sold are not an income"; exit 1; }
if grep "Logbook: balance last days" "$log" | tail -n1 | grep -q "loans running"; then
  click_until_log "Logbook: balance view 1" 2 $((lx + 575)) $((ly + 475))
  shot 07_loans --text $((lx + 500)) $((ly + 460)) 150 30 --text $((lx + 60)) $((ly + 76)) 570 26
  click_until_log "Logbook: balance view 0" 2 $((lx + 575)) $((ly + 475))
fi

# The successes: the player's record of the year.
click_until_log "Logbook: successes rank" 2 $(tab 5)
shot 07b_successes --text $((lx + 300)) $((ly + 56)) 360 22 --text $((lx + 300)) $((ly + 186)) 360 22
# The renown his fights give stands beside his rank: a new player's is the lowest, level 0.
grep "Logbook: successes rank" "$log" | tail -n1 | grep -q "rank [0-9]*, renown 0," ||
  { echo "logbook test: the successes page shows no renown: $(grep "Logbook: successes rank" "$log" | tail -n1)"; exit 1; }
# A player who holds no hostage reads a dash beside "Hostages", not a word that says otherwise.
wait_for_lines "Logbook: successes hostages" 0
grep "Logbook: successes hostages" "$log" | tail -n1 | grep -q 'hostages \(0 "-"\|[1-9][0-9]* ""\)$' ||
  { echo "logbook test: the hostages read wrong: $(grep "Logbook: successes hostages" "$log" | tail -n1)"; exit 1; }
# The artefacts worldrun gave the player (2 and 5): the button opens the display on the highest
# over the hidden logbook; its previous arrow shows the one below; its close button brings the
# logbook back.
grep "Logbook: successes rank" "$log" | tail -n1 | grep -q ", artefacts 2$" ||
  { echo "logbook test: the successes page does not count the two artefacts"; exit 1; }
read -r bx by bw bh <<<"$(grep "Logbook: successes artefacts button at" "$log" | tail -n1 | sed 's/.* at //')"
click_until_log "Logbook: artefact 5 shown" 2 $((bx + bw / 2)) $((by + bh / 2))
grep -q "GameMenu: logbook hidden" "$log" || { echo "logbook test: the logbook stays over the artefact"; exit 1; }
read -r ax ay aw ah cx cy cw ch <<<"$(grep "Logbook: artefact display at" "$log" | tail -n1 |
  sed 's/.* at \([-0-9]*\) \([-0-9]*\) \([0-9]*\) \([0-9]*\), close button at \([-0-9]*\) \([-0-9]*\) \([0-9]*\) \([0-9]*\)$/\1 \2 \3 \4 \5 \6 \7 \8/')"
echo "logbook test: the artefact display at $ax $ay $aw $ah, its close button at $cx $cy"
DISPLAY=$display xdotool mousemove --window "$(window)" 5 760
sleep 2
shot 07g_artefact --text $((ax + 40)) $((ay + 60)) $((aw - 80)) $((ah / 2))
read -r px py pw ph <<<"$(grep "ArtefactDisplay: browsing, previous at" "$log" | tail -n1 | sed 's/.* at //')"
click_until_log "ArtefactDisplay: artefact 2 shown" 2 $((px + pw / 2)) $((py + ph / 2))
DISPLAY=$display xdotool mousemove --window "$(window)" 5 760
sleep 2
shot 07h_artefact_previous --text $((ax + 40)) $((ay + 60)) $((aw - 80)) $((ah / 2))
click_until_log "Logbook: artefact display closed" 2 $((cx + cw / 2)) $((cy + ch / 2))
grep -q "GameMenu: logbook shown" "$log" || { echo "logbook test: the logbook did not come back"; exit 1; }
# The map pieces: the year's treasure maps, or the text that there is none.
click_until_log "Logbook: map pieces" 2 $(tab 7)
shot 07c_map_pieces --text $((lx + 70)) $((ly + 14)) 400 30

# The trade routes: the convoy worldrun sent on its route, with its route's figures and the
# results of its last whole trip; the goods details open with their button and close with it
# again, and the convoy details open.
grep -q "route: convoy .* sailing" "$work/worldrun.txt" || { echo "logbook test: worldrun set no route"; exit 1; }
click_until_log "Logbook: trade routes page [1-9]" 2 $(tab 6)
grep "Logbook: trade routes page" "$log" | tail -n1
shot 07d_trade_routes --text $((lx + 490)) $((ly + 60)) 150 82 --text $((lx + 70)) $((ly + 246)) 350 90
# The route's load warning, when its last trip loaded too little: its text beside the figures.
read -r warned wx wy ww wh <<<"$(grep "Logbook: trade routes warning" "$log" | tail -n1 |
  sed 's/.*warning \([a-z]*\) at \([-0-9]*\) \([-0-9]*\) \([0-9]*\) \([0-9]*\)$/\1 \2 \3 \4 \5/')"
if [ "$warned" = shown ]; then
  shot 07d_trade_route_warning --text "$wx" "$wy" "$ww" "$wh"
else
  echo "logbook test: the route's last trip loaded enough: no warning"
fi
# A click on the convoy's symbol (its frame lights up under the mouse) selects that convoy in the game.
routed=$(grep "Logbook: trade routes page" "$log" | tail -n1 | sed 's/.*convoy \([0-9]*\),.*/\1/')
read -r sx sy sw sh <<<"$(grep "Logbook: trade routes convoy symbol at" "$log" | tail -n1 | sed 's/.* at //')"
DISPLAY=$display xdotool mousemove --window "$(window)" $((sx + sw / 2)) $((sy + sh / 2))
sleep 0.5
click_until_log "Logbook: convoy $routed activated, the game selects convoy $routed$" 2 $((sx + sw / 2)) $((sy + sh / 2))
grep "Logbook: convoy $routed activated" "$log" | tail -n1
if grep "Logbook: trade routes page" "$log" | tail -n1 | grep -q "a whole trip"; then
  click_until_log "Logbook: trade route details 1" 2 $((lx + 575)) $((ly + 261))
  shot 07e_trade_route_goods --text $((lx + 210)) $((ly + 350)) 140 110 --text $((lx + 500)) $((ly + 350)) 140 80
  click_until_log "Logbook: trade route details 0" 2 $((lx + 575)) $((ly + 261))
  click_until_log "Logbook: trade route details 2" 2 $((lx + 575)) $((ly + 301))
  shot 07f_trade_route_convoy --text $((lx + 270)) $((ly + 350)) 300 130
else
  echo "logbook test: the route's convoy has no whole trip yet: the page says so"
fi

# The production problems: a town with a problem is entered with a double click on its row,
# which closes the logbook.
closes=$(lines "Logbook: pages closed")
click $(tab 4)
sleep 3
shot 08_problems --text $((lx + 70)) $((ly + 14)) 400 30
if grep -q "Logbook: problems page [1-9]" "$log"; then
  DISPLAY=$display xdotool mousemove --window "$(window)" $((lx + 200)) $((ly + 80 + 10 + 17)) sleep 0.3 click --repeat 2 --delay 80 1
  wait_for_lines "Logbook: problem town [0-9]* chosen" 3
fi

# The messages again, the bell on: the clock runs fast (Space held) until the test switch files
# a letter for the player, and the bell rings for it. The page lists the letter with its text,
# newest first, and its bin deletes it from the game.
[ "$(lines "Logbook: pages closed")" -gt "$closes" ] || click_until_log "Logbook: pages closed" 1 $((lx + 20)) $((ly + 27))
key_until_log "Logbook: messages page mode" 2 n
click_until_log "Logbook: messages page mode 0, [0-9]* entries, bell on" 2 $(tab 0)
# The recording is looked at from a quiet moment on: the letters' sound (which other messages
# of the game play too) not in the two seconds before it.
rings=$(lines "Logbook: the bell rings for a new letter")
sleep 2.5
rung_at=$(stat -c %s "$audio_file")
for _ in $(seq 30); do
  python3 "$here/check_bell_sound.py" "$audio_file" "$rung_at" "$data/sfx/events/letter.wav" --quiet >/dev/null && break
  sleep 1
  rung_at=$(stat -c %s "$audio_file")
done
rings=$(lines "Logbook: the bell rings for a new letter")
until_log "MainGame: fast forward on" 0 key_down space
wait_answering "Test hook: letter [0-9]* of town [0-9]* filed for the player" 0
key_up space
entry=$(grep "Test hook: letter [0-9]* of town" "$log" | tail -n1 | sed 's/.*letter \([0-9]*\) of town.*/\1/')
wait_answering "Logbook: the bell rings for a new letter" 0 $((rings + 1))
wait_for_lines "Logbook: entry $entry of .* listed" 2
grep "Logbook: entry $entry of .* listed" "$log" | tail -n1
sleep 2
python3 "$here/check_bell_sound.py" "$audio_file" "$rung_at" "$data/sfx/events/letter.wav"
DISPLAY=$display xdotool mousemove --window "$(window)" 5 760
sleep 1
# The newest letter stands at the top: its caption and its text.
shot 09_new_letter --text $((lx + 66)) $((ly + 64)) 520 26 --text $((lx + 66)) $((ly + 90)) 520 26
click_until_log "Logbook: entry [0-9]* deleted" 2 $((lx + 60 + 551)) $((ly + 64 + 43))
grep "Logbook: entry [0-9]* deleted" "$log" | tail -n1
shot 10_letter_deleted --text $((lx + 70)) $((ly + 14)) 400 30
click_until_log "Logbook: pages closed" 1 $((lx + 20)) $((ly + 27))

# The chronicle: the year's news, the nations, the towns with the world's population and the
# statistics of the months recorded.
key_until_log "Chronicle: events page [1-9]" 2 c
# The year's news fill more than the page: its scroll bar stands beside them.
shot 11_events --text $((lx + 60)) $((ly + 20)) 580 60 --bar $((lx + 648)) $((ly + 20)) 24 460
click_until_log "Chronicle: nations" 2 $(tab 1)
# Each nation's row shows its own flag.
shot 12_nations --text $((lx + 110)) $((ly + 88)) 110 22 --distinct $((lx + 64)) $((ly + 80)) 36 18 48 4
# The pirates: the bands the year made known (or the text that none is), the most ships first.
click_until_log "Chronicle: pirates page" 2 $(tab 2)
if grep "Chronicle: pirates page" "$log" | tail -n1 | grep -q "page 0 entries"; then
  shot 12b_pirates --text $((lx + 160)) $((ly + 220)) 460 40
else
  shot 12b_pirates --text $((lx + 120)) $((ly + 66)) 300 24 --text $((lx + 520)) $((ly + 66)) 110 74
fi
click_until_log "Chronicle: towns page [1-9]" 2 $(tab 3)
total=$(grep "Chronicle: towns page" "$log" | tail -n1 | sed 's/.*population \([0-9]*\).*/\1/')
year=$(tail -n1 "$work/worldrun.txt" | sed 's/.*population \([0-9]*\).*/\1/')
echo "logbook test: the towns page counts $total people, the year ended with $year"
[ $((total * 100)) -ge $((year * 95)) ] && [ $((total * 100)) -le $((year * 105)) ] ||
  { echo "logbook test: the towns' population is not the year's"; exit 1; }
shot 13_towns --text $((lx + 330)) $((ly + 456)) 200 24 --text $((lx + 100)) $((ly + 78)) 500 60 \
  --bar $((lx + 648)) $((ly + 74)) 24 370
click_until_log "Chronicle: statistics kind 0 period 0" 2 $(tab 4)
months=$(grep "Chronicle: statistics kind 0 period 0" "$log" | tail -n1 | sed 's/.*, \([0-9]*\) months.*/\1/')
echo "logbook test: the statistic holds $months months"
[ "$months" -ge 24 ] || { echo "logbook test: the statistic holds less than the year"; exit 1; }
shot 14_inhabitants --curve $((lx + 60)) $((ly + 56)) 610 300 ffffff
click_until_log "Chronicle: statistics kind 0 period 1" 2 $((lx + 621)) $((ly + 30))
# The last nation's curve, drawn over the others: over two years two nations' curves may lie on
# one another.
shot 15_inhabitants_years --curve $((lx + 60)) $((ly + 56)) 610 300 ebd200
click_until_log "Chronicle: statistics kind 2" 2 $(tab 6)
click_until_log "Chronicle: statistics kind 2 period 1 good 1" 2 $((lx + 136 + 455)) $((ly + 368 + 54))
shot 16_goods --text $((lx + 136 + 276)) $((ly + 368 + 44)) 160 22
close_game_window "$work"
echo "logbook window test: passed"
