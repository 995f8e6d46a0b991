#!/usr/bin/env bash
# Builds the Debian packages into dist/ with debhelper (debian/): libtavrolib1
# (the library and the code lists), libtavrolib-dev (header, .so link, CMake
# package, .pc) and tavro (the program and its man page). Prints their paths.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/dependencias.sh base pacotes
mkdir -p dist
rm -f dist/*.deb
{ debian/rules build && debian/rules binary; } >build-deb.log 2>&1 || { tail -40 build-deb.log >&2; exit 1; }
ls dist/*.deb
