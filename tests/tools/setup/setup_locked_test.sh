#!/usr/bin/env bash
# tools/setup.sh with a package missing while another program holds the package manager's lock
# (stand-ins for dpkg-query, apt-get and sudo on the PATH): it says that the package manager is
# busy and what to do, and fails; with the lock free it installs and succeeds.
#   setup_locked_test.sh <source folder> <work folder>
set -u
src=$1 work=$2
fail() { echo "FAIL: $*"; exit 1; }
rm -rf "$work"
mkdir -p "$work/bin"
cat >"$work/bin/dpkg-query" <<'SH'
#!/bin/sh
# Every package is installed but xdotool.
case "$*" in *" xdotool") exit 1 ;; esac
echo "install ok installed"
SH
cat >"$work/bin/apt-get" <<'SH'
#!/bin/sh
echo "apt-get $*" >>"$WORK/calls"
if [ -e "$WORK/locked" ]; then
  echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (unattended-upgr)" >&2
  echo "E: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), is another process using it?" >&2
  exit 100
fi
SH
printf '#!/bin/sh\nexec "$@"\n' >"$work/bin/sudo"
chmod +x "$work/bin/"*
touch "$work/locked"
out=$(WORK=$work PATH=$work/bin:$PATH bash "$src/tools/setup.sh" 2>&1)
rc=$?
[ $rc -ne 0 ] || fail "setup succeeded while the package manager was locked"
echo "$out" | grep -q "setup: the package manager is busy" || { echo "$out"; fail "the lock was not named"; }
echo "$out" | grep -q "xdotool cannot be installed now" || { echo "$out"; fail "the missing package was not named"; }
echo "$out" | grep -q "then run .*setup.sh again" || { echo "$out"; fail "no word of what to do"; }
rm "$work/locked" "$work/calls"
WORK=$work PATH=$work/bin:$PATH bash "$src/tools/setup.sh" >"$work/out" 2>&1 || { cat "$work/out"; fail "setup failed with the lock free"; }
grep -q "apt-get install .*xdotool" "$work/calls" || { cat "$work/calls"; fail "xdotool was not installed"; }
echo "ok: a locked package manager is named with what to do"
