#!/usr/bin/env bash
# Builds both Windows DLLs and writes dist/Tavrolib-win32.zip and
# dist/Tavrolib-win64.zip, each one folder (Tavrolib-win32/, Tavrolib-win64/)
# with everything a Windows host needs: the stripped DLL with its version
# resource, the header, the .def the DLL was linked with, import libraries for
# MinGW (libtavrolib.dll.a) and for Microsoft's linker (Tavrolib.lib, short
# import objects, which link.exe takes with its defaults, /SAFESEH on 32-bit), the
# code lists that Inicia_NF_Paulista requires, the Delphi and C# bindings,
# tavro.exe, the sample records and two sample programs (C, Delphi), the
# Portuguese README (LEIAME.md), the Windows notes and the licence. The
# text files have CR LF line ends, as Windows editors expect; the code lists
# are copied byte for byte.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/dependencias.sh base windows
cmake --preset default >/dev/null
cmake --build --preset default --target tavro >/dev/null  # the sample records
mkdir -p dist
for trio in "x86 win32 i686" "x64 win64 x86_64"; do
  set -- $trio
  cmake --preset "windows-$1" >/dev/null
  cmake --build --preset "windows-$1" --target tavrolib tavro >/dev/null
  b=build-windows-$1
  pasta=$(mktemp -d)/Tavrolib-$2
  mkdir -p "$pasta"
  cp "$b/bin/Tavrolib.dll" "$b/bin/tavro.exe" include/tavrolib/tavrolib.h data/cfop.res data/ncm.res "$pasta/"
  "$3-w64-mingw32-strip" "$pasta/tavro.exe"
  cp docs/windows.md "$pasta/LEIAME-Windows.md"
  cp docs/kit-windows/LEIAME.md "$pasta/LEIAME.md"
  mkdir -p "$pasta/exemplos"
  cp docs/kit-windows/host.c docs/kit-windows/Exemplo.dpr "$pasta/exemplos/"
  build/bin/tavro exemplo --registros 102 >"$pasta/exemplos/registros-cat10207.txt"
  build/bin/tavro exemplo --registros 98 >"$pasta/exemplos/registros-cat9807.txt"
  cp bindings/pascal/Tavrolib.pas bindings/csharp/Tavrolib.cs "$pasta/"
  if [ "$1" = x86 ]; then
    # Callers name stdcall functions Name@bytes; --kill-at binds them to
    # the DLL's plain names.
    cp "$b/gerados/Tavrolib.def" "$pasta/Tavrolib.def"
    "$3-w64-mingw32-dlltool" --kill-at -d "$b/gerados/Tavrolib-importacao.def" -D Tavrolib.dll -l "$pasta/libtavrolib.dll.a"
  else
    cp "$b/gerados/Tavrolib64.def" "$pasta/Tavrolib.def"
    "$3-w64-mingw32-dlltool" -d "$b/gerados/Tavrolib64.def" -D Tavrolib.dll -l "$pasta/libtavrolib.dll.a"
  fi
  # Visual Studio's: short import objects (as lib.exe makes them), which a
  # 32-bit link with /SAFESEH accepts; MinGW's long ones it refuses.
  if [ "$1" = x86 ]; then
    llvm-dlltool -m i386 -k -d "$b/gerados/Tavrolib-importacao.def" -D Tavrolib.dll -l "$pasta/Tavrolib.lib"
  else
    llvm-dlltool -m i386:x86-64 -d "$b/gerados/Tavrolib64.def" -D Tavrolib.dll -l "$pasta/Tavrolib.lib"
  fi
  cp LICENSE "$pasta/LICENSE.txt"
  for texto in tavrolib.h Tavrolib.def LEIAME-Windows.md LEIAME.md Tavrolib.pas Tavrolib.cs LICENSE.txt \
               exemplos/host.c exemplos/Exemplo.dpr exemplos/registros-cat10207.txt exemplos/registros-cat9807.txt; do
    sed -i 's/\r*$/\r/' "$pasta/$texto"
  done
  rm -f "dist/Tavrolib-$2.zip"
  ( cd "$(dirname "$pasta")" && cmake -E tar cf "$OLDPWD/dist/Tavrolib-$2.zip" --format=zip "Tavrolib-$2" )
  rm -rf "$(dirname "$pasta")"
  echo "dist/Tavrolib-$2.zip"
done
