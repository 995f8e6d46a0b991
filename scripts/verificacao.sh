# Sourced by the check scripts (windows.sh, testa_instalacao.sh,
# testa_ligacoes.sh): counting failures, comparing a run's files with the
# fixtures, and the closing line.
falhas=0
falha() { echo "FALHA: $*" >&2; falhas=$((falhas + 1)); }

# confere_fixtures FIXTURE SAIDA ROTULO: the output file and the log of the
# run in SAIDA equal the fixture folder's (cat10207 or cat9807), and the run
# reported nothing.
confere_fixtures() {
  local f
  for f in VIZorudude.txt log_VIZorudude.txt; do
    cmp -s "tests/fixtures/$1/$f" "$2/$f" || falha "$3: $1/$f differs from the fixture"
  done
  if [ -e "$2/erro_VIZorudude.txt" ]; then falha "$3: $1 has an error file"; fi
}

# termina NOME: the closing line, and status 1 when something failed.
termina() {
  if [ "$falhas" -eq 0 ]; then echo "$1: 1 passed, 0 failed"; else echo "$1: 0 passed, 1 failed"; exit 1; fi
}
