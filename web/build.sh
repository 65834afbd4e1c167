#!/usr/bin/env bash
# Builds the web page into build/web/site with the default data set (or the thirteen
# files of INTRO_WEB_DATA_DIR), and the page's tests. Installs what is missing first.
# With --site, the page alone, with only what building it needs (as the package does).
#
#   web/build.sh [--site]
#   python3 -m http.server --bind 127.0.0.1 8000 --directory build/web/site
set -euo pipefail

cd "$(dirname "$0")/.."
root=$PWD
site_only=false
[[ ${1:-} == --site ]] && site_only=true

# A command and the Debian package that brings it (python3 packs the data, and serves
# the folder).
if $site_only; then
  scripts/setup-debian.sh --play
  needs=(emcc:emscripten node:nodejs python3:python3)
else
  scripts/setup-debian.sh
  needs=(emcc:emscripten node:nodejs npm:npm chromium:chromium python3:python3)
fi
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

# The native build draws the default data set, and its intro-tool renders the
# reference screens of the page's tests, which also play a synthetic data set.
cmake --preset release >/dev/null
cmake --build --preset release --target intro-tool intro-data make-synthetic-data
data=$(realpath "${INTRO_WEB_DATA_DIR:-build/release/data}")

cmake --preset web -DINTRO_WEB_DATA_DIR="$data" -DINTRO_TOOL="$root/build/release/intro-tool" >/dev/null
if $site_only; then
  cmake --build --preset web --target intro-site
else
  cmake --build --preset web
fi
