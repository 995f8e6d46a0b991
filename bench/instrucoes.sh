#!/usr/bin/env bash
# The library's own work per record, in instructions executed inside the
# record exports (valgrind's callgrind): this build's beside an earlier
# commit's. The count is the same on any machine, whatever its system calls
# cost; the system calls themselves are not in it.
#   bench/instrucoes.sh [COMMIT]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/dependencias.sh base perfil
commit=${1:-8aa3e04}
anterior=$(bench/constroi_commit.sh "$commit")
cmake --preset default >/dev/null
cmake --build --preset default --target tavro_bench_execucoes tavrolib >/dev/null
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# Runs A (200 invoices, 1,802 records) and B (2,000 invoices, 12,002
# records), each twice (the bench's measuring pass and one timed run).
conta() {  # LIBRARY EXPORTS -> instructions
  valgrind --tool=callgrind --callgrind-out-file="$tmp/saida" --toggle-collect="$2" \
    build/bin/tavro_bench_execucoes --biblioteca "x=$1" --notas-a 200 --notas-b 1200 --vezes 1 >/dev/null 2>&1
  callgrind_annotate "$tmp/saida" | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }'
}
printf '%-16s %14s %14s %8s\n' "instruções por registro" "atual" "$commit" "razão"
for execucao in "A 'Registro*_CAT10207' 3604" "B 'Registro2*_CAT9807' 24004"; do
  eval "set -- $execucao"
  atual=$(conta "$PWD/build/lib/libtavrolib.so" "$2")
  velho=$(conta "$anterior" "$2")
  awk -v n="$1" -v a="$atual" -v v="$velho" -v r="$3" \
    'BEGIN { printf "execução %-15s %14.0f %14.0f %8.2f\n", n, a / r, v / r, a / v }'
done
