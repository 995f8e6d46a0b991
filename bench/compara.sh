#!/usr/bin/env bash
# Whole runs of this build and of an earlier commit's library, in turns, in
# one process (never part of the tests).
#   bench/compara.sh [COMMIT] [options of tavro_bench_execucoes]
#   bench/compara.sh 8aa3e04 --vezes 7
# The earlier library is built, as this one, RelWithDebInfo, in
# build-compara/COMMIT (a git worktree in build-compara/fontes-COMMIT).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/dependencias.sh base
commit=${1:-8aa3e04}
[ $# -gt 0 ] && shift
raiz=$PWD
fontes=$raiz/build-compara/fontes-$commit
saida=$raiz/build-compara/$commit
if [ ! -d "$fontes" ]; then
  git worktree prune
  git worktree add --detach "$fontes" "$commit" >/dev/null
fi
cmake -S "$fontes" -B "$saida" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRO_TESTS=OFF -DTAVRO_BENCH=OFF -DTAVRO_TOOLS=OFF -DTAVRO_DEMO=OFF >/dev/null
cmake --build "$saida" --target tavrolib >/dev/null
cmake --preset default >/dev/null
cmake --build --preset default --target tavro_bench_execucoes tavrolib >/dev/null
build/bin/tavro_bench_execucoes --biblioteca "atual=$raiz/build/lib/libtavrolib.so" \
  --biblioteca "$commit=$saida/lib/libtavrolib.so" "$@"
