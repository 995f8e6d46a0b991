#!/usr/bin/env bash
# Installs what is missing, builds, and writes both sample files (CAT 102/07
# and CAT 98/07) into ./saida-exemplo with the bundled code lists.
set -euo pipefail
cd "$(dirname "$0")"
scripts/dependencias.sh base
# Quiet when the build works; its whole output when it does not.
registro=$(mktemp)
trap 'rm -f "$registro"' EXIT
if ! { cmake --preset default && cmake --build --preset default --target tavro tavrolib; } >"$registro" 2>&1; then
  cat "$registro" >&2
  echo "exemplo.sh: the build failed (above)" >&2
  exit 1
fi
build/bin/tavro exemplo --saida saida-exemplo
