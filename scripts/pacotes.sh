#!/usr/bin/env bash
# Builds the Debian packages into dist/: libtavrolib1 (the library and the
# code lists), libtavrolib-dev (header, .so link, CMake package, .pc) and
# tavro (the program and its man page). Prints their paths.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/compila_distribuicao.sh
rm -f build-deb/*.deb
( cd build-deb && cpack -G DEB >/dev/null 2>&1 ) || { echo "cpack failed" >&2; exit 1; }
mkdir -p dist
for d in build-deb/*.deb; do
  cp "$d" dist/
  echo "dist/$(basename "$d")"
done
