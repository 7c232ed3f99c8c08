# Sourced by the demo's window tests after tests/support/xvfb.sh: starts the demo program on the test's display with the
# arguments given, its framebuffer dumped to "$work/framebuffer.ppm", and waits for the first dump
# and for the demo to say it opened a real window.
#   open_display <work folder>                           a fresh work folder and a display
#   start_demo <demo> <work folder> [demo arguments...]   sets $program_pid
#   start_world_scene <demo> <gamedata> <work folder> <scene>  a fresh display, and the scene
#                                                        on the demo world in a window of the
#                                                        game's size, the mouse out of the way
#   finish_demo <work folder>                            a screenshot of the window into
#                                                        "$work/screenshot.xwd", then the demo ends
open_display() {
  need_x_tools
  rm -rf "$1"
  mkdir -p "$1"
  start_xvfb "$1" 1024x768x24
}

start_demo() {
  local demo=$1 work=$2
  shift 2
  # X and SDL keep some allocations for the life of the process. The demo's own time limit only
  # ends a demo whose test went away without saying it is done (a busy machine makes a test slow,
  # and the test's own limit bounds it); otherwise the test ends it.
  DISPLAY=$display ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy \
    "$demo" --dump "$work/framebuffer.ppm" --wait-file "$work/done" --timeout-ms 600000 "$@" \
    >"$work/demo.log" 2>&1 &
  program_pid=$!
  wait_for_dump "$work/framebuffer.ppm" "$work/demo.log"
  grep -q "veldemo: window" "$work/demo.log" || { echo "window test: the demo did not open a window"; cat "$work/demo.log"; exit 1; }
}

start_world_scene() {
  local demo=$1 gamedata=$2 work=$3 scene=$4
  open_display "$work"
  start_demo "$demo" "$work" --scene "$scene" --data "$gamedata" --window 1024x768 --frames 20
  DISPLAY=$display xdotool search --sync --name "VelLib demo" windowfocus --sync mousemove --window %1 2 2
  sleep 0.5
}

finish_demo() {
  local work=$1
  DISPLAY=$display xwd -silent -name "VelLib demo" -out "$work/screenshot.xwd"
  touch "$work/done"
  wait "$program_pid"
  program_pid=
}
