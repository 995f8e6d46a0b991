#!/usr/bin/env bash
# The page (the checker, and the screen where a shop types its invoices):
# builds the library as WebAssembly (scripts/wasm.sh), puts the page
# together in build-web/pagina/ (web/'s page, the module and the npm
# package's API over it, the two code lists, the records' field tables as
# the built `tavro campos --json` prints them, the licence) and writes it as
# dist/tavrolib-web.zip, ready for any static server. Prints the zip's path.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/wasm.sh
cmake --preset default >/dev/null
cmake --build --preset default --target tavro >/dev/null
pagina=build-web/pagina
rm -rf "$pagina"
mkdir -p "$pagina/listas" dist
versao=$(scripts/versao.sh)
sed "s/@VERSAO@/$versao/" web/index.html >"$pagina/index.html"
cp web/comum.js web/guarda.js web/pagina.js web/rascunhos.js web/periodo.js web/mensagens.js web/digitar.js \
  web/trabalhador.js web/estilo.css web/manifest.webmanifest web/icone.svg \
  build-web/bin/tavrolib.js build-web/bin/tavrolib.wasm "$pagina/"
# The npm package's API, which the worker uses, with its table of records.
cp bindings/javascript/index.cjs "$pagina/tavrolib-api.js"
cp bindings/javascript/registros.cjs "$pagina/registros.js"
cp bindings/javascript/windows1252.cjs "$pagina/windows1252.js"
cp bindings/javascript/estruturas.cjs "$pagina/estruturas.js"
build/bin/tavro campos --json >"$pagina/campos.json"
cp data/cfop.res data/ncm.res "$pagina/listas/"
cp LICENSE "$pagina/LICENSE.txt"
# The service worker keeps this version of the page: its name is the
# version and the digest of every file it keeps, so any change is a new one.
resumo=$(cd "$pagina" && find . -type f ! -name sw.js -print0 | sort -z | xargs -0 sha256sum | sha256sum | cut -c1-16)
sed "s/@VERSAO_DA_PAGINA@/$versao-$resumo/" web/sw.js >"$pagina/sw.js"
rm -f dist/tavrolib-web.zip
python3 - "$pagina" dist/tavrolib-web.zip <<'PY'
import os, sys, zipfile
pasta, destino = sys.argv[1], sys.argv[2]
with zipfile.ZipFile(destino, 'w', zipfile.ZIP_DEFLATED) as z:
    for raiz, _, nomes in sorted(os.walk(pasta)):
        for n in sorted(nomes):
            caminho = os.path.join(raiz, n)
            z.write(caminho, os.path.join('tavrolib-web', os.path.relpath(caminho, pasta)))
PY
echo dist/tavrolib-web.zip
