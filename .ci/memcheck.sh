#!/bin/sh
# The whole presentation under the memory checkers, on a synthetic data set:
# the test suite and `intro-tool trace` built with ASan and UBSan (preset asan), then
# `intro-tool trace` and `intro-tool snapshot` of the debug build under valgrind's
# memcheck. Exits 1 on any error or leak.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

# Runs a command with its output kept back, and shows it only if the command fails.
quietly() {
    "$@" >"$data/step.log" 2>&1 || { cat "$data/step.log"; return 1; }
}

quietly cmake --preset asan
quietly cmake --build --preset asan
if ! ctest --preset asan >"$data/ctest.log" 2>&1; then
    # What failed, with its output, and the summary; not the lines of passing tests.
    grep -v -E '^ +Start |Passed +[0-9.]+ sec$' "$data/ctest.log"
    echo "asan: the test suite failed (run ctest --preset asan)"
    exit 1
fi
build/asan/make-synthetic-data "$data" 7
build/asan/intro-tool trace --data "$data" >/dev/null
echo "asan: test suite and trace clean"

quietly cmake --preset debug
quietly cmake --build --preset debug --target intro-tool
for command in "trace" "snapshot --at 30 $data/screen.png"; do
    # shellcheck disable=SC2086
    valgrind --quiet --leak-check=full --show-leak-kinds=all --errors-for-leak-kinds=all \
        --suppressions="$root/.ci/valgrind.supp" \
        --error-exitcode=1 build/debug/intro-tool $command --data "$data" >/dev/null
done
echo "valgrind: trace and snapshot clean"
