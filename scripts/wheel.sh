#!/usr/bin/env bash
# Builds the Python wheel into dist/, offline, with Debian's tools: the
# package of bindings/python plus the library (libtavrolib.so.1, stripped)
# and the code lists, tagged for this platform (py3-none-linux_x86_64: the
# Python code runs on any Python 3, the library only here). Prints its path.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/dependencias.sh base bindings
cmake -S . -B build-wheel -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVRO_TESTS=OFF -DTAVRO_BENCH=OFF -DTAVRO_DEMO=OFF \
  >/dev/null
cmake --build build-wheel --target tavrolib >/dev/null
palco=build-wheel/palco
rm -rf "$palco"
mkdir -p "$palco" dist
cp -r bindings/python "$palco/fonte"
rm -rf "$palco/fonte/tests" "$palco/fonte"/*.egg-info "$palco/fonte/build"
strip --strip-unneeded -o "$palco/fonte/tavrolib/libtavrolib.so.1" build-wheel/lib/libtavrolib.so.1
mkdir -p "$palco/fonte/tavrolib/listas"
cp data/cfop.res data/ncm.res "$palco/fonte/tavrolib/listas/"
/usr/bin/python3 -m build --wheel --no-isolation --outdir "$palco/dist" "$palco/fonte" >"$palco/build.log" 2>&1 ||
  { cat "$palco/build.log" >&2; exit 1; }
roda=$(ls "$palco"/dist/*.whl)
cp "$roda" dist/
echo "dist/$(basename "$roda")"
