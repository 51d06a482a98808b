#!/usr/bin/env bash
# Builds the web version into build-web/ (Release): its libraries first
# (scripts/build-web-deps.sh, once), then the game, warning-free. The page is
# build-web/index.html with page.js, klondike.js, klondike.wasm, klondike.data
# and icon.png beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
export NODE_PATH=/usr/share/nodejs  # Emscripten's node tools need Debian's node modules
./scripts/build-web-deps.sh build-web/deps
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DKLONDIKE_WERROR=ON "${launcher[@]}" >/dev/null
cmake --build build-web -j"$(nproc)"
