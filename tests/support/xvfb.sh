# Sourced by the window tests: a virtual X display of the test's own, and the clean-up of it and
# of the program under test on every exit.
#   need_x_tools                     exits 77 (skipped) when Xvfb, xwd or xdotool is missing
#   start_xvfb <work folder> <WxHxD> sets $display; the program's pid goes into $program_pid
#   close_game_window <work folder>  closes "Tidemark 2" as a person would and expects exit 0
#   wait_for_dump <dump> <log>       waits (90 s at most: a busy machine starts slowly) for the
#                                    program's first framebuffer dump
#   take_dump <dump> <log> <label>   asks the running program for a fresh dump and waits for it
#   wait_for_log <text> <what>       waits (90 s at most) for the text in the program's log while
#                                    it runs; else says "window test: <what>" and fails
#   new_game_on_sea_map              from the start menu: "New game", "Set sail", the start's
#                                    questions answered with their first button (the caller's
#                                    click x y does the clicking), then out of the start town
#   leave_town                       from the town view the game opened in, the sea map
#   answer_questions <pause>         answers the questions that wait with their first button (the
#                                    caller's click x y does the clicking), pausing before each
#   act_until <pattern> <settle> <n> <action...>  the action (click or key and its arguments) while
#                                    the game runs: questions that stand are answered first, and
#                                    when one comes before the pattern is n times in the log and
#                                    takes the action, it is answered and the action done again;
#                                    then settles as wait_for_lines does
#   wait_for_lines <pattern> <settle> [n]  waits (300 s at most: a new game is slow on a busy
#                                    machine) until the program's log holds the pattern n times
#                                    (default once), then settles for <settle> seconds; else shows
#                                    the log and the program's output and fails
# On the game's window ("Tidemark 2"; a test of another program's window defines its own):
#   window                           the window's id
#   click <x> <y> [button]           focuses the window, moves there and clicks (button 1 unless
#                                    given) as a person does
#   key <key>                        focuses the window and presses the key
#   grab <name>                      a screenshot of the window into <work>/<name>.xwd ($work)
#   check_shot <checker> <name> [arguments]  grab, then the checker with <name>.xwd, <name>.png
#                                    and the arguments
need_x_tools() {
  if ! command -v Xvfb >/dev/null || ! command -v xwd >/dev/null || ! command -v xdotool >/dev/null; then
    echo "window test: Xvfb, xwd or xdotool is not installed (tools/setup.sh installs them)"
    exit 77
  fi
}

xvfb_pid=
program_pid=
stop_x_and_program() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
}

start_xvfb() {
  local work=$1 screen=$2
  trap stop_x_and_program EXIT
  # Xvfb picks a free display number itself and writes it to the descriptor. Two servers that
  # start at the same moment can pick the same number; the one that loses ends at once
  # ("server already running") and is started again.
  local try
  for try in 1 2 3 4 5; do
    : >"$work/display"
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 100); do
      [ -s "$work/display" ] && break
      kill -0 "$xvfb_pid" 2>/dev/null || break
      sleep 0.1
    done
    [ -s "$work/display" ] && kill -0 "$xvfb_pid" 2>/dev/null && break
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
    sleep "0.$((RANDOM % 9 + 1))"
  done
  [ -n "$xvfb_pid" ] || { echo "window test: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
  display=":$(head -n1 "$work/display")"
  echo "window test: display $display"
}

close_game_window() {
  local work=$1 here_support
  here_support=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
  DISPLAY=$display python3 "$here_support/../app/close_window.py" "$(DISPLAY=$display xdotool search --name "Tidemark 2" | head -n1)"
  for _ in $(seq 200); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$program_pid" 2>/dev/null; then
    echo "window test: the game did not end after its window was closed"
    exit 1
  fi
  set +e
  wait "$program_pid"
  local rc=$?
  set -e
  program_pid=
  [ $rc -eq 0 ] || { echo "window test: exit status $rc"; cat "$work/game.log"; exit 1; }
}

wait_for_dump() {
  local dump=$1 log=$2
  # A loaded machine may take a long while to start a sanitized program; the wait ends as soon as
  # the picture is there.
  for _ in $(seq 1200); do
    [ -s "$dump" ] && break
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
  done
  [ -s "$dump" ] || { echo "window test: no framebuffer"; cat "$log"; exit 1; }
}

take_dump() {
  local dump=$1 log=$2 label=$3
  rm -f "$dump"
  touch "$dump.request"
  for _ in $(seq 600); do
    [ ! -e "$dump.request" ] && [ -s "$dump" ] && break
    sleep 0.1
  done
  [ -s "$dump" ] || { echo "window test: no framebuffer ($label)"; cat "$log"; exit 1; }
}

# The game in a fresh home below the work folder, on the test's display, from its data folder,
# with "/novideo" unless other switches are given ("" for none); its sound goes to SDL's dummy
# device, or with audio_driver=disk to audio_file:
#   start_game <Tidemark2> <data folder> <work folder> [switches]   sets $home, $log, $program_pid
start_game() {
  local exe=$1 data=$2 work=$3 switches=${4-/novideo}
  need_x_tools
  rm -rf "$work"
  mkdir -p "$work/home"
  home=$work/home
  # A screen of the game's size: the window covering it shows the picture at 1:1.
  start_xvfb "$work" 1024x768x24
  # Sound goes to SDL's dummy device unless the test records it ($audio_driver, $audio_file).
  (cd "$data" && DISPLAY=$display ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=${audio_driver:-dummy} \
    SDL_DISKAUDIOFILE=${audio_file:-/dev/null} HOME=$home \
    XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config XDG_STATE_HOME=$home/state \
    XDG_RUNTIME_DIR=$home/run exec "$exe" $switches >"$work/game.log" 2>&1) &
  program_pid=$!
  log=$home/state/Tidemark2/Tidemark2.log
}

wait_for_log() {
  local text=$1 what=$2
  for _ in $(seq 1200); do
    grep -q "$text" "$log" 2>/dev/null && break
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
  done
  grep -q "$text" "$log" 2>/dev/null || { echo "window test: $what"; cat "$log" "$(dirname "$home")/game.log" 2>/dev/null; exit 1; }
}

wait_for_lines() {
  local pattern=$1 settle=$2 times=${3:-1}
  for _ in $(seq 3000); do
    local seen
    seen=$(grep -c "$pattern" "$log" 2>/dev/null) || seen=0
    [ "$seen" -ge "$times" ] && { sleep "$settle"; return 0; }
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "window test: '$pattern' not $times times in the log"
  cat "$log" "$(dirname "$home")/game.log" 2>/dev/null
  exit 1
}

new_game_on_sea_map() {
  wait_for_lines "Menu: page 1 built" 5
  DISPLAY=$display xdotool search --sync --name "Tidemark 2" >/dev/null
  click 880 35    # New game
  wait_for_lines "Menu: page 6 built" 5
  # A busy machine may still slide the page in: the sign is clicked again until the progress
  # page stands.
  for _ in 1 2 3; do
    click 880 35    # Set sail
    for _ in $(seq 200); do
      grep -q "Menu: page 12 built\|state MainGame" "$log" && break 2
      sleep 0.1
    done
  done
  wait_for_lines "MainGame: sea map at" 1
  answer_start_questions
  leave_town
}

# A new game opens in the view of the town where the player's convoy lies: the leave-town key
# (Backspace) shows the sea map, a question that came first answered (with the test's click).
# The town view draws slowly: the sea map is given a few seconds to stand in the window.
leave_town() {
  wait_for_lines "GameScreen: view mode 2 after 0" 0
  for _ in 1 2 3 4 5; do
    answer_questions 1
    key BackSpace
    for _ in $(seq 50); do
      grep -q "GameScreen: view mode 1 after 2" "$log" && break 2
      sleep 0.1
    done
  done
  wait_for_lines "GameScreen: view mode 1 after 2" 4
}

# The questions of the start are answered with their first button (with the test's click): Escape
# and the shortcuts wait while a question stands.
answer_start_questions() {
  answer_questions 3
}

# Every question shown and not answered yet, with its first button (with the test's click), each
# after the pause given in seconds (none by default).
answer_questions() {
  local shown answered next
  for _ in 1 2 3 4 5 6; do
    sleep "${1:-0}"
    shown=$(grep -c "Question: popup .* shown" "$log") || shown=0
    answered=$(grep -c "Question: popup .* answered" "$log") || answered=0
    [ "$shown" -gt "$answered" ] || break
    next=$(grep "Question: popup .* shown" "$log" | tail -n1)
    read -r nx ny nw nh <<<"$(echo "$next" | sed 's/.*button 0 at //')"
    click $((nx + nw / 2)) $((ny + nh / 2))
    wait_for_lines "Question: popup .* answered" 1 $((answered + 1))
  done
}

# A mission's offer may come at any tick of the running game and takes the next click or key
# (a click on its box answers it, a key waits). The action is done once no question stands; when
# a question is shown or answered before the action's line is in the log, the action did not
# reach the game: the question is answered and the action done again.
act_until() {
  local pattern=$1 settle=$2 times=$3 shown answered seen
  shift 3
  for _ in 1 2 3 4 5; do
    answer_questions
    shown=$(grep -c "Question: popup .* shown" "$log") || shown=0
    answered=$(grep -c "Question: popup .* answered" "$log") || answered=0
    "$@"
    for _ in $(seq 3000); do
      seen=$(grep -c "$pattern" "$log" 2>/dev/null) || seen=0
      [ "$seen" -ge "$times" ] && { sleep "$settle"; return 0; }
      [ "$(grep -c "Question: popup .* shown" "$log")" -gt "$shown" ] && break
      [ "$(grep -c "Question: popup .* answered" "$log")" -gt "$answered" ] && break
      kill -0 "$program_pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -0 "$program_pid" 2>/dev/null || break
  done
  wait_for_lines "$pattern" "$settle" "$times"
}

window() { DISPLAY=$display xdotool search --name "Tidemark 2" | head -n1; }

click() {
  DISPLAY=$display xdotool search --name "Tidemark 2" windowfocus --sync >/dev/null
  DISPLAY=$display xdotool mousemove --window "$(window)" "$1" "$2" sleep 0.3 click "${3:-1}"
}

key() { DISPLAY=$display xdotool search --name "Tidemark 2" windowfocus --sync key "$1"; }

grab() { DISPLAY=$display xwd -silent -name "Tidemark 2" -out "$work/$1.xwd"; }

check_shot() {
  local checker=$1 name=$2
  grab "$name"
  python3 "$checker" "$work/$name.xwd" "$work/$name.png" "${@:3}"
}

# The town with the player's convoy on the sea map ("SeaMap: town KEY logo X Y W H anchor X Y W
# H"), wholly in view right of the x given (0 by default), is entered with a click on its seal
# (with the test's click); its key is left in hkey. False when no such town is in view.
enter_convoys_town() {
  local left=${1:-0} home lx ly lw lh
  home=$(grep "SeaMap: town " "$log" | tail -n 40 |
    awk -v left="$left" '$5 >= left && $6 >= 26 && $5 + $7 <= 1024 && $6 + $8 <= 640 && $12 > 0 { line = $0 } END { print line }')
  [ -n "$home" ] || return 1
  read -r hkey lx ly lw lh <<<"$(echo "$home" | awk '{ print $3, $5, $6, $7, $8 }')"
  for _ in 1 2 3; do
    answer_questions 1
    click $((lx + lw / 2)) $((ly + lh / 2))
    sleep 2
    grep -q "TownMode: town $hkey shown" "$log" && break
  done
  wait_for_lines "TownMode: town $hkey shown" 3
}
