#!/usr/bin/env bash
# Builds the library of an earlier commit, as this build is built
# (RelWithDebInfo), in build-compara/COMMIT (sources in a git worktree,
# build-compara/fontes-COMMIT), and prints the path of the library.
#   bench/constroi_commit.sh 8aa3e04
set -euo pipefail
cd "$(dirname "$0")/.."
commit=$1
raiz=$PWD
fontes=$raiz/build-compara/fontes-$commit
saida=$raiz/build-compara/$commit
if [ ! -d "$fontes" ]; then
  git worktree prune
  git worktree add --detach "$fontes" "$commit" >/dev/null 2>&1
fi
cmake -S "$fontes" -B "$saida" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRO_TESTS=OFF -DTAVRO_BENCH=OFF \
  -DTAVRO_TOOLS=OFF -DTAVRO_DEMO=OFF >/dev/null
cmake --build "$saida" --target tavrolib >/dev/null
echo "$saida/lib/libtavrolib.so"
