#!/usr/bin/env bash
# The web version's checks: the page built, the unit tests that need no window run as wasm under
# Node, and the page played in a phone-emulated headless Chromium. Skipped, with a message, only
# when this machine cannot install the tools.
set -euo pipefail
cd "$(dirname "$0")/.."
rc=0
bash scripts/setup_web.sh || rc=$?
if [ $rc -eq 3 ]; then
  echo "test_web: SKIPPED - this machine cannot install the web tools (emscripten, chromium, puppeteer-core)"
  exit 0
fi
[ $rc -eq 0 ] || exit $rc
bash scripts/build_web.sh --all
# All unit tests but those that open a window, start the native program, send it signals, fake
# failing devices or fuzz (see web/CMakeLists.txt).
node --no-experimental-fetch build-web/cmake/menagerie_tests.js
node tests/web/browser_test.mjs build-web/web build-web/browser.png
