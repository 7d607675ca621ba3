#!/usr/bin/env bash
# Installs the Debian packages Menagerie builds and runs with. Safe to run again.
set -euo pipefail
packages=(
  cmake g++ make pkg-config clang-format git ccache
  libsdl2-dev libsdl2-mixer-dev libgl-dev libgl1-mesa-dri
  libimgui-dev nlohmann-json3-dev libsqlite3-dev libpng-dev
  libgtest-dev libbenchmark-dev
  fonts-dejavu-core
  xvfb xauth
)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
"${sudo_cmd[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
