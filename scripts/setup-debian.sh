#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the players need, when any is
# missing, and any further packages named as arguments (CI adds ffmpeg for the video
# recorder's test). Safe to run again: it does nothing when everything is there.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libsdl2-dev libx11-dev libxtst-dev libpng-dev libgif-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth tmux
  clang libclang-rt-14-dev valgrind
  "$@"
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}" >&2
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
