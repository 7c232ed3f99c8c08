# Sourced by the window tests: a virtual X display of the test's own, and the clean-up of it and
# of the program under test on every exit.
#   need_x_tools                     exits 77 (skipped) when Xvfb, xwd or xdotool is missing
#   start_xvfb <work folder> <WxHxD> sets $display; the program's pid goes into $program_pid
#   close_game_window <work folder>  closes "Tidemark 2" as a person would and expects exit 0
#   wait_for_dump <dump> <log>       waits (two minutes at most: a busy machine starts slowly) for the
#                                    program's first framebuffer dump
#   take_dump <dump> <log> <label>   asks the running program for a fresh dump and waits for it
#   wait_for_log <text> <what>       waits (two minutes at most) for the text in the program's log while
#                                    it runs; else says "window test: <what>" and fails
#   wait_for_board <name> <rows...>  takes screenshots (<work>/<name>.xwd) until the menu's board
#                                    shows its signs as check_menu_shot.py is asked (rows, --empty
#                                    y, --box ...): a busy machine draws late
#   new_game                         from the start menu: "New game", "Set sail", each clicked
#                                    once the board's signs stand
#   new_game_on_sea_map              new_game, then the start's questions answered with their
#                                    first button once the sea map stands (the caller's click x y
#                                    does the clicking)
#   leave_town                       from the town view the game opened in, the sea map
#   open_in_game_menu [settle]       Escape until the in-game menu opens (key_once_until_log)
#   wait_for_savegame <name>         the savegame of that name in the save folder within 10 s
#   answer_questions <pause>         answers the questions that wait with their first button (the
#                                    caller's click x y does the clicking), pausing before each
#   wait_for_lines <pattern> <settle> [n]  waits (300 s at most: a new game is slow on a busy
#                                    machine) until the program's log holds the pattern n times
#                                    (default once), then settles for <settle> seconds; else shows
#                                    the log and the program's output and fails
#   lines <pattern>                  how many lines of the program's log hold the pattern
#   try_until_log <pattern> <tries> <action...>  while the game runs (a mission may ask at any
#                                    tick, and its question takes a key or click): the questions
#                                    that wait answered, then the action (a command and its
#                                    arguments) until the log holds the pattern once more than
#                                    before; each try watched for 5 s, and done again at once when
#                                    a question came or went meanwhile; false when none was taken
#   until_log <pattern> <settle> <action...>  three such tries, then as wait_for_lines for that count
#   once_until_log <pattern> <settle> <action...>  the same for an action that done twice undoes
#                                    itself (Escape): done again only when a question took it
#   click_until_log <pattern> <settle> <x> <y> [button]  until_log with a click at x y (button 1
#                                    unless given)
#   key_until_log <pattern> <settle> <key>  until_log with a key pressed in the window
#   key_once_until_log <pattern> <settle> <key>  once_until_log with a key
#   try_click_until_log <pattern> <tries> <x> <y> [button]  try_until_log with a click
#   wait_answering <pattern> <settle> [n]  as wait_for_lines, for a state the running clock brings:
#                                    the questions that come meanwhile (they stop it) answered
#   wait_for_signs                   waits until the menu's page built last and its board's signs
#                                    stand ("Menu: page in place" and "Menu: signs stand" after
#                                    "Menu: page N built"): they slide in, and a click before they
#                                    stand finds nothing
#   wait_for_page <page> [n]         waits until the log says n times (default once) that the
#                                    menu's page was built ("Menu: page <page> built", in game too),
#                                    then until it stands in place
#   sign <y>                         once the board stands, a click on its sign at row y, until
#                                    the board says a sign was clicked
#   quit_to_start_menu               from the in-game menu's board: "Quit", and "Yes" once the
#                                    question stands; waits for the start menu's state
# On the game's window ("Tidemark 2"; a test of another program's window defines its own):
#   window                           the window's id
#   click <x> <y> [button]           focuses the window, moves there and clicks (button 1 unless
#                                    given) as a person does
#   key <key>                        focuses the window and presses the key
#   key_down <keys...>, key_up <keys...>  focuses the window and holds the keys down or lets them go
#   grab <name>                      a screenshot of the window into <work>/<name>.xwd ($work)
#   check_shot <checker> <name> [arguments]  grab, then the checker with <name>.xwd, <name>.png
#                                    and the arguments
#   $scenes                          the folder of the scene files (--test-scene=$scenes/<name>.lua)
need_x_tools() {
  if ! command -v Xvfb >/dev/null || ! command -v xwd >/dev/null || ! command -v xdotool >/dev/null; then
    echo "window test: Xvfb, xwd or xdotool is not installed (tools/setup.sh installs them)"
    exit 77
  fi
}

. "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/children.sh"
scenes=$(cd "$(dirname "${BASH_SOURCE[0]}")/../scenes" && pwd)

xvfb_pid=
program_pid=
# Only while they are still this shell's children: their pids may name other tests' programs once
# they ended.
stop_x_and_program() {
  own_child "$program_pid" && kill "$program_pid" 2>/dev/null || true
  own_child "$xvfb_pid" && kill "$xvfb_pid" 2>/dev/null || true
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
  local work=$1 here_support id= rc
  here_support=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
  # A search that runs while the server is busy may come back empty: it is asked again as long as
  # the program runs. A program that ended before it was asked to is a failure of its own, told
  # with its exit status and the end of its logs.
  for _ in $(seq 50); do
    id=$(DISPLAY=$display xdotool search --name "Tidemark 2" 2>/dev/null | head -n1) || true
    [ -n "$id" ] && break
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.2
  done
  if [ -z "$id" ]; then
    set +e
    kill -0 "$program_pid" 2>/dev/null && rc="still running" || { wait "$program_pid"; rc="exit status $?"; }
    set -e
    echo "window test: the game's window was gone before it was closed (the game: $rc)"
    tail -n 40 "$work/game.log"
    tail -n 40 "$log" 2>/dev/null || true
    exit 1
  fi
  DISPLAY=$display python3 "$here_support/../app/close_window.py" "$id"
  # A running game autosaves before it ends, which a sanitized build on a busy machine takes a
  # while for: the wait ends as soon as the program does.
  for _ in $(seq 1200); do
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

lines() {
  local n
  n=$(grep -c "$1" "$log" 2>/dev/null) || true
  echo "${n:-0}"
}

# A mission may ask at any tick of the running game, and its question takes the next key or click
# (a click on its box answers it, a key is lost while it stands). Every key or click while the
# clock runs therefore goes through try_until_log: the questions that stand are answered first, the
# action (a command and its arguments) is done, and a question shown or answered before the log
# holds the pattern once more than before took the action, which is then done again (six times at
# most on top of the tries). A try that no question took is watched for $try_watch seconds (5
# unless set) before the next one. False when no try was taken.
try_until_log() {
  local pattern=$1 tries=$2 watch=${try_watch:-5} before asked taken=0
  before=$(lines "$pattern")
  while [ "$tries" -gt 0 ] && [ "$taken" -le 6 ]; do
    answer_questions 1
    [ "$(lines "$pattern")" -gt "$before" ] && return 0
    asked=$(questions_seen)
    "${@:3}"
    tries=$((tries - 1))
    for _ in $(seq $((watch * 10))); do
      [ "$(lines "$pattern")" -gt "$before" ] && return 0
      kill -0 "$program_pid" 2>/dev/null || return 1
      if [ "$(questions_seen)" != "$asked" ]; then
        tries=$((tries + 1)) taken=$((taken + 1))
        break
      fi
      sleep 0.1
    done
  done
  [ "$(lines "$pattern")" -gt "$before" ]
}

# The same with $until_tries tries (3 unless set), then a wait as wait_for_lines until the log
# holds the pattern once more than before.
until_log() {
  local pattern=$1 settle=$2 before
  before=$(lines "$pattern")
  try_until_log "$pattern" "${until_tries:-3}" "${@:3}" || true
  wait_for_lines "$pattern" "$settle" $((before + 1))
}

# For an action that done twice undoes itself (Escape opens the in-game menu and closes it, or
# closes a room and opens the menu): done again only when a question took it.
once_until_log() {
  local until_tries=1 try_watch=300
  until_log "$@"
}

questions_seen() { echo "$(lines "Question: popup .* shown") $(lines "Question: popup .* answered")"; }
questions_waiting() { [ "$(lines "Question: popup .* shown")" -gt "$(lines "Question: popup .* answered")" ]; }

try_click_until_log() { try_until_log "$1" "$2" click "${@:3}"; }
click_until_log() { until_log "$1" "$2" click "${@:3}"; }
key_until_log() { until_log "$1" "$2" key "$3"; }
key_once_until_log() { once_until_log "$1" "$2" key "$3"; }
open_in_game_menu() { key_once_until_log "GameMenu: in-game menu opened" "${1:-0}" Escape; }

# A state that the running clock brings (a tick, an arrival, a message), the questions that come
# meanwhile (they stop the clock) answered.
answered_and_has_lines() {
  if questions_waiting; then answer_questions 1; fi
  has_lines "$1" "$2"
}
wait_answering() {
  local pattern=$1 settle=$2 times=${3:-1}
  wait_until "'$pattern' not $times times in the log" answered_and_has_lines "$pattern" "$times"
  sleep "$settle"
}

# Polls the command (true once the state is there) while the program runs, 300 s at most (a new
# game is slow on a busy machine); else says "window test: <what>", shows the log and the
# program's output and fails.
wait_until() {
  local what=$1
  for _ in $(seq 3000); do
    "${@:2}" && return 0
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "window test: $what"
  cat "$log" "$(dirname "$home")/game.log" 2>/dev/null
  exit 1
}

has_lines() { [ "$(lines "$1")" -ge "$2" ]; }

wait_for_lines() {
  local pattern=$1 settle=$2 times=${3:-1}
  wait_until "'$pattern' not $times times in the log" has_lines "$pattern" "$times"
  sleep "$settle"
}

wait_for_board() {
  local name=$1 checker
  checker=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/../game/screens/menu/check_menu_shot.py
  # A busy machine draws late: the picture is taken again, some seconds apart, until it shows what
  # it must; the last try's findings are printed when it never does.
  for _ in $(seq 30); do
    grab "$name"
    python3 "$checker" "$work/$name.xwd" "$work/$name.png" "${@:2}" >/dev/null 2>&1 && return 0
    sleep 2
  done
  grab "$name"
  python3 "$checker" "$work/$name.xwd" "$work/$name.png" "${@:2}"
}

# A page's log line comes when the page is built, before it and its signs have slid in; the menu
# says when they stand.
page_in_place() {
  awk '/Menu: page .* built/ { built = NR } /Menu: page in place/ { shown = NR } /Menu: signs stand/ { rest = NR }
       END { exit !(built > 0 && shown > built && rest > built) }' "$log" 2>/dev/null
}

wait_for_signs() { wait_until "the last page built does not stand in place" page_in_place; }

wait_for_page() {
  wait_for_lines "Menu: page $1 built" 0 "${2:-1}"
  wait_for_signs
}

# A sign that came in under the resting mouse, right where the last sign was clicked, at times
# takes no click at all; the mouse then leaves the board and comes back, as a person's would.
sign() {
  wait_for_signs
  try_click_until_log "Menu: sign [0-9]* clicked" 3 880 "$1" && return 0
  echo "window test: the sign at row $1 took no click; the mouse leaves the board and comes back"
  DISPLAY=$display xdotool mousemove --window "$(window)" 20 700 sleep 1
  click_until_log "Menu: sign [0-9]* clicked" 0 880 "$1"
}

new_game() {
  wait_for_page 1
  DISPLAY=$display xdotool search --sync --name "Tidemark 2" >/dev/null
  sign 35    # New game
  wait_for_page 6
  sign 35    # Set sail
}

new_game_on_sea_map() {
  new_game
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

# The savegame of the name is in the save folder within ten seconds.
wait_for_savegame() {
  local save="$home/data/Orvane Entertainment/Tidemark 2/Save"
  for _ in $(seq 100); do
    [ -f "$save/$1.tm2" ] && return 0
    sleep 0.1
  done
  echo "window test: no savegame '$1'"
  ls -la "$save"
  exit 1
}

# The question comes as a message box over the in-game menu; the autosave is made on "Yes".
quit_to_start_menu() {
  local started boxes
  started=$(lines "state StartMenu")
  boxes=$(lines "Menu: message box shown")
  sign 221    # Quit
  wait_for_lines "Menu: message box shown" 1 $((boxes + 1))
  click 413 425   # Yes
  wait_for_lines "state StartMenu" 1 $((started + 1))
}

# The questions of the start are answered with their first button (with the test's click): Escape
# and the shortcuts wait while a question stands.
answer_start_questions() {
  answer_questions 3
}

# The questions of the start come one after another for a while; they are answered until none
# has come for some seconds, so that no question stands over the windows the test opens.
settle_questions() {
  local seen
  for _ in $(seq 20); do
    seen=$(lines "Question: popup .* shown")
    answer_questions 1
    sleep 6
    [ "$(lines "Question: popup .* shown")" -eq "$seen" ] && ! questions_waiting && return 0
  done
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

window() { DISPLAY=$display xdotool search --name "Tidemark 2" | head -n1; }

# The mouse comes to the point from one pixel beside it, so that the game sees it move there even
# when it stood there already (a page built under a resting mouse has seen no move over its signs).
click() {
  local w
  DISPLAY=$display xdotool search --name "Tidemark 2" windowfocus --sync >/dev/null
  w=$(window)
  DISPLAY=$display xdotool mousemove --window "$w" $(($1 + 1)) $(($2 + 1)) sleep 0.1 \
    mousemove --window "$w" "$1" "$2" sleep 0.3 click "${3:-1}"
}

key() { DISPLAY=$display xdotool search --name "Tidemark 2" windowfocus --sync key "$1"; }
key_down() { DISPLAY=$display xdotool search --name "Tidemark 2" windowfocus --sync keydown "$@"; }
key_up() { DISPLAY=$display xdotool search --name "Tidemark 2" windowfocus --sync keyup "$@"; }

# Days of the game pass with the clock run fast (Space held), the questions that come meanwhile
# answered; false when they did not pass within the half seconds given (600 unless set).
pass_days() {  # days [half seconds]
  local start
  start=$(lines "TopMenuBar: clock 0$")
  until_log "MainGame: fast forward on" 0 key_down space
  for _ in $(seq "${2:-600}"); do
    [ "$(lines "TopMenuBar: clock 0$")" -ge $((start + $1)) ] && break
    questions_waiting && { key_up space; answer_questions 1; key_down space; }
    sleep 0.5
  done
  key_up space
  [ "$(lines "TopMenuBar: clock 0$")" -ge $((start + $1)) ]
}

grab() { DISPLAY=$display xwd -silent -name "Tidemark 2" -out "$work/$1.xwd"; }

check_shot() {
  local checker=$1 name=$2
  grab "$name"
  python3 "$checker" "$work/$name.xwd" "$work/$name.png" "${@:3}"
}

# check_shot for a still part of a living picture: the town's walkers pass through any box now
# and then, so the shot is taken again, a second apart, until one shows the state (at most the
# number of tries given first); the last try's failure is the test's.
check_still_shot() {
  local tries=$1 i
  for i in $(seq "$tries"); do
    if [ "$i" -lt "$tries" ]; then
      check_shot "${@:2}" >/dev/null && return 0
      sleep 1
    else
      check_shot "${@:2}"
    fi
  done
}

# The town with the player's convoy on the sea map ("SeaMap: town KEY logo X Y W H anchor X Y W
# H"), wholly in view right of the x given (0 by default), is entered with a click on its seal
# (with the test's click); its key is left in hkey. False when no such town is in view.
# The arrow keys that scroll the town view toward a point outside the box given, into $keys
# (Down when the point lies in it).
keys_toward() {  # x y left top right bottom
  keys=()
  [ "$2" -lt "$4" ] && keys+=(Up)
  [ "$2" -gt "$6" ] && keys+=(Down)
  [ "$1" -lt "$3" ] && keys+=(Left)
  [ "$1" -gt "$5" ] && keys+=(Right)
  [ "${#keys[@]}" -gt 0 ] || keys=(Down)
}

# The box of the display that ends a town view's line of a nearest object (" looked for in LEFT
# TOP RIGHT BOTTOM"), where the mouse looks for it; a line that names none is an error.
box_of() {
  case "$1" in
    *" looked for in "*) echo "$1" | awk '{ print $(NF - 3), $(NF - 2), $(NF - 1), $NF }' ;;
    *) echo "window test: the line names no box: $1" >&2; return 1 ;;
  esac
}

# The arrow keys scroll the town view until its picking finds the market hall in the middle,
# clear of the map panel and the bars ("TownMode: market hall at X Y"), a tap at a time that
# brings the hall's cell into the box where the mouse looks for it ("TownMode: nearest market
# hall at X Y looked for in LEFT TOP RIGHT BOTTOM") as the view draws slowly; sets $mx $my.
scroll_to_market_hall() {
  local market="TownMode: \(nearest \)\?market hall at "
  market_line() { grep "$market" "$log" | tail -n1; }
  # The two numbers after " at " on either line.
  market_at() { market_line | awk '{ for (i = 1; i < NF; i++) if ($i == "at") { print $(i + 1), $(i + 2); exit } }'; }
  # A tap is held until the view has moved once: a view that draws fast moves 50 pixels a frame
  # and would run past the hall in a tap held for a fixed time.
  tap() {
    local before
    before=$(lines "$market")
    key_down "$@"
    for _ in $(seq 80); do
      [ "$(lines "$market")" != "$before" ] && break
      sleep 0.05
    done
    key_up "$@"
  }
  # The view may still move a frame after the key is let go: the hall's place is read once the
  # view has stood for a second without a new line about it.
  local seen
  stood() {
    for _ in $(seq 20); do
      seen=$(lines "$market")
      sleep 1
      [ "$(lines "$market")" = "$seen" ] && return 0
    done
  }
  # Each tap is waited for until the view says where the hall stands then (a tap that a slow
  # frame missed is tried again).
  local box bl bt br bb
  for _ in $(seq 60); do
    stood
    market_line | grep -q "nearest" || break
    box=$(box_of "$(market_line)") || exit 1
    read -r bl bt br bb <<<"$box"
    read -r mx my <<<"$(market_at)"
    # The hall's picture stands above its cell and reaches beyond it to the sides: the cell is
    # steered 60 pixels inside the box's sides and 100 below its top, so that the picture lies
    # where the mouse looks for it.
    keys_toward "$mx" "$my" $((bl + 60)) $((bt + 100)) $((br - 60)) "$bb"
    try_until_log "$market" 3 tap "${keys[@]}" || true
  done
  market_line | grep -q "nearest" && { echo "window test: the market hall is not in view: $(market_line)"; exit 1; }
  read -r mx my <<<"$(market_at)"
}

enter_convoys_town() {
  local left=${1:-0} home lx ly lw lh
  home=$(grep "SeaMap: town " "$log" | tail -n 40 |
    awk -v left="$left" '$5 >= left && $6 >= 26 && $5 + $7 <= 1024 && $6 + $8 <= 640 && $12 > 0 { line = $0 } END { print line }')
  [ -n "$home" ] || return 1
  read -r hkey lx ly lw lh <<<"$(echo "$home" | awk '{ print $3, $5, $6, $7, $8 }')"
  click_until_log "TownMode: town $hkey shown" 3 $((lx + lw / 2)) $((ly + lh / 2))
}

# The rooms of a town (palace, pub) and their characters' pages, as the game menu and the dialog
# log them: "GameMenu: room tabs, KEY kind at X Y W H, ..." and "NpcDialog: page of KEY ... button
# N at X Y W H".
button() {  # the rectangle of answer n of a logged page line
  echo "$1" | sed "s/.*, button $2 at \([-0-9]* [-0-9]* [-0-9]* [-0-9]*\).*/\1/"
}
centre() { read -r x y w h <<<"$1"; echo "$((x + w / 2)) $((y + h / 2))"; }
page_of() { grep "GameMenu: character page of $1 \|NpcDialog: page of $1 " "$log" | tail -n1; }
tabs() { grep "GameMenu: room tabs" "$log" | tail -n1 | sed 's/^.*room tabs, //'; }
answer() {  # the page of the character, answer n clicked until the next page of his is logged
  local npc=$1 n=$2 before
  before=$(lines "NpcDialog: page of $npc ")
  read -r ax ay <<<"$(centre "$(button "$(page_of "$npc")" "$n")")"
  click_until_log "NpcDialog: answer $n" 0 "$ax" "$ay"
  wait_for_lines "NpcDialog: page of $npc " 2 $((before + 1))
}
talk_on_to() {  # the character's first answer clicked until his page is in a state that matches
  local npc=$1 states=$2
  for _ in $(seq 12); do
    page_of "$npc" | grep -q " state \($states\) " && return 0
    answer "$npc" 0
  done
}
open_tab() {  # a tab of the open room clicked until its character's page is logged
  local key=$1 rest
  rest=$(tabs | tr ',' '\n' | awk -v k="$key" '$1 == k { print $3, $4, $5, $6 }')
  read -r tx ty <<<"$(centre "$rest")"
  click_until_log "GameMenu: character page of $key " 2 "$tx" "$ty"
}

# The construction window's enterprises' tab (17185, from the last "GameMenu: room tabs" line):
# its rectangle, empty when the window has none.
enterprises_tab() {
  grep "GameMenu: room tabs" "$log" | tail -n1 | grep -o ' 17185 at [0-9]* [0-9]* [0-9]* [0-9]*' | tail -n1 | sed 's/ 17185 at //'
}
# The first enterprise the player may build on the enterprises' tab (the last "BuildMenu:
# category, category 2" line): its kind in $bk and its entry's rectangle in $bx $by $bw $bh,
# empty when there is none.
first_enterprise() {
  read -r bk bx by bw bh <<<"$(grep "BuildMenu: category, category 2" "$log" | tail -n1 |
    grep -o '[0-9]*:[0-9]*+@[0-9]*,[0-9]*,[0-9]*,[0-9]*' | head -n1 |
    sed 's/[0-9]*:\([0-9]*\)+@\([0-9]*\),\([0-9]*\),\([0-9]*\),\([0-9]*\)/\1 \2 \3 \4 \5/')"
}
# A cell of the town view where the enterprise being placed may stand: the mouse goes over the
# columns given, row by row from the first row given down, until the view marks the cell under it
# free ("TownView: placement cell ... free at X Y"); the point in $site, empty when none.
free_placement_cell() {  # first row, columns...
  local x y
  site=""
  for x in "${@:2}"; do
    for y in $(seq "$1" 21 600); do
      DISPLAY=$display xdotool mousemove --window "$(window)" "$x" "$y"
      sleep 0.2
      if grep "TownView: placement cell" "$log" | tail -n1 | grep -q " free at $x $y$"; then
        site="$x $y"
        return 0
      fi
    done
  done
}
