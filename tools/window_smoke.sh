#!/usr/bin/env bash
# Plays the first moves in a real window on a private virtual X server and writes a screenshot (the
# README's picture comes from here). The checks themselves are the WindowSmoke tests.
# Usage: tools/window_smoke.sh [BUILD_DIR] [OUTPUT.png] [SCRIPT] [more menagerie options...]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shot=${2:-/tmp/menagerie_shot.png}
script=${3:-tests/sdl/buy_first.script}
shift $(($# > 3 ? 3 : $#))
if ! command -v Xvfb >/dev/null; then
  echo "window_smoke: Xvfb is missing (apt-get install xvfb)" >&2
  exit 2
fi
"$build/on_virtual_display" 1280x720 "$build/menagerie" --screenshot "$shot" --frames 120 \
  --script "$script" --store :memory: "$@"
