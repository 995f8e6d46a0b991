#!/usr/bin/env bash
# Installs, on a Debian machine, the packages the given groups need, and only
# those that are missing. Groups: base (build and tests), qt, windows, fuzz,
# bindings (the compilers and runtimes the bindings are tested with, and the
# Python packaging tools), pacotes (debhelper, help2man and lintian for the Debian
# packages), perfil (valgrind, for the benchmarks' instruction counts; GNU
# time, for their peak memory), web (emscripten for the checker's page,
# Chromium and fonts to test it headless), formato (clang-format), i386 (the
# 32-bit Linux cross compiler, the i386 runtimes and qemu-user-static to run
# its tests; 32-bit Wine for the 32-bit DLL where the kernel runs 32-bit code).
set -euo pipefail

pacotes=()
i386=0
for grupo in "$@"; do
  case "$grupo" in
    base) pacotes+=(cmake ninja-build g++ gcc libgtest-dev libgmock-dev libbenchmark-dev binutils python3 locales pkg-config dpkg-dev man-db file) ;;
    qt) pacotes+=(qt6-base-dev libgl-dev fonts-dejavu-core) ;;
    windows) pacotes+=(g++-mingw-w64-i686 g++-mingw-w64-x86-64 binutils-mingw-w64-i686 binutils-mingw-w64-x86-64 wine wine64 clang lld llvm) ;;
    fuzz) pacotes+=(clang libclang-rt-14-dev) ;;
    bindings) pacotes+=(python3-pytest python3-venv python3-build python3-setuptools python3-wheel python3-pip mypy fpc mono-mcs mono-runtime) ;;
    pacotes) pacotes+=(debhelper lintian help2man fakeroot) ;;
    perfil) pacotes+=(valgrind time) ;;
    web) pacotes+=(emscripten chromium fonts-liberation) ;;
    formato) pacotes+=(clang-format) ;;
    i386) i386=1; pacotes+=(g++-i686-linux-gnu qemu-user-static googletest libc6:i386 libstdc++6:i386 wine32:i386) ;;
    *) echo "unknown group: $grupo" >&2; exit 2 ;;
  esac
done

faltam=()
for p in "${pacotes[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || faltam+=("$p")
done
[ ${#faltam[@]} -eq 0 ] && exit 0

echo "installing: ${faltam[*]}" >&2
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
# The i386 packages need the architecture known to dpkg first.
if [ "$i386" = 1 ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  $sudo dpkg --add-architecture i386
fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${faltam[@]}" >/dev/null
