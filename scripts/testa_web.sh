#!/usr/bin/env bash
# The page (checker and typing screen): the WebAssembly build and the page's folder
# (scripts/web.sh), playwright-core from web/package-lock.json (npm ci; it
# downloads no browser), then node --test: the module against the native
# library (the default build's, which must exist), and both screens of the
# page in Debian's headless Chromium from a local server (the typing
# screen's files against `tavro gerar`'s).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/dependencias.sh base web
scripts/web.sh >/dev/null
( cd web && npm ci --no-audit --no-fund --loglevel=error >/dev/null )
( cd web && node --test testes/ )
