# Sourced by the tests that start programs in the background and end them:
#   own_child <pid>                  true while the pid still names a child of this shell
# A child that ended was reaped by the shell, and the system hands its pid to the next process it
# starts: with many tests side by side that may soon be another test's program, which a kill by
# the bare pid would end. The parent is read from the system.
own_child() {
  local stat ppid
  [ -n "$1" ] && stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  read -r _ ppid _ <<<"${stat##*) }"
  [ "$ppid" = "$$" ] || [ "$ppid" = "$BASHPID" ]
}
