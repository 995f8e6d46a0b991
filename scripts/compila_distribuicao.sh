#!/usr/bin/env bash
# The build that is distributed (Debian packages, Python wheel): Release,
# installed under /usr, no tests, benchmarks or demo, in build-deb/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/dependencias.sh base
cmake -S . -B build-deb -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DTAVRO_TESTS=OFF -DTAVRO_BENCH=OFF -DTAVRO_DEMO=OFF >/dev/null
cmake --build build-deb >/dev/null
