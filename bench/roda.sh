#!/usr/bin/env bash
# Builds and runs the benchmarks (never part of the tests).
#   bench/roda.sh            whole runs A and B beside their floor, the runs a host holds against
#                            the plain exports' run, then validators and filters,
#                            then the checker of finished files on large files, natively and in
#                            the browser page
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/dependencias.sh base perfil
cmake --preset default >/dev/null
cmake --build --preset default --target tavro_bench_execucoes tavro_bench_objetos tavro_bench_validadores tavro
echo "== Execuções inteiras (mediana de 5) =="
build/bin/tavro_bench_execucoes --vezes 5
echo
echo "== Execuções próprias contra as exportações; oito em oito threads contra uma (mediana de 5) =="
build/bin/tavro_bench_objetos --vezes 5
echo
echo "== Validadores e filtros, por chamada =="
build/bin/tavro_bench_validadores --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true \
  --benchmark_min_time=0.2 --benchmark_report_aggregates_only=true 2>&1 | grep -E 'median|Benchmark|---'
echo
echo "== Conferência de arquivos prontos (mediana de 3) =="
python3 bench/conferencia.py build/bin/tavro
echo
echo "== A página de conferência contra tavro conferir (mediana de 3) =="
scripts/web.sh >/dev/null
( cd web && npm ci --no-audit --no-fund --loglevel=error >/dev/null )
node bench/conferencia_web.mjs
