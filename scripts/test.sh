#!/usr/bin/env bash
# Builds everything and runs the test suite: scripts/test.sh [PRESET] (default release).
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-release}
scripts/setup-debian.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset"
