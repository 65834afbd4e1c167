#!/usr/bin/env bash
# Builds the Debian package: scripts/package.sh [OUTDIR] (default build/package), with
# the page that intro-tool inspect serves (built by web/build.sh --site).
# Reproducible: the package is dated by SOURCE_DATE_EPOCH, else by the last commit's
# time, and packed under umask 022 whatever the caller's, so that one commit gives the
# same bytes wherever and by whomever it is built.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/package}
scripts/setup-debian.sh --play dpkg-dev
umask 022
web/build.sh --site >/dev/null
cmake --preset release -DINTRO_SITE="$PWD/build/web/site" >/dev/null
cmake --build --preset release
cpack -G DEB --config build/release/CPackConfig.cmake -B "$out" >/dev/null
rm -rf "$out/_CPack_Packages"
ls "$out"/*.deb
