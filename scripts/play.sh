#!/usr/bin/env bash
# Builds the game and starts it in a window on the player's own save.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target menagerie
exec build/menagerie "$@"
