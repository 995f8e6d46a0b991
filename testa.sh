#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: the whole suite, the
# Windows DLLs (their tables, the 64-bit one under Wine, the kits), the
# installation (a prefix, the Debian packages), the bindings (Python and its
# wheel, Free Pascal, C# with their own compilers and runtimes), the
# checker's page (WebAssembly, headless Chromium), the npm package (packed,
# installed offline, node --test and tsc), the 32-bit x86 build (its
# exports in stdcall) under qemu-i386-static, the same suite
# under AddressSanitizer + UndefinedBehaviorSanitizer (with leak detection)
# and under ThreadSanitizer (built with clang, whose thread-safety analysis
# checks the locks), then the fuzz target for about a minute. First, the C++
# sources' form (clang-format).
set -euo pipefail
cd "$(dirname "$0")"
scripts/dependencias.sh base qt fuzz windows bindings pacotes web formato i386
scripts/formato.sh

cmake --preset default >/dev/null
cmake --build --preset default
ctest --preset default -j2

scripts/windows.sh
scripts/testa_instalacao.sh
scripts/testa_ligacoes.sh
scripts/testa_web.sh
scripts/testa_js.sh

# The 32-bit build (stdcall exports) and its tests under qemu-i386-static.
cmake --preset i386 >/dev/null
cmake --build --preset i386
ctest --preset i386 -j2

cmake --preset asan >/dev/null
cmake --build --preset asan
ctest --preset asan -j2

cmake --preset tsan >/dev/null
cmake --build --preset tsan
ctest --preset tsan -j2

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
scripts/fuzz.sh 60
