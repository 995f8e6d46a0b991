#!/usr/bin/env bash
# The library as its users get it, in the default build's tree:
#  1. `cmake --install` into a temporary prefix; a C host built with
#     pkg-config and a CMake host built with find_package(tavrolib), against
#     that prefix only, run both samples and must write the fixtures' files;
#     the installed tavro, moved elsewhere, runs `tavro exemplo` from an
#     empty folder.
#  2. The Debian packages (debian/, debhelper): built; lintian shows no error
#     or warning; installed with dpkg (as root only: CI runs on a throw-away
#     machine); `tavro exemplo` from an empty folder; the man page has every
#     command and option; dpkg-shlibdeps on a host built against the
#     installed library names libtavrolib1; a C# host runs under Mono against
#     the installed library with no environment variable; then purged.
set -euo pipefail
cd "$(dirname "$0")/.."
raiz=$PWD
source scripts/verificacao.sh
scripts/dependencias.sh base pacotes bindings
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

confere() {  # confere COMANDO... : runs both samples, compares with the fixtures
  for caso in "amostra-102 cat10207" "amostra-98 cat9807"; do
    set -- $caso
    local saida=$tmp/saida-$RANDOM
    mkdir -p "$saida"
    "${cmd[@]}" "$1" "$saida" "$raiz/data" || { falha "${cmd[*]} $1 failed"; continue; }
    confere_fixtures "$2" "$saida" "${cmd[*]}"
  done
}

# 1. Installed into a prefix.
prefixo=$tmp/prefixo
cmake --install build --prefix "$prefixo" >/dev/null
pc=$(PKG_CONFIG_PATH=$prefixo/lib/pkgconfig pkg-config --cflags --libs tavrolib)
cc -std=c11 -Idata tests/host_c.c $pc -Wl,-rpath,"$prefixo/lib" -o "$tmp/host_pkgconfig"
cmd=("$tmp/host_pkgconfig"); confere
cmake -S tests/instalacao -B "$tmp/host_cmake" -G Ninja -DCMAKE_PREFIX_PATH="$prefixo" \
  -DHOST_C="$raiz/tests/host_c.c" -DCMAKE_BUILD_RPATH="$prefixo/lib" >/dev/null
cmake --build "$tmp/host_cmake" >/dev/null
cmd=("$tmp/host_cmake/host_cmake"); confere
readelf -d "$prefixo/lib/libtavrolib.so.1.1.0" | grep -q 'SONAME.*\[libtavrolib.so.1\]' || falha "SONAME"
readelf -d "$prefixo/bin/tavro" | grep -q 'RUNPATH.*\[\$ORIGIN/../lib\]' || falha "tavro's RUNPATH"
mv "$prefixo" "$tmp/movido"
mkdir -p "$tmp/vazia1"
( cd "$tmp/vazia1" && env -u TAVRO_LISTAS "$tmp/movido/bin/tavro" exemplo >/dev/null ) || falha "tavro exemplo, moved"
tail -n1 "$tmp/vazia1/saida-exemplo/cat9807/VIZorudude.txt" | grep -q '^90|00001|00001|00001|15,00' ||
  falha "tavro exemplo, moved: trailer"

# 2. The Debian packages.
if [ "$(id -u)" -eq 0 ] && command -v dpkg >/dev/null; then
  versao=$(scripts/versao.sh)
  [ "$(dpkg-parsechangelog -S Version)" = "$versao-1" ] || falha "debian/changelog is not at version $versao-1"
  mapfile -t debs < <(scripts/pacotes.sh)
  [ ${#debs[@]} -eq 3 ] || falha "expected 3 packages, got ${#debs[@]}"
  lintian --fail-on error,warning "${debs[@]}" >"$tmp/lintian.txt" 2>&1 || { cat "$tmp/lintian.txt" >&2; falha "lintian"; }
  remove() { dpkg -P tavro libtavrolib-dev libtavrolib1 >/dev/null 2>&1 || true; }
  trap 'remove; rm -rf "$tmp"' EXIT
  dpkg -i "${debs[@]}" >/dev/null || falha "dpkg -i"
  mkdir -p "$tmp/vazia2"
  ( cd "$tmp/vazia2" && /usr/bin/tavro exemplo >/dev/null ) || falha "installed tavro exemplo"
  [ -s "$tmp/vazia2/saida-exemplo/cat10207/VIZorudude.txt" ] || falha "installed tavro exemplo wrote nothing"
  man -w tavro >/dev/null 2>&1 || falha "man -w tavro"
  pagina=$(zcat "$(man -w tavro)")
  for termo in gerar validar exemplo conferir campos '\-\-json' '\-\-quiet' '\-\-version'; do
    grep -qF -- "$termo" <<<"$pagina" || falha "man page lacks $termo"
  done
  for pacote in libtavrolib1 libtavrolib-dev tavro; do
    [ -f "/usr/share/doc/$pacote/copyright" ] && [ -f "/usr/share/doc/$pacote/changelog.Debian.gz" ] ||
      falha "$pacote: copyright or changelog.Debian.gz missing"
  done
  # A host program packaged by someone else: its dependency on the library.
  cc -std=c11 -Idata tests/host_c.c $(pkg-config --cflags --libs tavrolib) -o "$tmp/host_instalado"
  mkdir -p "$tmp/fonte/debian"
  printf 'Source: host\n\nPackage: host\nArchitecture: any\n' >"$tmp/fonte/debian/control"
  deps=$(cd "$tmp/fonte" && dpkg-shlibdeps -O "$tmp/host_instalado" 2>&1) || falha "dpkg-shlibdeps: $deps"
  # The host calls the runs a host holds too, which came with 1.1.0.
  grep -q 'libtavrolib1 (>= 1.1.0)' <<<"$deps" || falha "dpkg-shlibdeps: $deps"
  cmd=("$tmp/host_instalado"); confere
  # C#: the Tavrolib assembly with its Mono map, the installed library, no variable.
  mkdir -p "$tmp/cs"
  mcs -nologo -target:library -out:"$tmp/cs/Tavrolib.dll" bindings/csharp/Tavrolib.cs &&
    cp bindings/csharp/Tavrolib.dll.config "$tmp/cs/" &&
    mcs -nologo -r:"$tmp/cs/Tavrolib.dll" -out:"$tmp/cs/host.exe" bindings/csharp/teste/Host.cs || falha "mcs"
  for par in "102 cat10207" "98 cat9807"; do
    set -- $par
    /usr/bin/tavro exemplo --registros "$1" >"$tmp/cs/r$1.txt"
    mkdir -p "$tmp/cs/São Paulo $1"
    env -u LD_LIBRARY_PATH mono "$tmp/cs/host.exe" "$tmp/cs/r$1.txt" "$tmp/cs/São Paulo $1" /usr/share/tavrolib ||
      falha "mono host against the installed library, $2"
    confere_fixtures "$2" "$tmp/cs/São Paulo $1" "mono host, installed library"
  done
  remove
  for pacote in libtavrolib1 libtavrolib-dev tavro; do
    if dpkg -s "$pacote" >/dev/null 2>&1; then falha "dpkg -P left $pacote"; fi
  done
  [ ! -e /usr/share/tavrolib ] && [ ! -e /usr/share/doc/libtavrolib1 ] || falha "purge left files"
else
  echo "packages: not root, dpkg -i skipped" >&2
fi

termina instalacao
