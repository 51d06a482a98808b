#!/usr/bin/env bash
# Builds the libraries the game links, for WebAssembly, from Debian's own
# source packages with Debian's emscripten: ./scripts/build-web-deps.sh [PREFIX]
# (default build-web/deps). Each library is built once; a stamp in PREFIX/stamps/
# marks it done, so a second run costs nothing. Only what the game uses is built:
# SDL's video, audio, events and timers; PNG and JPEG through SDL_image's own
# decoder; TrueType through FreeType without its optional libraries; MP3 through
# SDL_mixer's own decoder; SQLite single-threaded.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
prefix=$(mkdir -p "${1:-$root/build-web/deps}" && cd "${1:-$root/build-web/deps}" && pwd)
work=$prefix/work
mkdir -p "$work" "$prefix/stamps"
export NODE_PATH=/usr/share/nodejs
jobs=$(nproc)
flags="-O2"

# --- sources: apt-get source through a private list of the machine's own Debian entries
apt_private() {
    apt-get -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$work/apt/sources" \
        -o Dir::State::Lists="$work/apt/lists" -o Dir::Cache="$work/apt/cache" \
        -o Debug::NoLocking=1 "$@"
}
fetch_sources() {
    [[ -f $work/apt/fetched ]] && return
    mkdir -p "$work/apt/sources" "$work/apt/lists/partial" "$work/apt/cache/archives/partial"
    # The machine's Debian entries (those signed by Debian's archive key, or
    # one-line entries), as source entries: no mirror is named here.
    for f in /etc/apt/sources.list.d/*.sources; do
        [[ -f $f ]] || continue
        awk -v RS= -v ORS='\n\n' '/debian-archive-keyring/ { sub(/Types: deb/, "Types: deb-src"); print }' "$f" \
            >"$work/apt/sources/$(basename "$f")"
    done
    if [[ -f /etc/apt/sources.list ]]; then
        sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >"$work/apt/sources/machine.list"
    fi
    apt_private -qq update
    touch "$work/apt/fetched"
}
source_dir() {  # source_dir PACKAGE: unpacks it once into work/src/, prints its folder
    local pkg=$1
    mkdir -p "$work/src/$pkg"
    if ! compgen -G "$work/src/$pkg/*/debian" >/dev/null; then
        fetch_sources
        (cd "$work/src/$pkg" && apt_private -qq source --download-only "$pkg" >/dev/null &&
            dpkg-source --no-check -x ./*.dsc >/dev/null)
    fi
    dirname "$(compgen -G "$work/src/$pkg/*/debian" | head -n 1)"
}

done_stamp() { [[ -f $prefix/stamps/$1 ]]; }
stamp() { touch "$prefix/stamps/$1"; echo "web deps: $1 built" >&2; }

cmake_build() {  # cmake_build NAME SOURCE [cmake options...]
    local name=$1 src=$2
    shift 2
    emcmake cmake -S "$src" -B "$work/build/$name" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_C_FLAGS_RELEASE="$flags" -DCMAKE_CXX_FLAGS_RELEASE="$flags" \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
        -DBUILD_SHARED_LIBS=OFF "$@" >"$work/$name.configure.log" 2>&1 ||
        { tail -n 30 "$work/$name.configure.log"; return 1; }
    cmake --build "$work/build/$name" -j"$jobs" >"$work/$name.build.log" 2>&1 ||
        { tail -n 30 "$work/$name.build.log"; return 1; }
    cmake --install "$work/build/$name" >/dev/null
}

build_sdl2() {
    done_stamp sdl2 && return
    cmake_build sdl2 "$(source_dir libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
        -DSDL_TESTS=OFF -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF \
        -DSDL_SENSOR=OFF -DSDL_HIDAPI=OFF -DSDL_POWER=OFF -DSDL_LOCALE=OFF -DSDL_FILESYSTEM=OFF
    stamp sdl2
}

build_sdl2_image() {
    done_stamp sdl2_image && return
    # stb_image decodes PNG and JPEG: neither libpng nor libjpeg nor zlib is needed.
    cmake_build sdl2_image "$(source_dir libsdl2-image)" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF \
        -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_VENDORED=OFF \
        -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF \
        -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF \
        -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF \
        -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON -DSDL2IMAGE_PNG_SAVE=ON -DSDL2IMAGE_JPG_SAVE=ON
    stamp sdl2_image
}

build_freetype() {
    done_stamp freetype && return
    cmake_build freetype "$(source_dir freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
        -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
    stamp freetype
}

build_sdl2_ttf() {
    done_stamp sdl2_ttf && return
    cmake_build sdl2_ttf "$(source_dir libsdl2-ttf)" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF \
        -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_FREETYPE=ON
    stamp sdl2_ttf
}

build_sdl2_mixer() {
    done_stamp sdl2_mixer && return
    # The game's sounds are MP3 files, decoded by the bundled dr_mp3.
    cmake_build sdl2_mixer "$(source_dir libsdl2-mixer)" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF \
        -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF \
        -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
        -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON
    stamp sdl2_mixer
}

build_tinyxml2() {
    done_stamp tinyxml2 && return
    cmake_build tinyxml2 "$(source_dir tinyxml2)" -Dtinyxml2_BUILD_TESTING=OFF -DBUILD_TESTING=OFF
    stamp tinyxml2
}

build_sqlite() {
    done_stamp sqlite && return
    local src
    src=$(source_dir sqlite3)
    # Debian ships the full tree: the amalgamation is made natively (it needs tclsh).
    mkdir -p "$work/build/sqlite"
    (cd "$work/build/sqlite" && "$src/configure" --disable-tcl >/dev/null && make -s sqlite3.c >/dev/null 2>&1)
    mkdir -p "$prefix/include" "$prefix/lib"
    emcc $flags -c "$work/build/sqlite/sqlite3.c" -o "$work/build/sqlite/sqlite3.o" \
        -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 \
        -DSQLITE_OMIT_DEPRECATED -DSQLITE_DQS=0
    emar rcs "$prefix/lib/libsqlite3.a" "$work/build/sqlite/sqlite3.o"
    cp "$work/build/sqlite/sqlite3.h" "$src/src/sqlite3ext.h" "$prefix/include/" 2>/dev/null ||
        cp "$work/build/sqlite/sqlite3.h" "$prefix/include/"
    stamp sqlite
}

build_rapidjson() {
    done_stamp rapidjson && return
    # Headers only.
    mkdir -p "$prefix/include"
    cp -r "$(source_dir rapidjson)/include/rapidjson" "$prefix/include/"
    stamp rapidjson
}

build_sdl2
build_sdl2_image
build_freetype
build_sdl2_ttf
build_sdl2_mixer
build_tinyxml2
build_sqlite
build_rapidjson
