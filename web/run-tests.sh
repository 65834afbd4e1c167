#!/usr/bin/env bash
# Builds the web page and runs every test of it: the unit tests under node, then the
# page in headless Chromium against the native intro-tool's screens. Installs what is
# missing first (Debian packages, the npm packages of web/tests).
#
#   web/run-tests.sh                        # the synthetic data set
#   INTRO_WEB_DATA_DIR=/path web/run-tests.sh   # the page with those thirteen files
set -euo pipefail

cd "$(dirname "$0")/.."
root=$PWD

# A command, or a library package, and the Debian package that brings it.
needs=(cmake:cmake ninja:ninja-build g++:g++ pkg-config:pkg-config
       libpng-dev:libpng-dev libcli11-dev:libcli11-dev libgtest-dev:libgtest-dev
       emcc:emscripten node:nodejs npm:npm chromium:chromium chromedriver:chromium-driver)
missing=()
for need in "${needs[@]}"; do
  what=${need%%:*} package=${need#*:}
  if [[ $what == lib* ]]; then
    dpkg-query -W -f='${Status}' "$what" 2>/dev/null | grep -q 'install ok installed' && continue
  else
    command -v "$what" >/dev/null && continue
  fi
  missing+=("$package")
done
if ((${#missing[@]})); then
  echo "Installing ${missing[*]}"
  sudo=""
  [[ $(id -u) -eq 0 ]] || sudo=sudo
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The node that emscripten runs finds Debian's JavaScript modules there.
export NODE_PATH=/usr/share/nodejs
# Debian's emscripten keeps its prebuilt libraries in a cache that it must be able to
# lock; a user who cannot write there gets a private copy made of links.
if [[ ! -w /usr/share/emscripten/cache ]]; then
  export EM_CACHE=$root/build/emscripten-cache
  [[ -d $EM_CACHE ]] || cp -as /usr/share/emscripten/cache "$EM_CACHE"
fi

web_options=()
if [[ -n ${INTRO_WEB_DATA_DIR:-} ]]; then
  web_options+=("-DINTRO_WEB_DATA_DIR=$(realpath "$INTRO_WEB_DATA_DIR")")
fi

# The native intro-tool renders the reference screens.
cmake --preset release
cmake --build --preset release --target intro-tool

cmake --preset web "${web_options[@]}"
cmake --build --preset web
ctest --preset web

cd web/tests
if [[ ! -d node_modules/playwright-core ]] || ! npm ls --silent >/dev/null 2>&1; then
  npm ci --no-audit --no-fund
fi
node --test
