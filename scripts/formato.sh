#!/usr/bin/env bash
# The C++ sources in the project's one form (.clang-format, Debian's
# clang-format): `scripts/formato.sh` checks (exit 1 on any difference),
# `scripts/formato.sh --aplica` rewrites them. The public C header and the
# C hosts keep their own hand layout.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/dependencias.sh formato
mapfile -t fontes < <(git ls-files '*.cpp' '*.h' | grep -v '^include/')
if [[ "${1:-}" == "--aplica" ]]; then
  clang-format -i "${fontes[@]}"
else
  clang-format --dry-run --Werror "${fontes[@]}"
  echo "formato: ${#fontes[@]} arquivos conferem"
fi
