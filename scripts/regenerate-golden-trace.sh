#!/bin/sh
# Writes tests/golden/trace.txt, the step trace of the whole presentation on synthetic
# data set 4, from a build's programs: scripts/regenerate-golden-trace.sh [BUILD_DIR]
# (default build/release). Run it only for a change of the trace you mean, and read
# the difference before committing it.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
out="$root/tests/golden/trace.txt"
data=$(mktemp -d)
tmp=$(mktemp "$out.XXXXXX")
trap 'rm -rf "$data" "$tmp"' EXIT
"$build/make-synthetic-data" "$data" 4 >/dev/null
{
    echo "# The step trace of synthetic data set 4. Regenerate: scripts/regenerate-golden-trace.sh"
    "$build/intro-tool" trace --data "$data"
} >"$tmp"
mv "$tmp" "$out"
