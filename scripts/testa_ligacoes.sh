#!/usr/bin/env bash
# The bindings against the default build's library, each with its own
# language's compiler and runtime: the generated files match the export
# list and the header; the Python package's tests (pytest); a Free Pascal
# host and a C# host (mcs, mono) that write both samples, compared byte for
# byte with the fixtures.
set -euo pipefail
cd "$(dirname "$0")/.."
raiz=$PWD
source scripts/verificacao.sh
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

python3 bindings/gera.py --confere || falha "bindings out of date"
# Debian's python3, whose pytest the scripts install (another python3 may come first in PATH).
TAVRO_RAIZ=$raiz TAVROLIB_LIB=$raiz/build/lib/libtavrolib.so /usr/bin/python3 -m pytest -q -p no:cacheprovider \
  bindings/python/tests || falha "pytest"

build/bin/tavro exemplo --registros 102 >"$tmp/r102.txt"
build/bin/tavro exemplo --registros 98 >"$tmp/r98.txt"
confere() {  # confere NOME COMANDO...: runs both samples, compares with the fixtures
  local nome=$1; shift
  for par in "102 cat10207" "98 cat9807"; do
    # A folder with an accent: each binding passes paths as the file system names them.
    local l=${par%% *} pasta=${par##* } saida="$tmp/São Paulo $nome-${par%% *}"
    mkdir -p "$saida"
    "$@" "$tmp/r$l.txt" "$saida" "$raiz/data" || { falha "$nome host, $pasta"; continue; }
    confere_fixtures "$pasta" "$saida" "$nome host"
  done
}

fpc -Mdelphi -O1 -v0 -Fubindings/pascal -FU"$tmp" -o"$tmp/host-pascal" bindings/pascal/teste/host.pas \
  -Flbuild/lib -k-rpath="$raiz/build/lib" >"$tmp/fpc.log" 2>&1 || { cat "$tmp/fpc.log" >&2; falha "fpc"; }
[ -x "$tmp/host-pascal" ] && confere pascal "$tmp/host-pascal"

mcs -nologo -warnaserror -out:"$tmp/host.exe" bindings/csharp/Tavrolib.cs bindings/csharp/teste/Host.cs || falha "mcs"
ln -sf "$raiz/build/lib/libtavrolib.so.1" "$tmp/libTavrolib.so"  # the name Mono looks for
[ -f "$tmp/host.exe" ] && LD_LIBRARY_PATH=$tmp confere csharp mono "$tmp/host.exe"

termina ligacoes
