#!/usr/bin/env bash
# Builds the web version: the libraries from Debian source packages into a cache outside the
# clone (once per set of versions), then the game into build-web/ and the page into build-web/web/.
#   bash scripts/build_web.sh            the game and the page
#   bash scripts/build_web.sh --tests    the unit tests as wasm for Node (build-web/cmake/menagerie_tests.js)
#   bash scripts/build_web.sh --deps     only the cached libraries
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:-game}
jobs=${MENAGERIE_WEB_JOBS:-$(nproc)}

bash "$root/scripts/setup_web.sh"
export NODE_PATH=/usr/share/nodejs

# The cache key: the source packages' versions, the compiler's and this recipe's revision.
recipe=1
packages=(libsdl2 libsdl2-mixer imgui sqlite3 zlib libpng1.6)
dscs=$(apt-get source --print-uris "${packages[@]}" 2>/dev/null | awk '$2 ~ /\.dsc$/ {print $2}')
if [ "$(echo "$dscs" | grep -c .)" -ne ${#packages[@]} ]; then
  echo "build_web: apt-get cannot find the source packages ${packages[*]} (a deb-src entry is missing?)" >&2
  exit 1
fi
key=$({ echo "$dscs"; emcc --version | head -1; echo "recipe $recipe"; } | sha256sum | cut -c1-16)
cache=${MENAGERIE_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/menagerie-web}/$key
prefix=$cache/prefix

# Each library is built once; a build stopped half-way goes on from the last one finished.
build_deps() {
  local work=$cache/work
  mkdir -p "$work/src" "$prefix/lib" "$prefix/include"
  if [ ! -f "$work/.sources" ]; then
    (cd "$work/src" && apt-get source --download-only "${packages[@]}" >/dev/null 2>&1)
    local t
    for p in "${packages[@]}"; do
      t=$(ls "$work/src/${p}_"*.orig.tar.* | head -1)
      rm -rf "${work:?}/$p" && mkdir -p "$work/$p" && tar -xf "$t" -C "$work/$p" --strip-components=1
    done
    touch "$work/.sources"
  fi
  [ -f "$work/.sdl" ] || build_sdl
  [ -f "$work/.mixer" ] || build_mixer
  build_small
  rm -rf "$work"
  touch "$prefix/.complete"
}

build_sdl() {
  local work=$cache/work cm=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix")
  echo "build_web: SDL2 (the configure checks take a few minutes)"
  emcmake cmake -S "$work/libsdl2" -B "$work/sdl-build" "${cm[@]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON \
    -DSDL_TEST=OFF >"$work/sdl.log" 2>&1
  cmake --build "$work/sdl-build" -j"$jobs" >>"$work/sdl.log" 2>&1
  cmake --install "$work/sdl-build" >>"$work/sdl.log" 2>&1
  touch "$work/.sdl"
}

build_mixer() {
  local work=$cache/work cm=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix")
  echo "build_web: SDL2_mixer (WAV and OGG)"
  emcmake cmake -S "$work/libsdl2-mixer" -B "$work/mixer-build" "${cm[@]}" \
    -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DBUILD_SHARED_LIBS=OFF -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF \
    -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_CMD=OFF \
    -DSDL2MIXER_WAVE=ON >"$work/mixer.log" 2>&1
  cmake --build "$work/mixer-build" -j"$jobs" >>"$work/mixer.log" 2>&1
  cmake --install "$work/mixer-build" >>"$work/mixer.log" 2>&1
  touch "$work/.mixer"
}

build_small() {
  echo "build_web: zlib, libpng, SQLite, Dear ImGui"
  local work=$cache/work o=$cache/work/obj
  mkdir -p "$o/z" "$o/png" "$o/imgui"
  # Runs "$1" once per line of input, $jobs at a time; any failure fails the build.
  each() { xargs -P "$jobs" -I{} sh -c "$1"; }
  ls "$work"/zlib/*.c | each 'emcc -O2 -DZ_HAVE_UNISTD_H -c {} -o '"$o"'/z/$(basename {} .c).o'
  emar rcs "$prefix/lib/libz.a" "$o"/z/*.o
  cp "$work"/zlib/zlib.h "$work"/zlib/zconf.h "$prefix/include/"

  cp "$work/libpng1.6/scripts/pnglibconf.h.prebuilt" "$work/libpng1.6/pnglibconf.h"
  printf '%s\n' png pngerror pngget pngmem pngpread pngread pngrio pngrtran pngrutil pngset \
    pngtrans pngwio pngwrite pngwtran pngwutil |
    each 'emcc -O2 -I'"$prefix"'/include -c '"$work"'/libpng1.6/{}.c -o '"$o"'/png/{}.o'
  emar rcs "$prefix/lib/libpng16.a" "$o"/png/*.o
  cp "$work"/libpng1.6/png.h "$work"/libpng1.6/pngconf.h "$work"/libpng1.6/pnglibconf.h "$prefix/include/"

  mkdir -p "$work/sqlite-build"
  (cd "$work/sqlite-build" && ../sqlite3/configure >/dev/null 2>&1 && make sqlite3.c >/dev/null 2>&1)
  emcc -O2 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=0 \
    -c "$work/sqlite-build/sqlite3.c" -o "$o/sqlite3.o"
  emar rcs "$prefix/lib/libsqlite3.a" "$o/sqlite3.o"
  cp "$work/sqlite-build/sqlite3.h" "$prefix/include/"

  mkdir -p "$prefix/include/imgui/backends"
  cp "$work"/imgui/*.h "$prefix/include/imgui/"
  cp "$work"/imgui/backends/imgui_impl_opengl3*.h "$prefix/include/imgui/backends/"
  printf '%s\n' imgui imgui_draw imgui_tables imgui_widgets backends/imgui_impl_opengl3 |
    each 'em++ -O2 -DIMGUI_IMPL_OPENGL_ES3 -I'"$work"'/imgui -c '"$work"'/imgui/{}.cpp -o '"$o"'/imgui/$(basename {}).o'
  emar rcs "$prefix/lib/libimgui.a" "$o"/imgui/*.o

  # nlohmann-json without the rest of the system's headers.
  mkdir -p "$prefix/include/json"
  ln -sfn /usr/include/nlohmann "$prefix/include/json/nlohmann"
}

if [ ! -f "$prefix/.complete" ]; then
  echo "build_web: building the libraries into $cache"
  build_deps
else
  echo "build_web: libraries from $cache"
fi
[ "$mode" = "--deps" ] && exit 0

out=$root/build-web
cmake_args=(-DCMAKE_BUILD_TYPE=Release -DMENAGERIE_WEB_PREFIX="$prefix" -DMENAGERIE_WEB_DATA="$out/data")
if [ "$mode" = "--tests" ]; then
  echo "build_web: the unit tests for Node"
  emcmake cmake -S "$root/web" -B "$out/cmake" "${cmake_args[@]}" >/dev/null
  cmake --build "$out/cmake" -j"$jobs" --target menagerie_tests
  exit 0
fi

# The page's data: the game's own, except that music tracks (sounds over 200 kB) are silent
# stand-ins of the same length and the same header; the page fetches the real ones after the zoo
# is on screen, so the first download stays small.
echo "build_web: the game"
rm -rf "$out/data" "$out/music"
mkdir -p "$out/music"
cp -r "$root/data" "$out/data"
names=()
for f in "$out"/data/sounds/*.wav; do
  [ -e "$f" ] || continue
  size=$(stat -c %s "$f")
  [ "$size" -gt 200000 ] || continue
  name=$(basename "$f")
  mv "$f" "$out/music/$name"
  head -c 44 "$out/music/$name" >"$f"
  truncate -s "$size" "$f"
  names+=("\"$name\"")
done
(IFS=,; echo "[${names[*]}]") >"$out/music/list.json"
emcmake cmake -S "$root/web" -B "$out/cmake" "${cmake_args[@]}" >/dev/null
cmake --build "$out/cmake" -j"$jobs" --target menagerie
rm -rf "$out/web"
mkdir -p "$out/web"
cp "$out"/cmake/menagerie.{js,wasm,data} "$out/web/"
cp "$root"/web/{index.html,shell.js,service-worker.js,manifest.webmanifest,icon-192.png,icon-512.png} \
  "$out/web/"
cp -r "$out/music" "$out/web/music"
# The service worker's cache is named after what it caches, so a new build replaces the old one.
version=$(cat "$out"/web/menagerie.{js,wasm,data} "$out"/web/*.js "$out/web/index.html" | sha256sum | cut -c1-12)
sed -i "s/@BUILD@/$version/" "$out/web/service-worker.js"
echo "build_web: the page is in $out/web (serve it with: python3 -m http.server -d $out/web 8080)"
