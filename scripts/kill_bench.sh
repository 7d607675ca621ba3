#!/usr/bin/env bash
# Kills the real game 1,000 times (or $1 times) while it buys, hires and collects, and reports how
# the save held up: the kills made, the time taken, the saves reported and the last one reached.
# Uses the release build in build/ (bash scripts/test.sh makes it).
set -euo pipefail
cd "$(dirname "$0")/.."
kills="${1:-1000}"
cmake --build build -j"$(nproc)" --target menagerie menagerie_tests >/dev/null
MENAGERIE_KILL_COUNT="$kills" ./build/menagerie_tests \
  --gtest_filter='GameKillTest.*' --gtest_brief=1 | grep -E '^game kills|FAILED|Failure' || true
