#!/usr/bin/env bash
# Plays the first moves in a real window under a virtual X server and writes a screenshot (the
# README's picture comes from here). The checks themselves are the WindowSmoke tests.
# Usage: tools/window_smoke.sh [BUILD_DIR] [OUTPUT.png] [SCRIPT] [more menagerie options...]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shot=${2:-/tmp/menagerie_shot.png}
script=${3:-tests/sdl/buy_first.script}
shift $(($# > 3 ? 3 : $#))
if ! command -v xvfb-run >/dev/null; then
  echo "window_smoke: xvfb-run is missing (apt-get install xvfb xauth)" >&2
  exit 2
fi
xvfb-run -a -s "-screen 0 1280x720x24" "$build/menagerie" --screenshot "$shot" --frames 120 \
  --script "$script" --store :memory: "$@"
