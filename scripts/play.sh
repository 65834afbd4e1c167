#!/usr/bin/env bash
# Builds the intro and its default data set, then plays it from the data directory:
#   scripts/play.sh                 the intro itself
#   scripts/play.sh --fullscreen    intro-tool play with those options
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh --play
cmake --preset release -DINTRO_TESTS=OFF >/dev/null
cmake --build --preset release --target intro intro-tool intro-data
cd build/release/data
if [ $# -eq 0 ]; then
  exec ../intro
fi
exec ../intro-tool play "$@"
