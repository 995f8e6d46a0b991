#!/usr/bin/env bash
# The bindings against the default build's library, each with its own
# language's compiler and runtime: the generated files match the export
# list, the header and the records' tables; the Python package's tests
# (pytest) from the source tree; then the wheel as its users get it
# (scripts/wheel.sh): its tag and contents, installed with pip --no-index
# into a fresh venv, the same tests run from another folder against the
# installed package with no environment variable, and mypy --strict on a
# typed host; the source folder builds a pure wheel with pip offline; a Free
# Pascal host and a C# host (mcs, mono) that write both samples, compared
# byte for byte with the fixtures.
set -euo pipefail
cd "$(dirname "$0")/.."
raiz=$PWD
source scripts/verificacao.sh
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Debian's python3, whose pytest, build and mypy the scripts install (another python3 may come first in PATH).
py=/usr/bin/python3
$py bindings/gera.py --confere || falha "bindings out of date"
PYTHONPATH=$raiz/bindings/python TAVROLIB_LIB=$raiz/build/lib/libtavrolib.so $py -m pytest -q -p no:cacheprovider \
  bindings/python/tests || falha "pytest, source tree"

roda=$(scripts/wheel.sh) || falha "wheel"
versao=$(scripts/versao.sh)
$py - "$roda" "$versao" <<'PY' || falha "wheel contents"
import subprocess, sys, tempfile, zipfile
z, v = zipfile.ZipFile(sys.argv[1]), sys.argv[2]
nomes = set(z.namelist())
for n in ('tavrolib/libtavrolib.so.1', 'tavrolib/listas/cfop.res', 'tavrolib/listas/ncm.res', 'tavrolib/py.typed',
          'tavrolib/__init__.py', f'tavrolib-{v}.dist-info/LICENSE'):
    assert n in nomes, n
wheel = z.read(f'tavrolib-{v}.dist-info/WHEEL').decode()
assert 'Tag: py3-none-linux_x86_64' in wheel and 'Root-Is-Purelib: false' in wheel, wheel
with tempfile.NamedTemporaryFile() as f:
    f.write(z.read('tavrolib/libtavrolib.so.1')); f.flush()
    simbolos = subprocess.run(['readelf', '-S', f.name], capture_output=True, text=True).stdout
    assert '.symtab' not in simbolos, 'the library is not stripped'
PY
$py -m venv --system-site-packages "$tmp/venv"  # Debian's pytest and mypy; tavrolib from the wheel only
"$tmp/venv/bin/pip" install -q --no-index "$roda" || falha "pip install --no-index"
mkdir -p "$tmp/outra"
( cd "$tmp/outra" && env -u TAVROLIB_LIB -u PYTHONPATH "$tmp/venv/bin/python" -c '
import sys, tavrolib
assert tavrolib.__file__.startswith(sys.prefix), tavrolib.__file__
assert tavrolib.LISTAS.startswith(sys.prefix), tavrolib.LISTAS
assert tavrolib.biblioteca._name.startswith(sys.prefix), tavrolib.biblioteca._name' ) || falha "wheel: import from the venv"
( cd "$tmp/outra" && env -u TAVROLIB_LIB -u PYTHONPATH "$tmp/venv/bin/python" -m pytest -q -p no:cacheprovider \
  "$raiz/bindings/python/tests" ) || falha "pytest, installed wheel"
( cd "$tmp/outra" && env -u TAVROLIB_LIB -u PYTHONPATH "$tmp/venv/bin/python" -m mypy --strict --no-incremental \
  "$raiz/bindings/python/tests/host_tipado.py" && mkdir -p "São Paulo" &&
  env -u TAVROLIB_LIB -u PYTHONPATH "$tmp/venv/bin/python" "$raiz/bindings/python/tests/host_tipado.py" "São Paulo" ) ||
  falha "typed host"
cp -r bindings/python "$tmp/fonte"
$py -m pip wheel -q --no-build-isolation --no-index --no-deps -w "$tmp/pura" "$tmp/fonte" >/dev/null || falha "pip wheel"
[ -f "$tmp/pura/tavrolib-$versao-py3-none-any.whl" ] || falha "pip wheel: no pure wheel ($(ls "$tmp/pura" 2>/dev/null))"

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
# The Windows kit's Delphi sample, built here with Free Pascal and run in a
# folder with the lists.
mkdir -p "$tmp/exemplo-pascal"
fpc -Mdelphi -O1 -v0 -Fubindings/pascal -FU"$tmp/exemplo-pascal" -o"$tmp/exemplo-pascal/exemplo" \
  docs/kit-windows/Exemplo.dpr -Flbuild/lib -k-rpath="$raiz/build/lib" >"$tmp/fpc-exemplo.log" 2>&1 ||
  { cat "$tmp/fpc-exemplo.log" >&2; falha "fpc: the kit's Delphi sample"; }
cp data/cfop.res data/ncm.res "$tmp/exemplo-pascal/"
( cd "$tmp/exemplo-pascal" && ./exemplo ) | grep -q "desfecho: -2 no campo 2 (Data de vencimento da parcela)" ||
  falha "the kit's Delphi sample"

# C#: the Tavrolib assembly with its Mono map beside it, and a host built
# against it; here the build tree's library through LD_LIBRARY_PATH (the
# installed one is found with no variable: scripts/testa_instalacao.sh).
mkdir -p "$tmp/cs"
mcs -nologo -warnaserror -target:library -out:"$tmp/cs/Tavrolib.dll" bindings/csharp/Tavrolib.cs || falha "mcs Tavrolib.dll"
cp bindings/csharp/Tavrolib.dll.config "$tmp/cs/"
mcs -nologo -warnaserror -r:"$tmp/cs/Tavrolib.dll" -out:"$tmp/cs/host.exe" bindings/csharp/teste/Host.cs || falha "mcs host"
[ -f "$tmp/cs/host.exe" ] && LD_LIBRARY_PATH=$raiz/build/lib confere csharp mono "$tmp/cs/host.exe"

termina ligacoes
