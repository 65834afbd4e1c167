#!/usr/bin/env bash
# Fails, naming each place, when a C++ source is not as clang-format (.clang-format)
# would write it: scripts/check-format.sh. `clang-format -i FILE` puts one right.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
# The build fills in this one; it is C++ all the same.
git ls-files -z '*.cpp.in' | while IFS= read -r -d '' file; do
    clang-format --dry-run -Werror --assume-filename="${file%.in}" <"$file"
done
