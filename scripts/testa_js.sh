#!/usr/bin/env bash
# The npm package as its users get it: packed (scripts/pacote_js.sh),
# installed offline from the tarball into a fresh folder, then from there
# node --test (CommonJS and ECMAScript module imports, both samples into
# real folders against the fixtures, an outcome's field, the checker's
# findings, two runs at once) and tsc --noEmit --strict on a typed host.
# Needs the default build's `tavro` (the samples' records).
set -euo pipefail
cd "$(dirname "$0")/.."
raiz=$PWD
source scripts/verificacao.sh
tarball=$(scripts/pacote_js.sh)
( cd bindings/javascript/testes && npm ci --no-audit --no-fund --loglevel=error >/dev/null ) || falha "npm ci (typescript)"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"
echo '{"name": "hospedeiro", "version": "1.0.0", "private": true}' >package.json
npm install --offline --no-audit --no-fund --loglevel=error "$raiz/$tarball" >/dev/null || falha "npm install of the tarball"
cp "$raiz"/bindings/javascript/testes/pacote.test.cjs "$raiz"/bindings/javascript/testes/pacote.test.mjs \
  "$raiz"/bindings/javascript/testes/host.ts .
TAVRO_RAIZ=$raiz node --test pacote.test.cjs pacote.test.mjs || falha "node --test against the installed package"
"$raiz/bindings/javascript/testes/node_modules/.bin/tsc" --noEmit --strict --module nodenext --moduleResolution nodenext \
  --target es2022 --lib es2022,dom host.ts || falha "tsc --noEmit --strict on a typed host"
termina pacote-js
