#!/usr/bin/env bash
# Builds the web version: the libraries from Debian source packages into a cache outside the
# clone (once per set of versions), then the game into build-web/ and the page into build-web/web/.
#   bash scripts/build_web.sh            the game and the page
#   bash scripts/build_web.sh --tests    the unit tests as wasm for Node (build-web/cmake/menagerie_tests.js)
#   bash scripts/build_web.sh --all      both, in one build that keeps every core busy
#   bash scripts/build_web.sh --deps     only the cached libraries
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:-game}
case $mode in
  game | --tests | --all | --deps) ;;
  *) echo "build_web: unknown option '$mode' (none, --tests, --all or --deps)" >&2; exit 2 ;;
esac
jobs=${MENAGERIE_WEB_JOBS:-$(nproc)}

bash "$root/scripts/setup_web.sh"
export NODE_PATH=/usr/share/nodejs

# The cache key: the source packages' versions, the compiler's and this recipe's revision.
recipe=2
packages=(libsdl2 libsdl2-mixer imgui sqlite3 zlib libpng1.6)
dscs=$(apt-get source --print-uris "${packages[@]}" 2>/dev/null | awk '$2 ~ /\.dsc$/ {print $2}')
if [ "$(echo "$dscs" | grep -c .)" -ne ${#packages[@]} ]; then
  echo "build_web: apt-get cannot find the source packages ${packages[*]} (a deb-src entry is missing?)" >&2
  exit 1
fi
key=$({ echo "$dscs"; emcc --version | head -1; echo "recipe $recipe"; } | sha256sum | cut -c1-16)
cache=${MENAGERIE_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/menagerie-web}/$key
prefix=$cache/prefix

# Each library is built once; a build stopped half-way goes on from the last one finished. The
# libraries are compiled file by file, $jobs at a time, with the configurations their sources carry
# for this compiler: their configure checks alone took minutes.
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
  # SQLite is one large file: it compiles beside the others.
  local lib sqlite_pid=""
  if [ ! -f "$work/.sqlite" ]; then
    build_step sqlite &
    sqlite_pid=$!
  fi
  for lib in sdl mixer zlib png imgui; do
    [ -f "$work/.$lib" ] || build_step "$lib"
  done
  [ -z "$sqlite_pid" ] || wait "$sqlite_pid"
  rm -rf "$work"
  touch "$prefix/.complete"
}

# Builds one library (build_$1) and marks it done.
build_step() {
  local started=$SECONDS
  "build_$1"
  echo "build_web:   $1 took $((SECONDS - started)) s"
  touch "$cache/work/.$1"
}

# Compiles each source named on the input into $1 (a folder of objects) with the compiler and
# flags that follow, $jobs at a time, then archives the objects as the library $2; any failure
# fails the build. Sources of the same name in different folders keep apart.
compile_lib() {
  local objs=$1 lib=$2
  shift 2
  mkdir -p "$objs"
  # shellcheck disable=SC2016  # expanded by the shell xargs starts
  tr '\n' '\0' | xargs -0 -P "$jobs" -I{} sh -c \
    'o="$1/$(echo "$2" | tr / _).o"; shift; src=$1; shift; "$@" -c "$src" -o "$o"' \
    sh "$objs" {} "$@"
  rm -f "$prefix/lib/$lib"
  emar rcs "$prefix/lib/$lib" "$objs"/*.o
}

lib_flags=(-Os -DNDEBUG)

build_sdl() {
  local s=$cache/work/libsdl2
  echo "build_web: SDL2 (video, events, audio and timers for the browser)"
  # The glob of SDL's own build for every platform, and the browser's drivers; the sources' own
  # configuration for this compiler (include/SDL_config_emscripten.h) chooses what they hold.
  (cd "$s" && ls src/*.c src/{atomic,audio,cpuinfo,dynapi,events,file,joystick,haptic,hidapi,libm}/*.c \
      src/{locale,misc,power,render,sensor,stdlib,thread,timer,video}/*.c src/render/*/*.c \
      src/video/yuv2rgb/*.c src/{audio,video,misc,joystick,power,locale,filesystem}/emscripten/*.c \
      src/audio/{dummy,disk}/*.c src/video/dummy/*.c src/haptic/dummy/*.c src/sensor/dummy/*.c \
      src/loadso/dlopen/*.c src/thread/generic/*.c src/timer/unix/*.c) |
    (cd "$s" && compile_lib "$cache/work/obj/sdl" libSDL2.a emcc "${lib_flags[@]}" -Iinclude)
  mkdir -p "$prefix/include/SDL2"
  cp "$s"/include/*.h "$prefix/include/SDL2/"
}

build_mixer() {
  local s=$cache/work/libsdl2-mixer
  echo "build_web: SDL2_mixer (WAV)"
  (cd "$s" && ls src/*.c src/codecs/{music_wav,mp3utils,load_aiff,load_voc}.c) |
    (cd "$s" && compile_lib "$cache/work/obj/mixer" libSDL2_mixer.a emcc "${lib_flags[@]}" \
       -DMUSIC_WAV -Iinclude -Isrc -Isrc/codecs -I"$prefix/include/SDL2")
  cp "$s/include/SDL_mixer.h" "$prefix/include/SDL2/"
}

build_zlib() {
  local s=$cache/work/zlib
  echo "build_web: zlib"
  ls "$s"/*.c | compile_lib "$cache/work/obj/z" libz.a emcc "${lib_flags[@]}" -DZ_HAVE_UNISTD_H
  cp "$s"/zlib.h "$s"/zconf.h "$prefix/include/"
}

build_png() {
  local s=$cache/work/libpng1.6
  echo "build_web: libpng"
  cp "$s/scripts/pnglibconf.h.prebuilt" "$s/pnglibconf.h"
  printf "$s/%s.c\n" png pngerror pngget pngmem pngpread pngread pngrio pngrtran pngrutil pngset \
    pngtrans pngwio pngwrite pngwtran pngwutil |
    compile_lib "$cache/work/obj/png" libpng16.a emcc "${lib_flags[@]}" -I"$prefix/include"
  cp "$s"/png.h "$s"/pngconf.h "$s"/pnglibconf.h "$prefix/include/"
}

build_sqlite() {
  echo "build_web: SQLite"
  mkdir -p "$cache/work/sqlite-build"
  (cd "$cache/work/sqlite-build" && ../sqlite3/configure >configure.log 2>&1 &&
     make -j"$jobs" sqlite3.c >make.log 2>&1)
  echo "$cache/work/sqlite-build/sqlite3.c" |
    compile_lib "$cache/work/obj/sqlite" libsqlite3.a emcc "${lib_flags[@]}" \
      -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=0
  cp "$cache/work/sqlite-build/sqlite3.h" "$prefix/include/"
}

build_imgui() {
  local s=$cache/work/imgui
  echo "build_web: Dear ImGui"
  mkdir -p "$prefix/include/imgui/backends"
  cp "$s"/*.h "$prefix/include/imgui/"
  cp "$s"/backends/imgui_impl_opengl3*.h "$prefix/include/imgui/backends/"
  # Release: its asserts are off, as they are for the game's own code.
  printf "$s/%s.cpp\n" imgui imgui_draw imgui_tables imgui_widgets backends/imgui_impl_opengl3 |
    compile_lib "$cache/work/obj/imgui" libimgui.a em++ "${lib_flags[@]}" -DIMGUI_IMPL_OPENGL_ES3 \
      -I"$s"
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
cmake_args=(-DCMAKE_BUILD_TYPE=Release -DMENAGERIE_WEB_PREFIX="$prefix" -DMENAGERIE_WEB_DATA="$out/data"
            -DMENAGERIE_WEB_FONTS="$out/fonts")
if [ "$mode" = "--tests" ]; then
  echo "build_web: the unit tests for Node"
  emcmake cmake -S "$root/web" -B "$out/cmake" "${cmake_args[@]}" >/dev/null
  cmake --build "$out/cmake" -j"$jobs" --target menagerie_tests
  exit 0
fi

# The page's data: the game's own, except that music tracks (sounds over 200 kB) are silent
# stand-ins of the same length and the same header. Once the zoo is on screen the page renders the
# real ones with the game's sound tool in a worker (music/), so the tracks cost no download.
echo "build_web: the game"
rm -rf "$out/data" "$out/music"
mkdir -p "$out"
cp -r "$root/data" "$out/data"
# The fonts hold only the characters the game draws (platform/sdl/widget_painter.cpp, kRanges);
# the game reads no hinting or layout tables.
rm -rf "$out/fonts"
mkdir -p "$out/fonts"
for f in DejaVuSans DejaVuSans-Bold; do
  pyftsubset "/usr/share/fonts/truetype/dejavu/$f.ttf" --output-file="$out/fonts/$f.ttf" \
    --unicodes=U+0020-017F,U+2000-206F,U+20A0-20CF,U+2190-2199,U+2605-2606,U+2713-2714,U+2764 \
    --no-hinting --layout-features= --name-IDs='*' --drop-tables+=FFTM
done
names=()
for f in "$out"/data/sounds/*.wav; do
  [ -e "$f" ] || continue
  size=$(stat -c %s "$f")
  [ "$size" -gt 200000 ] || continue
  head -c 44 "$f" >"$f.head"
  mv "$f.head" "$f"
  truncate -s "$size" "$f"
  names+=("\"$(basename "$f")\"")
done
targets=(menagerie make_sounds)
[ "$mode" = "--all" ] && targets+=(menagerie_tests)
emcmake cmake -S "$root/web" -B "$out/cmake" "${cmake_args[@]}" >/dev/null
cmake --build "$out/cmake" -j"$jobs" --target "${targets[@]}"
rm -rf "$out/web"
mkdir -p "$out/web/music"
cp "$out"/cmake/menagerie.{js,wasm,data} "$out/web/"
cp "$root"/web/{index.html,shell.js,service-worker.js,manifest.webmanifest,icon-192.png,icon-512.png} \
  "$out/web/"
cp "$out"/cmake/make_sounds.{js,wasm} "$out/web/music/"
cp "$root/web/music_worker.js" "$out/web/music/worker.js"
(IFS=,; echo "[${names[*]}]") >"$out/web/music/list.json"
# The service worker's cache is named after what it caches, so a new build replaces the old one.
version=$(cat "$out"/web/menagerie.{js,wasm,data} "$out"/web/*.js "$out"/web/music/* "$out/web/index.html" |
  sha256sum | cut -c1-12)
sed -i "s/@BUILD@/$version/" "$out/web/service-worker.js"
echo "build_web: the page is in $out/web (serve it with: python3 -m http.server -d $out/web 8080)"
