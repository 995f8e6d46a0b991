#!/usr/bin/env bash
# Builds the library as WebAssembly (preset web, emscripten) into
# build-web/bin/: tavrolib.js and tavrolib.wasm, for the page and the npm
# package.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/dependencias.sh base web
export NODE_PATH=/usr/share/nodejs  # emscripten's tools need Debian's node modules
cmake --preset web >/dev/null
cmake --build --preset web >/dev/null
