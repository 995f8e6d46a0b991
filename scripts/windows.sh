#!/usr/bin/env bash
# Cross-builds Tavrolib.dll for 32-bit (stdcall, names from the .def) and
# 64-bit Windows, checks both export and import tables, and runs the Windows
# hosts under Wine against the end-to-end fixtures. The 32-bit DLL's calling
# convention is read from its code; where the kernel runs 32-bit programs,
# its kit runs under 32-bit Wine too.
set -euo pipefail
cd "$(dirname "$0")/.."
raiz=$PWD
source scripts/verificacao.sh

for p in windows-x86 windows-x64; do
  cmake --preset "$p" >/dev/null
  # ninja says what failed on its standard output: shown then, not swallowed.
  saida=$(cmake --build --preset "$p" 2>&1) || { echo "$saida" | tail -40 >&2; echo "$p: the build failed" >&2; exit 1; }
done

lista=build-windows-x64/gerados/exportacoes.lista
sistema='^(KERNEL32|USER32|ole32|msvcrt|ADVAPI32|ntdll)\.dll$'
for par in "x86 i686" "x64 x86_64"; do
  set -- $par
  dll=build-windows-$1/bin/Tavrolib.dll
  tabela=$("$2"-w64-mingw32-objdump -p "$dll")
  exportados=$(awk '/\[Ordinal\/Name Pointer\] Table/{f=1;next} f&&/^\t\[/{print $3} f&&!/^\t\[/{f=0}' <<<"$tabela" | sort)
  if [ "$exportados" != "$(sort "$lista")" ]; then
    falha "$1: the export table is not exactly the export list"
    diff <(echo "$exportados") <(sort "$lista") >&2 || true
  fi
  grep -q '@' <<<"$exportados" && falha "$1: decorated export names"
  while read -r nome; do
    [[ "$nome" =~ $sistema ]] || falha "$1: imports $nome, not a system DLL"
  done < <(awk '/DLL Name:/{print $3}' <<<"$tabela")
  echo "$1: $(wc -l <<<"$exportados") exports, imports: $(awk '/DLL Name:/{print $3}' <<<"$tabela" | tr '\n' ' ')"
done
# Each 32-bit export pops four bytes per argument on return (stdcall), read
# from its code.
python3 scripts/convencao_x86.py build-windows-x86/bin/Tavrolib.dll library/exportacoes.txt || falha "x86: calling convention"
# Every file of each DLL's build agrees on the locking objects' layout: the
# check program links only then (it ran at the build; run it too).
for p in x86 x64; do [ -e "build-windows-$p/bin/disposicao.exe" ] || falha "$p: the layout check did not link"; done

# The 64-bit hosts under Wine, in a throw-away prefix with Brazilian separators.
export WINEPREFIX=$raiz/build-windows-x64/wineprefix WINEDEBUG=-all
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=wine64
if [ ! -d "$WINEPREFIX" ]; then
  "$wine" wineboot -i >/dev/null 2>&1 || true
  "$wine" reg add 'HKCU\Control Panel\International' /v sDecimal /d , /f >/dev/null 2>&1
  "$wine" reg add 'HKCU\Control Panel\International' /v sThousand /d . /f >/dev/null 2>&1
fi
win() { echo "Z:${1//\//\\}"; }
bin=build-windows-x64/bin
( cd "$bin" && "$wine" verifica_exportacoes.exe Tavrolib.dll "$(win "$raiz/$lista")" ) || falha "run-time binding by name"
tmp=$(mktemp -d)
for caso in "amostra-102 cat10207" "amostra-98 cat9807" "vazia vazia"; do
  set -- $caso
  mkdir -p "$tmp/$2"
  ( cd "$bin" && "$wine" host_c.exe "$1" "$(win "$tmp/$2")" "$(win "$raiz/data")" ) || falha "host_c $1 under Wine"
  for f in VIZorudude.txt erro_VIZorudude.txt log_VIZorudude.txt; do
    if [ -e "tests/fixtures/$2/$f" ]; then
      cmp -s "tests/fixtures/$2/$f" "$tmp/$2/$f" || falha "$2/$f differs from the fixture under Wine"
    elif [ -e "$tmp/$2/$f" ]; then
      falha "$2/$f should not exist"
    fi
  done
done
# A run of its own in a folder named "São Paulo Ω" (a name the ANSI code
# page lacks), given in UTF-8: the library reaches it through the UTF-16
# calls; the same name through the ANSI export fails with the start's
# message. Then the held run on Windows (host_c retida).
mkdir -p "$tmp/objeto"
( cd "$bin" && "$wine" host_c.exe objeto "$(win "$tmp/objeto")" "$(win "$raiz/data")" ) || falha "host_c objeto under Wine"
for f in VIZorudude.txt log_VIZorudude.txt; do
  cmp -s "tests/fixtures/cat9807/$f" "$tmp/objeto/São Paulo Ω/$f" || falha "objeto: São Paulo Ω/$f differs from the fixture under Wine"
done
mkdir -p "$tmp/retida"
( cd "$bin" && "$wine" host_c.exe retida "$(win "$tmp/retida")" "$(win "$raiz/data")" ) || falha "host_c retida under Wine"

# Windows set to a decimal point (English settings): the host sends "15.00",
# and the files are the same bytes, with the decimal comma.
separadores() {
  "$wine" reg add 'HKCU\Control Panel\International' /v sDecimal /d "$1" /f >/dev/null 2>&1 &&
    "$wine" reg add 'HKCU\Control Panel\International' /v sThousand /d "$2" /f >/dev/null 2>&1 ||
    falha "Wine's regional separators could not be set to '$1' '$2'"
}
separadores . ,
for caso in "amostra-102-ponto cat10207" "amostra-98-ponto cat9807"; do
  set -- $caso
  rm -rf "$tmp/$2" && mkdir -p "$tmp/$2"
  ( cd "$bin" && "$wine" host_c.exe "$1" "$(win "$tmp/$2")" "$(win "$raiz/data")" ) || falha "host_c $1 under Wine"
  confere_fixtures "$2" "$tmp/$2" "decimal point"
done
# tavro.exe's record files carry Brazilian amounts: its runs say so, and the
# sample is accepted under a decimal point too.
( cd "$bin" && "$wine" tavro.exe exemplo --saida "$(win "$tmp/ponto")" --listas "$(win "$raiz/data")" >/dev/null ) ||
  falha "tavro.exe exemplo under a decimal point"
for par in cat10207 cat9807; do confere_fixtures "$par" "$tmp/ponto/$par" "tavro.exe exemplo, decimal point"; done
separadores , .
rm -rf "$tmp"

# The kits as hosts get them: their files and version, and a host linked
# against each kit's import library (the 64-bit one run under Wine, with the
# kit's DLL and lists, writing the fixtures' files).
versao=$(scripts/versao.sh)
scripts/empacota.sh >/dev/null || { falha "the kits could not be made (scripts/empacota.sh)"; termina windows; }
kits=$(mktemp -d)
for trio in "win32 i686" "win64 x86_64"; do
  set -- $trio
  python3 scripts/confere_kit.py "dist/Tavrolib-$1.zip" "$1" "$versao" >/dev/null || falha "kit $1"
  ( cd "$kits" && cmake -E tar xf "$raiz/dist/Tavrolib-$1.zip" )
  k=$kits/Tavrolib-$1
  mkdir -p "$k/inc/tavrolib" && cp "$k/tavrolib.h" "$k/inc/tavrolib/"  # as the host includes it
  "$2-w64-mingw32-gcc" -std=c11 -I"$k/inc" -Idata tests/host_c.c "$k/libtavrolib.dll.a" -o "$k/host_c.exe" ||
    falha "host linked against the $1 import library"
  # As Visual Studio links: clang for the MSVC target, lld-link against the
  # kit's Tavrolib.lib (32-bit with /SAFESEH, link.exe's default), no C
  # runtime; kernel32's three functions from an import library made here.
  if [ "$1" = win32 ]; then alvo=i686-pc-windows-msvc m=i386 entrada=principal@0 seh=/safeseh k32="ExitProcess@4 GetStdHandle@4 WriteFile@20"
  else alvo=x86_64-pc-windows-msvc m=i386:x86-64 entrada=principal seh= k32="ExitProcess GetStdHandle WriteFile"; fi
  printf 'LIBRARY kernel32.dll\nEXPORTS\n' >"$k/kernel32.def"
  for f in $k32; do echo "  $f" >>"$k/kernel32.def"; done
  llvm-dlltool -m "$m" -k -d "$k/kernel32.def" -l "$k/kernel32.lib"
  clang --target="$alvo" -ffreestanding -I"$k/inc" -c tests/windows/host_msvc.c -o "$k/host_msvc.obj" &&
    lld-link /nologo $seh /entry:"$entrada" /subsystem:console /nodefaultlib "$k/host_msvc.obj" "$k/Tavrolib.lib" \
      "$k/kernel32.lib" /out:"$k/host_msvc.exe" || falha "host linked by lld-link against the $1 Tavrolib.lib"
done
( cd "$kits/Tavrolib-win64" && "$wine" host_msvc.exe | grep -q "host msvc: ok" ) || falha "the lld-link host under Wine"
# The 32-bit kit executed: its C host (stdcall, through the header) on both
# layouts' samples with the plain exports and through a run of its own, and
# its tavro.exe exemplo, under 32-bit Wine with Brazilian settings, writing
# the fixtures' bytes. Each under a time limit: a hang is a failure. Only
# where the kernel runs 32-bit programs; elsewhere one line says so.
wine32=/usr/lib/wine/wine
if [ -x "$wine32" ] && "$wine32" --version >/dev/null 2>&1; then
  # 32-bit Wine in a prefix of its own; `timeout` runs it with that setting.
  w32() { env WINEPREFIX="$raiz/build-windows-x86/wineprefix" WINEARCH=win32 timeout "$@"; }
  if [ ! -d "$raiz/build-windows-x86/wineprefix" ]; then
    w32 300 "$wine32" wineboot -i >/dev/null 2>&1 || true
    w32 60 "$wine32" reg add 'HKCU\Control Panel\International' /v sDecimal /d , /f >/dev/null 2>&1
    w32 60 "$wine32" reg add 'HKCU\Control Panel\International' /v sThousand /d . /f >/dev/null 2>&1
  fi
  k=$kits/Tavrolib-win32
  for caso in "amostra-102 cat10207" "amostra-98 cat9807"; do
    set -- $caso
    mkdir -p "$kits/x86-$2"
    ( cd "$k" && w32 300 "$wine32" host_c.exe "$1" "$(win "$kits/x86-$2")" "$(win "$k")" ) ||
      falha "x86: host_c $1 under 32-bit Wine"
    confere_fixtures "$2" "$kits/x86-$2" "x86 host"
  done
  mkdir -p "$kits/x86-objeto"
  ( cd "$k" && w32 300 "$wine32" host_c.exe objeto "$(win "$kits/x86-objeto")" "$(win "$k")" ) ||
    falha "x86: host_c objeto under 32-bit Wine"
  ( cd "$k" && w32 600 "$wine32" tavro.exe exemplo --saida exemplo32 >/dev/null ) ||
    falha "x86: tavro.exe exemplo under 32-bit Wine"
  for par in cat10207 cat9807; do confere_fixtures "$par" "$k/exemplo32/$par" "x86 tavro.exe exemplo"; done
  echo "x86: the 32-bit kit's host and tavro.exe ran under 32-bit Wine"
else
  echo "x86: skipped running the 32-bit DLL under Wine: this kernel does not run 32-bit programs (the i386 build runs under qemu instead)"
fi
k=$kits/Tavrolib-win64
for caso in "amostra-102 cat10207" "amostra-98 cat9807"; do
  set -- $caso
  mkdir -p "$kits/$2"
  ( cd "$k" && "$wine" host_c.exe "$1" "$(win "$kits/$2")" "$(win "$k")" ) || falha "kit host $1 under Wine"
  confere_fixtures "$2" "$kits/$2" "kit host"
done
# The kit as a developer with only the zip uses it, in a fresh folder: the
# C sample built with MinGW and run, tavro.exe exemplo writing the
# fixtures, tavro.exe conferir saying they conform.
fresca=$(mktemp -d)
( cd "$fresca" && cmake -E tar xf "$raiz/dist/Tavrolib-win64.zip" )
k=$fresca/Tavrolib-win64
x86_64-w64-mingw32-gcc -std=c11 -Wall "$k/exemplos/host.c" -I"$k" "$k/libtavrolib.dll.a" -o "$k/host.exe" ||
  falha "the kit's C sample built with MinGW"
( cd "$k" && "$wine" host.exe >"$fresca/host.txt" ) || falha "the kit's C sample under Wine"
cmp -s tests/fixtures/cat9807/VIZorudude.txt "$k/saida/VIZorudude.txt" || falha "the kit's C sample: its file"
grep -q "desfecho     -2 no campo 2 (Data de vencimento da parcela)" "$fresca/host.txt" || falha "the kit's C sample: the outcome"
( cd "$k" && "$wine" tavro.exe exemplo --saida exemplo >/dev/null ) || falha "tavro.exe exemplo under Wine"
for par in cat10207 cat9807; do confere_fixtures "$par" "$k/exemplo/$par" "tavro.exe exemplo"; done
( cd "$k" && "$wine" tavro.exe conferir 'exemplo\cat9807\VIZorudude.txt' | grep -q ": conforme" ) ||
  falha "tavro.exe conferir under Wine"
( cd "$k" && "$wine" tavro.exe gerar 'exemplos\registros-cat10207.txt' --saida gerada >/dev/null ) ||
  falha "tavro.exe gerar under Wine"
confere_fixtures cat10207 "$k/gerada" "tavro.exe gerar"
# Folders of any name from tavro.exe, whose command line is read as UTF-16:
# one named in Chinese (no ANSI code page of a Brazilian Windows holds it)
# and one with "ç".
for pasta in "北京 vendas" "Conceição"; do
  ( cd "$k" && LC_ALL=C.UTF-8 "$wine" tavro.exe exemplo --saida "$pasta" >/dev/null ) ||
    falha "tavro.exe exemplo into \"$pasta\""
  for par in cat10207 cat9807; do confere_fixtures "$par" "$k/$pasta/$par" "tavro.exe exemplo into \"$pasta\""; done
  ( cd "$k" && LC_ALL=C.UTF-8 "$wine" tavro.exe conferir "$pasta\\cat9807\\VIZorudude.txt" | grep -q ": conforme" ) ||
    falha "tavro.exe conferir in \"$pasta\""
  ( cd "$k" && LC_ALL=C.UTF-8 "$wine" tavro.exe modelo-planilha "$pasta\\modelo.csv" ) &&
    cmp -s <(build/bin/tavro modelo-planilha) "$k/$pasta/modelo.csv" || falha "tavro.exe modelo-planilha into \"$pasta\""
done
rm -rf "$fresca"
rm -rf "$kits"
echo "kits: $(ls dist/Tavrolib-win*.zip | tr '\n' ' ')checked"
termina windows
