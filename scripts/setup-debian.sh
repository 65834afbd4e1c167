#!/usr/bin/env bash
# Installs the Debian packages that are missing for a role, and any further packages
# named as arguments (CI adds ffmpeg for the video recorder's test):
#   scripts/setup-debian.sh --play [PACKAGE...]   building and playing only
#   scripts/setup-debian.sh [PACKAGE...]          that, and the tests' and checkers' needs
# Safe to run again: it does nothing when everything is there.
set -euo pipefail

# What building the programs and the default data set needs.
packages=(cmake ninja-build g++ pkg-config libsdl2-dev libpng-dev libgif-dev libwebp-dev libcli11-dev
  nlohmann-json3-dev libcpp-httplib-dev)
if [ "${1:-}" = --play ]; then
  shift
else
  packages+=(
    # The tests, the benchmarks, the windows and terminals they drive, a window manager.
    libx11-dev libxtst-dev libxfixes-dev libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth tmux openbox
    # The sources' layout check.
    clang-format
    # The fuzzers and memory checkers.
    clang libclang-rt-14-dev valgrind
    # The install's tests: the .deb, and the checkers of its files.
    dpkg-dev file lintian devscripts reuse appstream desktop-file-utils man-db zsh fish
  )
fi
packages+=("$@")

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
