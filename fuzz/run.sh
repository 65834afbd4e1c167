#!/bin/sh
# Builds the fuzz targets (preset fuzz) and runs each for SECONDS, all at once, from
# its committed seeds in fuzz/corpus/<target>/. Inputs found on the way are kept in
# build/fuzz/found/<target>/ (not committed); a crash leaves its input in
# build/fuzz/artifacts/. Exits 1 if any target found a fault.
#
#   fuzz/run.sh              one minute each (what CI runs)
#   fuzz/run.sh 3600         an hour each
#   fuzz/run.sh 600 glyph    one target
set -eu

seconds=${1:-60}
[ $# -gt 0 ] && shift
targets=${*:-picture font data_set glyph png2scr texts manifest glyph_art}
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/fuzz

cd "$root"
mkdir -p "$build/logs"
# The build's output is shown only if it fails.
for step in "cmake --preset fuzz" "cmake --build --preset fuzz"; do
    $step >"$build/logs/build.log" 2>&1 || { cat "$build/logs/build.log"; exit 1; }
done

mkdir -p "$build/artifacts" "$build/logs"
for target in $targets; do
    mkdir -p "$build/found/$target"
    "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$build/artifacts/$target-" \
        "$build/found/$target" "$root/fuzz/corpus/$target" >"$build/logs/$target.log" 2>&1 &
    eval "pid_$target=\$!"
done

status=0
for target in $targets; do
    eval "pid=\$pid_$target"
    if wait "$pid"; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/logs/$target.log")
        echo "$target: no fault in $runs runs of ${seconds}s"
    else
        status=1
        echo "$target: FAULT, see $build/logs/$target.log"
        grep -E 'ERROR|broken:|SUMMARY|artifact' "$build/logs/$target.log" | head -5 | sed 's/^/    /'
    fi
done
exit $status
