#!/usr/bin/env bash
# The npm package `tavrolib`: the library built as WebAssembly (preset web),
# the package's API (bindings/javascript/), the code lists, the README and
# the licence, packed by `npm pack` into dist/tavrolib-VERSION.tgz. Prints
# the tarball's path.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/wasm.sh
pacote=build-web/pacote-js
rm -rf "$pacote"
mkdir -p "$pacote/listas" dist
versao=$(scripts/versao.sh)
sed "s/@VERSAO@/$versao/" bindings/javascript/package.json.in >"$pacote/package.json"
cp bindings/javascript/index.cjs bindings/javascript/index.mjs bindings/javascript/index.d.ts \
  bindings/javascript/registros.cjs bindings/javascript/windows1252.cjs bindings/javascript/estruturas.cjs \
  bindings/javascript/README.md build-web/bin/tavrolib.js build-web/bin/tavrolib.wasm \
  "$pacote/"
cp data/cfop.res data/ncm.res "$pacote/listas/"
cp LICENSE "$pacote/LICENSE"
rm -f "dist/tavrolib-$versao.tgz"
( cd "$pacote" && npm pack --silent --pack-destination "$OLDPWD/dist" >/dev/null )
echo "dist/tavrolib-$versao.tgz"
