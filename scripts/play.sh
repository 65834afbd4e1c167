#!/usr/bin/env bash
# Builds the intro and its default data set, then plays it from the data directory.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh
cmake --preset release >/dev/null
cmake --build --preset release --target intro intro-data
cd build/release/data
exec ../intro
