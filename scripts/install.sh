#!/usr/bin/env bash
# Builds the programs and installs them with the default data set, manual pages,
# completions, desktop entry and icons: scripts/install.sh [PREFIX] (default /usr/local).
set -euo pipefail
cd "$(dirname "$0")/.."
prefix=${1:-/usr/local}
scripts/setup-debian.sh --play
cmake --preset release -DINTRO_TESTS=OFF >/dev/null
cmake --build --preset release
as_root=()
if [ "$(id -u)" -ne 0 ] && ! { mkdir -p "$prefix" 2>/dev/null && [ -w "$prefix" ]; }; then
  as_root=(sudo)
fi
"${as_root[@]}" cmake --install build/release --prefix "$prefix"
echo "Installed in $prefix: run intro-tool --help, or man intro-tool." >&2
