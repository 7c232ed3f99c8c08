#!/usr/bin/env bash
# Installs the Debian packages the project builds against. Idempotent: apt-get runs only when
# a package is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  liblua5.4-dev libsigc++-3.0-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-mixer-dev libpng-dev libjpeg-dev zlib1g-dev libfreetype-dev libzip-dev
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
  fonts-dejavu-core python3 clang-format clang-tidy gcovr
  xvfb x11-apps xdotool
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

# apt-get's own words when another program holds the package manager's lock.
locked() {
  grep -qE "Could not get lock|Unable to acquire the dpkg frontend lock|Unable to lock" "$1"
}
busy() {
  echo "setup: the package manager is busy: another program (apt, dpkg, an update running in the"
  echo "setup: background) holds its lock, so ${missing[*]} cannot be installed now."
  echo "setup: wait until it has finished (for example: sudo fuser -v /var/lib/dpkg/lock-frontend"
  echo "setup: shows who holds it), then run $0 again."
  exit 1
}

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  apt_log=$(mktemp)
  trap 'rm -f "$apt_log"' EXIT
  for step in update install; do
    if [ $step = update ]; then
      args=(update -qq)
    else
      args=(install -y -qq --no-install-recommends "${missing[@]}")
    fi
    if ! DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get "${args[@]}" 2>"$apt_log"; then
      cat "$apt_log" >&2
      locked "$apt_log" && busy
      echo "setup: apt-get $step failed; the packages still missing: ${missing[*]}"
      exit 1
    fi
    cat "$apt_log" >&2
  done
fi
