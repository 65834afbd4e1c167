#!/usr/bin/env bash
# Builds the programs and installs them with the default data set, manual pages,
# completions, desktop entry and icons: scripts/install.sh [PREFIX] (default /usr/local).
# The page that intro-tool inspect serves goes with them when it is built (web/build.sh
# --site builds it; the web toolchain is large, so it is not installed unasked).
set -euo pipefail
cd "$(dirname "$0")/.."
prefix=${1:-/usr/local}
scripts/setup-debian.sh --play
site=""
if [ -f build/web/site/index.html ]; then
  site=$PWD/build/web/site
fi
cmake --preset release -DINTRO_TESTS=OFF -DINTRO_SITE="$site" >/dev/null
cmake --build --preset release
as_root=()
if [ "$(id -u)" -ne 0 ] && ! { mkdir -p "$prefix" 2>/dev/null && [ -w "$prefix" ]; }; then
  as_root=(sudo)
fi
"${as_root[@]}" cmake --install build/release --prefix "$prefix"
echo "Installed in $prefix: run intro-tool --help, or man intro-tool." >&2
if [ -z "$site" ]; then
  echo "Without the page of intro-tool inspect: run web/build.sh --site, then this again." >&2
fi
