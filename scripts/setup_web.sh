#!/usr/bin/env bash
# Installs what the web build and its browser test need: Debian's emscripten, node-acorn, chromium
# and fonttools (the page carries its fonts cut to the characters the game draws), a deb-src entry
# for the libraries' source packages, and puppeteer-core from npm into a cache outside the clone. Safe to run again. Exits with 3 when the tools cannot be installed.
set -euo pipefail
packages=(emscripten node-acorn chromium xz-utils fonttools)
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

list=/etc/apt/sources.list.d/menagerie-src.sources
need_update=0
if ! apt-get source --print-uris libsdl2 >/dev/null 2>&1; then
  if [ ! -f "$list" ]; then
    suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
    printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s %s-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
      "$suite" "$suite" | "${sudo_cmd[@]}" tee "$list" >/dev/null || exit 3
  fi
  need_update=1
fi
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
# Node may come from elsewhere than Debian; only its absence asks for Debian's.
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -gt 0 ] || [ $need_update -eq 1 ]; then
  "${sudo_cmd[@]}" apt-get update -q || exit 3
fi
if [ ${#missing[@]} -gt 0 ]; then
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends \
    "${missing[@]}" || exit 3
fi

npm_dir=${MENAGERIE_WEB_NODE:-${XDG_CACHE_HOME:-$HOME/.cache}/menagerie-web/node}
if [ ! -d "$npm_dir/node_modules/puppeteer-core" ]; then
  mkdir -p "$npm_dir"
  (cd "$npm_dir" && npm install --no-audit --no-fund --silent puppeteer-core@22 >/dev/null) || exit 3
fi
