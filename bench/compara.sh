#!/usr/bin/env bash
# Whole runs of this build and of an earlier commit's library, in turns, in
# one process (never part of the tests).
#   bench/compara.sh [COMMIT] [options of tavro_bench_execucoes]
#   bench/compara.sh 8aa3e04 --vezes 7
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/dependencias.sh base
commit=${1:-8aa3e04}
[ $# -gt 0 ] && shift
anterior=$(bench/constroi_commit.sh "$commit")
cmake --preset default >/dev/null
cmake --build --preset default --target tavro_bench_execucoes tavrolib >/dev/null
build/bin/tavro_bench_execucoes --biblioteca "atual=$PWD/build/lib/libtavrolib.so" --biblioteca "$commit=$anterior" "$@"
