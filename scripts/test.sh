#!/usr/bin/env bash
# Builds everything and runs the test suite: scripts/test.sh [PRESET] (default release).
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-release}
scripts/setup-debian.sh
# On, whatever scripts/play.sh left in the cache.
cmake --preset "$preset" -DINTRO_TESTS=ON >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset"
