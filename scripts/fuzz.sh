#!/usr/bin/env bash
# Runs the fuzz targets (built by the "fuzz" preset) for SECONDS seconds in
# all, on copies of their seed corpora: the plain exports for half of the
# time, the runs a host holds for a third, a spreadsheet's reading for the
# rest. Findings land in
# build-fuzz/achados/.
#   scripts/fuzz.sh 60        what the test command runs
#   scripts/fuzz.sh 3600 2    an hour, two workers
set -euo pipefail
cd "$(dirname "$0")/.."
segundos=${1:-60}
trabalhos=${2:-1}
mkdir -p build-fuzz/achados
roda() {  # roda ALVO CORPUS SEGUNDOS
  local corpus=build-fuzz/$2
  mkdir -p "$corpus"
  cp -n "fuzz/$2"/* "$corpus"/ 2>/dev/null || true
  local args=(-max_len=65600 -max_total_time="$3" -timeout=20 -rss_limit_mb=4096
              -artifact_prefix=build-fuzz/achados/ -print_final_stats=1)
  if [ "$trabalhos" -gt 1 ]; then
    args+=(-jobs="$trabalhos" -workers="$trabalhos")
  fi
  "build-fuzz/bin/$1" "$corpus" "${args[@]}" 2>&1 | grep -E '^(stat::|INVARIANTE|==[0-9]+==ERROR|SUMMARY)|Done [0-9]+ runs' || true
}
roda tavro_fuzz corpus $((segundos / 2))
roda tavro_fuzz_execucoes corpus_execucoes $((segundos / 3))
roda tavro_fuzz_planilha corpus_planilha $((segundos - segundos / 2 - segundos / 3))
test -z "$(ls -A build-fuzz/achados)" || { echo "fuzz findings in build-fuzz/achados/" >&2; exit 1; }
echo "fuzz: 1 passed, 0 failed"
