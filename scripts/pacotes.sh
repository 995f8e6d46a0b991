#!/usr/bin/env bash
# Builds the Debian packages into dist/ with debhelper (debian/): libtavrolib1
# (the library and the code lists), libtavrolib-dev (header, .so link, CMake
# package, .pc) and tavro (the program and its man page). Prints their paths.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/dependencias.sh base pacotes
mkdir -p dist
rm -f dist/*.deb
# debhelper skips the build when its stamp is there: without these a second
# run would package the library of the first (build-deb/ stays, so the
# build is incremental).
rm -f debian/debhelper-build-stamp debian/*.debhelper.log
{ debian/rules build && debian/rules binary; } >build-deb.log 2>&1 || { tail -40 build-deb.log >&2; exit 1; }
ls dist/*.deb
