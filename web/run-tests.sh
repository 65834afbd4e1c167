#!/usr/bin/env bash
# Builds the web page and runs every test of it: the unit tests under node, then the
# page in headless Chromium against the native intro-tool's screens. Installs what is
# missing first (Debian packages, the npm packages of web/tests).
#
#   web/run-tests.sh                        # the default data set
#   INTRO_WEB_DATA_DIR=/path web/run-tests.sh   # the page with those thirteen files
set -euo pipefail

cd "$(dirname "$0")/.."

web/build.sh
export NODE_PATH=/usr/share/nodejs
ctest --preset web

cd web/tests
if [[ ! -d node_modules/playwright-core ]] || ! npm ls --silent >/dev/null 2>&1; then
  npm ci --no-audit --no-fund
fi
node --test
