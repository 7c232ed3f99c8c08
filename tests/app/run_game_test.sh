#!/usr/bin/env bash
# Runs the game headless on the demo data with user folders of its own, on the fake clock:
#   start-up and exit status, the start line in the log, the intro's four missing videos and the
#   switch to the start menu, "/novideo", a second copy, a fault and a 0/0 inside a frame, and a new game
#   played for ten days, saved, loaded and left for the start menu, and scene files in a new game.
set -u
exe=$1 data=$2 home=$3
fail() { echo "FAIL: $*"; exit 1; }
. "$(cd "$(dirname "$0")" && pwd)/../support/children.sh"
log=$home/state/Tidemark2/Tidemark2.log
fresh() {
  rm -rf "$home"
  mkdir -p "$home"
}
run() {
  HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config XDG_STATE_HOME=$home/state \
    XDG_RUNTIME_DIR=$home/run "$exe" "$@" </dev/null
}
cd "$data" || exit 1

# Start-up through the intro on data without videos: the four videos are missing; the intro
# becomes current at the end of frame 1, skips one video per logic step in frames 2 to 5, and the
# fifth step (frame 6) switches.
bare=$home.bare
rm -rf "$bare"
mkdir -p "$bare"
cp -r "$data/." "$bare/"
rm -rf "$bare/videos"
fresh
(cd "$bare" && run --headless --fake-clock=20 --frames=10 2>"$home/stderr") || fail "exit status $?"
rm -rf "$bare"
grep -qx "Game started..." "$log" || fail "no start line in $log"
grep -qx "VantorraManager: state Intro from frame 1" "$log" || fail "intro not entered at frame 1"
grep -qx "VantorraManager: state StartMenu from frame 6" "$log" || { cat "$log"; fail "start menu not at frame 6"; }
grep -q "Intro: playing" "$log" && fail "a missing video was played"
grep -qx "VELLIB Exit done." "$log" || fail "the module exits did not run"
# The engine manager needs the application: the application's module starts first.
app_line=$(grep -nx "Tidemark2 init..." "$log" | cut -d: -f1)
manager_line=$(grep -nx "VantorraManager init..." "$log" | cut -d: -f1)
[ -n "$app_line" ] && [ -n "$manager_line" ] && [ "$app_line" -lt "$manager_line" ] ||
  { cat "$log"; fail "the engine manager started before the application"; }
[ -f "$home/data/Orvane Entertainment/Tidemark 2/Save/options.dat" ] || fail "options.dat not written"
echo "ok: start-up, intro, start menu, shutdown"

# On the demo data the game's own intro video (three seconds) plays: three missing videos are
# skipped in frames 2 to 4, the intro video is opened in frame 5 and plays on the fake clock
# (20 ms a frame, 150 frames), and the step after its end switches to the start menu.
fresh
run --headless --fake-clock=20 --frames=200 2>"$home/stderr" || fail "exit status $? with the intro video"
grep -qx "Intro: playing videos/intro.wmv" "$log" || { cat "$log"; fail "the intro video was not played"; }
frame=$(sed -n 's/^VantorraManager: state StartMenu from frame \([0-9]*\)$/\1/p' "$log")
[ -n "$frame" ] || { cat "$log"; fail "no start menu after the intro video"; }
[ "$frame" -ge 150 ] && [ "$frame" -le 158 ] || fail "the start menu came at frame $frame, not after the video's 3 s"
echo "ok: the intro video plays to its end"

# "/novideo" starts in the start menu.
fresh
run /novideo --headless --fake-clock=20 --frames=3 2>/dev/null || fail "exit status $? with /novideo"
grep -qx "VantorraManager: state StartMenu from frame 1" "$log" || { cat "$log"; fail "/novideo did not start in StartMenu"; }
grep -q "state Intro" "$log" && fail "/novideo ran the intro"
echo "ok: /novideo"

# A test scene the program does not have: one line that names it and the scenes there are, exit
# status 2, and nothing started (no log, no save folder); a scene's name matches only whole.
for name in duels due Duel ""; do
  fresh
  run /novideo --headless --fake-clock=20 --frames=3 --test-scene=duel "--test-scene=$name" 2>"$home/stderr"
  rc=$?
  [ $rc -eq 2 ] || { cat "$home/stderr"; fail "exit status $rc for the scene \"$name\""; }
  grep -qx "No test scene \"$name\"; the scenes are: land-battle, duel, .*, letter" "$home/stderr" ||
    { cat "$home/stderr"; fail "the refusal of the scene \"$name\" said something else"; }
  [ ! -e "$log" ] && [ ! -e "$home/data/Orvane Entertainment" ] || fail "the scene \"$name\" started the program"
done
fresh
run /novideo --headless --fake-clock=20 --frames=3 --test-scene=duel 2>"$home/stderr" ||
  { cat "$home/stderr"; fail "exit status $? with the scene duel"; }
grep -qx "VantorraManager: state StartMenu from frame 1" "$log" || { cat "$log"; fail "the scene duel did not start"; }
echo "ok: only a test scene the program has starts"

# Started from another folder (the home folder, the program's own folder) the program finds the
# data set installed beside it; a copy of the program with no data set beside it and started
# outside one says why and exits 1.
for where in "$home" "$(dirname "$exe")"; do
  fresh
  (cd "$where" && run /novideo --headless --fake-clock=20 --frames=100 2>"$home.stderr") ||
    { cat "$home.stderr"; fail "exit status $? started from $where"; }
  grep -q "Menu: page 1 built" "$log" || { cat "$log" "$home.stderr"; fail "no start page started from $where"; }
done
fresh
lone=$home.lone
rm -rf "$lone"
mkdir -p "$lone/bin"
for f in "$(dirname "$exe")"/*.so "$exe"; do ln "$f" "$lone/bin/" 2>/dev/null || cp "$f" "$lone/bin/"; done
out=$(cd "$home" && HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config XDG_STATE_HOME=$home/state \
  XDG_RUNTIME_DIR=$home/run "$lone/bin/Tidemark2" /novideo --headless --frames=5 2>&1 </dev/null)
rc=$?
rm -rf "$lone" "$home.stderr"
[ $rc -eq 1 ] || fail "exit status $rc without a data set, not 1"
case "$out" in
  "Error: No data set found: neither $home nor $lone/gamedata holds the folders \"Data\" and \"scripts\".") ;;
  *) fail "without a data set it said: $out" ;;
esac
echo "ok: the data set is found from other folders, and its absence is said"

# A picture missing from the data set: the start menu still comes with blank signs, and the log
# names the file once. (Without the menu's font the start fails: below.)
bare=$home.bare
rm -rf "$bare"
mkdir -p "$bare"
cp -r "$data/." "$bare/"
rm -f "$bare/pages/menusign.png"
fresh
(cd "$bare" && run /novideo --headless --fake-clock=20 --frames=100 2>"$home.stderr") ||
  { cat "$home.stderr"; fail "exit status $? without pages/menusign.png"; }
rm -rf "$bare" "$home.stderr"
grep -q "Menu: page 1 built" "$log" || { cat "$log"; fail "no start page without pages/menusign.png"; }
[ "$(grep -cx "Vantorra: cannot load 'pages/menusign.png': no such file in the data set" "$log")" -eq 1 ] ||
  { cat "$log"; fail "the missing picture is not named in the log once"; }
echo "ok: a missing picture is named in the log"

# A second copy while the first runs: the message, exit 1, and the log untouched; also when its
# runtime folder is another one, since the lock lies with the savegames.
fresh
(HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config XDG_STATE_HOME=$home/state \
  XDG_RUNTIME_DIR=$home/run exec "$exe" /novideo --headless </dev/null 2>/dev/null) &
first=$!
for _ in $(seq 100); do
  grep -q "state StartMenu from frame" "$log" 2>/dev/null && break
  sleep 0.1
done
grep -q "state StartMenu from frame" "$log" || { own_child "$first" && kill "$first"; fail "the first copy did not start"; }
# The start menu builds its first page in the frames after it became current and says when the
# page stands (a busy machine takes long for that). The first copy may go on logging (a gull over
# the harbour); the second copy must neither cut the log nor add its own start or message to it.
for _ in $(seq 3000); do
  grep -q "Menu: page in place" "$log" 2>/dev/null && break
  sleep 0.1
done
cp "$log" "$home/log.before"
out=$(run /novideo --headless --frames=1 2>&1)
rc=$?
out_other=$(HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config XDG_STATE_HOME=$home/state \
  XDG_RUNTIME_DIR=$home/run2 "$exe" /novideo --headless --frames=1 </dev/null 2>&1)
rc_other=$?
own_child "$first" && kill "$first"
wait "$first" 2>/dev/null
[ $rc -eq 1 ] || fail "second copy exit status $rc"
[ "$out" = "Error: TM2 is already running! You can only start one instance of TM2. Please close your current one if you want to start another instance." ] ||
  fail "second copy said: $out"
[ $rc_other -eq 1 ] && [ "$out_other" = "$out" ] ||
  fail "a second copy with another runtime folder: exit status $rc_other, said: $out_other"
cmp -s -n "$(stat -c %s "$home/log.before")" "$home/log.before" "$log" &&
  [ "$(grep -c "^Tidemark2 init" "$log")" -eq 1 ] && ! grep -q "already running" "$log" ||
  { tail -5 "$log"; fail "the second copy touched the log"; }
echo "ok: second copy"

# Damaged data the game cannot run on (the goods table, a font's face, the string table cut in
# half): the file and its fault are said and logged, and the program ends with exit 1 before the
# start menu. A music.ini of junk is not needed while the sound is off: the game starts.
damaged=$home.damaged
damage() {  # the file, then the bytes that take its place come on standard input
  rm -rf "$damaged"
  cp -al "$data/." "$damaged" 2>/dev/null || cp -r "$data/." "$damaged"
  rm -f "$damaged/$1"
  cat >"$damaged/$1"
}
refused() {  # the file, then the start of what is said about it
  fresh
  out=$(cd "$damaged" && run /novideo --headless --fake-clock=20 --frames=20 2>&1)
  rc=$?
  [ $rc -eq 1 ] || { echo "$out"; fail "exit status $rc on a damaged $1, not 1"; }
  echo "$out" | grep "^Error: " | grep -qF "$2" || { echo "$out"; fail "the damaged $1 was not said"; }
  grep "^Start: .* The game does not start.$" "$log" | grep -qF "$2" || { cat "$log"; fail "the damaged $1 was not logged"; }
  grep -q "state StartMenu" "$log" && fail "the game started on a damaged $1"
  echo "ok: a damaged $1 is refused"
}
junk() { for _ in $(seq 64); do printf '\x8f\x01\xfe[junk]=\xff\r\n\x00'; done; }
junk | damage Data/waren.ini
refused Data/waren.ini "The goods table cannot be read: ./Data/waren.ini - the goods table has no section [SWP]."
junk | damage fonts/DejaVuSans.ttf
refused fonts/DejaVuSans.ttf "cannot be made: its face 'fonts/DejaVuSans.ttf' cannot be made."
strings=$data/scripts/Global.res
head -c "$(($(stat -c %s "$strings") / 2))" "$strings" | damage scripts/Global.res
refused scripts/Global.res "The string table 'scripts\Global.res' cannot be read: "
junk | damage music/music.ini
fresh
(cd "$damaged" && run /novideo --headless --fake-clock=20 --frames=20 2>/dev/null) || fail "exit status $? on a junk music.ini without sound"
grep -q "StartMenu: the sound is off and music/music.ini is not read: " "$log" || { cat "$log"; fail "the unread music.ini was not logged"; }
grep -q "state StartMenu" "$log" || fail "no start menu without sound on a junk music.ini"
echo "ok: without sound a junk music.ini is not needed"
rm -rf "$damaged"

# A fault inside frame 4: reported (no game: no save), the shutdown tail runs, and the exit status
# says the run could not go on.
fresh
run /novideo --headless --fake-clock=20 --frames=10 --throw-in-frame=4 2>"$home/stderr"
rc=$?
[ $rc -eq 1 ] || fail "exit status $rc after the fault, not 1"
grep -q "Injected fault in frame 4" "$home/stderr" || { cat "$home/stderr"; fail "the fault was not reported"; }
grep -q "savegame: no" "$home/stderr" || { cat "$home/stderr"; fail "the report does not say savegame: no"; }
grep -qx "VELLIB Exit done." "$log" || fail "the shutdown tail did not run after the fault"
echo "ok: fault in a frame"

# A data set without the start menu's font: the player is told which file is missing, and the
# start ends with exit status 1 instead of an empty screen.
bare=$home.nofont
rm -rf "$bare"
mkdir -p "$bare"
cp -r "$data/." "$bare/"
rm -f "$bare/fonts/menu.fnt"
fresh
(cd "$bare" && run /novideo --headless --fake-clock=20 --frames=40 2>"$home/stderr")
rc=$?
rm -rf "$bare"
[ $rc -eq 1 ] || { cat "$home/stderr"; fail "exit status $rc without the menu's font, not 1"; }
grep -q "The start menu cannot be shown: .*fonts.menu\.fnt" "$home/stderr" ||
  { cat "$home/stderr"; fail "the missing font was not named"; }
grep -qx "VelLib: the font file 'fonts.menu.fnt' cannot be read; texts in it stay blank" "$log" ||
  { cat "$log"; fail "the missing font is not named in the log"; }
grep -qx "VELLIB Exit done." "$log" || fail "the module exits did not run without the menu's font"
echo "ok: a missing menu resource is named and the start fails"

# A fault in a frame while a new game shows its town: the game states end before the modules
# that made what they hold (the town view's water goes before the engine extension), so the end
# after the fault frees nothing twice and touches nothing freed.
fresh
run /novideo --headless --fake-clock=200 --test-new-game=10 --throw-in-frame=300 2>"$home/stderr"
rc=$?
[ $rc -eq 1 ] || { tail -n 40 "$home/stderr"; fail "exit status $rc after the fault in the town, not 1"; }
grep -q "TownMode: town .* shown" "$log" || fail "no town was shown before the fault"
grep -q "Injected fault in frame 300" "$home/stderr" || { cat "$home/stderr"; fail "the fault in the town was not reported"; }
grep -q "AddressSanitizer" "$home/stderr" && { cat "$home/stderr"; fail "the end after the fault in the town touched freed memory"; }
grep -qx "VELLIB Exit done." "$log" || fail "the shutdown tail did not run after the fault in the town"
echo "ok: fault in a frame while a town is shown"

# 0.0 / 0.0 inside frame 4 traps (invalid operation unmasked) and takes the same crash path.
fresh
run /novideo --headless --fake-clock=20 --frames=10 --nan-in-frame=4 2>"$home/stderr"
rc=$?
[ $rc -eq 1 ] || fail "exit status $rc after 0/0, not 1"
grep -q "Exception 0: Floating-point exception: invalid operation" "$home/stderr" || { cat "$home/stderr"; fail "0/0 was not reported"; }
grep -q "savegame: no" "$home/stderr" || { cat "$home/stderr"; fail "the 0/0 report does not say savegame: no"; }
grep -qx "VELLIB Exit done." "$log" || fail "the shutdown tail did not run after 0/0"
echo "ok: 0/0 in a frame"

# The whole round from the start menu: a new game, 10 days at speed 4 on the fake clock, save,
# load, back to the start menu, exit 0; options.dat is written again at the end. The round keeps
# its files in a folder of its own: the player's savegames and options stay untouched.
fresh
players="$home/data/Orvane Entertainment/Tidemark 2/Save"
mkdir -p "$players"
echo "the player's" >"$players/options.dat"
save="$home/data/Orvane Entertainment/Tidemark 2/TestRun"
mkdir -p "$save"
: >"$save/options.dat"
touch -d '2000-01-01' "$save/options.dat"
run /novideo --headless --fake-clock=200 --test-new-game=10 2>"$home/stderr" || fail "exit status $? of the new game round"
grep -Eq "^Test hook: sound driver open, [0-9]+ drawable types registered$" "$log" || { cat "$log"; fail "the sound driver was not open in the start menu"; }
grep -qx "Test hook: in the main game, tool tip CExTooltip Starling_Tooltip" "$log" || { cat "$log"; fail "the main game has no tool tip"; }
for line in "Test hook: new game started on 1600-4-1" "Test hook: 10 days played, now 1600-4-11" \
            "Test hook: saved" "Test hook: loaded, 1600-4-11" "Test hook: back in the start menu" \
            "VELLIB Exit done."; do
  grep -qx "$line" "$log" || { cat "$log"; fail "no line '$line'"; }
done
grep -q "state MainGame from frame" "$log" || fail "the main game was never current"
[ -s "$save/TestHook.tm2" ] || { ls -la "$save"; fail "no savegame TestHook.tm2"; }
[ "$save/options.dat" -nt "$home/stderr" ] || [ "$(stat -c %Y "$save/options.dat")" -gt 946684800 ] ||
  fail "options.dat was not written again"
[ -s "$save/options.dat" ] || fail "options.dat is empty"
[ "$(ls "$players")" = "options.dat" ] || { ls -la "$players"; fail "the round wrote into the player's save folder"; }
[ "$(cat "$players/options.dat")" = "the player's" ] || fail "the round changed the player's options"
# Every icon the game's screens ask for is in the demo data set.
if grep -q "cannot load 'scripts.Tm2_Icon_" "$log"; then
  grep "cannot load 'scripts.Tm2_Icon_" "$log"
  fail "the demo data set lacks icons the screens ask for"
fi
echo "ok: new game, ten days, save, load, back to the start menu"

# The same round whose save cannot be written (a folder stands where its savegame goes): it says
# so, goes back to the start menu and ends with 1, and what stood there is left as it was.
fresh
save="$home/data/Orvane Entertainment/Tidemark 2/TestRun"
mkdir -p "$save/TestHook.tm2"
echo "kept" >"$save/TestHook.tm2/inside"
run /novideo --headless --fake-clock=200 --test-new-game=10 2>"$home/stderr"
rc=$?
[ $rc -eq 1 ] || { cat "$log"; fail "exit status $rc after a save that failed, not 1"; }
for line in "Test hook: save failed" "Test hook: load failed" "Test hook: back in the start menu" "VELLIB Exit done."; do
  grep -qx "$line" "$log" || { cat "$log"; fail "no line '$line' after a save that failed"; }
done
[ "$(cat "$save/TestHook.tm2/inside")" = "kept" ] || fail "the failed save changed what stood in its place"
echo "ok: a round whose save fails ends with 1"

# Scene files in a new game round: one that stages runs once the main game runs (the gold it gives
# the player shows in the top bar), while one that is not there and one whose script does not
# load are refused with their errors in the log, changing nothing; the round goes on to its end.
fresh
scenes=$home.scenes
rm -rf "$scenes"
mkdir -p "$scenes"
printf -- '-- A gift of gold.\nPlayer_AlterGold(1234)\n' >"$scenes/gold.lua"
printf 'Player_AlterGold(99999\n' >"$scenes/broken.lua"
run /novideo --headless --fake-clock=200 --test-new-game=1 --test-scene="$scenes/gold.lua" \
  --test-scene="$scenes/missing.lua" --test-scene="$scenes/broken.lua" 2>"$home/stderr" ||
  { cat "$log"; fail "exit status $? of the round with scene files"; }
for line in "Test scene: $scenes/gold.lua ran" "Test scene: $scenes/missing.lua refused: no such file" \
            "Test scene: $scenes/broken.lua refused: Error" "broken.lua:2: ')' expected (to close '(' at line 1) near <eof>" \
            "TopMenuBar: gold 6234" "Test hook: back in the start menu"; do
  grep -qxF "$line" "$log" || { cat "$log"; fail "no line '$line' in the round with scene files"; }
done
[ "$(grep -c "^TopMenuBar: gold " "$log")" -gt 0 ] && ! grep -q "^TopMenuBar: gold 10623[34]$" "$log" ||
  fail "a refused scene file gave gold"
[ "$(grep -c "^Test scene: " "$log")" -eq 3 ] || fail "a scene file ran more than once"
rm -rf "$scenes"
echo "ok: scene files run once in the game or are refused with their errors"
