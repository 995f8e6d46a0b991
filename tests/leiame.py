#!/usr/bin/env python3
"""Runs the host examples of docs/hospedeiros.md as a reader would paste
them: the ```sh block under "## From C" and under "## From Python (ctypes)",
from the project root, and compares what each prints with the ```text block
after it.

    python3 tests/leiame.py PROJECT_ROOT
"""
import re
import subprocess
import sys

raiz = sys.argv[1]
texto = open(f'{raiz}/docs/hospedeiros.md', encoding='utf-8').read()
falhas = 0
for titulo in ('## From C\n', '## From Python (ctypes)\n'):
    secao = texto[texto.index(titulo) + len(titulo):]
    proxima = re.search(r'^#{1,2} ', secao, re.M)
    if proxima:
        secao = secao[:proxima.start()]
    m = re.search(r'```sh\n(.*?)```.*?```text\n(.*?)```', secao, re.S)
    if not m:
        print(f'{titulo.strip()}: no sh block followed by a text block')
        falhas += 1
        continue
    r = subprocess.run(['bash', '-e', '-c', m.group(1)], cwd=raiz, capture_output=True, text=True)
    if r.returncode != 0 or r.stdout != m.group(2):
        print(f'{titulo.strip()}: status {r.returncode}\n--- printed\n{r.stdout}--- expected\n{m.group(2)}'
              f'--- errors\n{r.stderr}')
        falhas += 1
print('docs/hospedeiros.md examples: ' + ('as printed' if not falhas else f'{falhas} differ'))
sys.exit(1 if falhas else 0)
