#!/usr/bin/env python3
"""The project's own hosts learn a record's outcome from the library's data,
never by reading the run's error file or log back: no source of tools/ or
web/ (tests aside) opens "erro_VIZorudude.txt" or "log_VIZorudude.txt". A
name may still appear in a help text or a list of the files written, but
not joined to a path. Exits 1 naming each offending line."""
import os
import re
import sys

raiz = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# The name joined to a folder ("dir / ...", "pasta + '/...", "Junta(...")
# or opened: what reading a file back needs.
LEITURA = re.compile(r'''(/\s*"(erro|log)_VIZorudude\.txt"|\+\s*['"]/(erro|log)_VIZorudude\.txt|'''
                     r'''(open|readFile|ifstream|Junta)\s*\(.*(erro|log)_VIZorudude\.txt)''')
falhas = []
for pasta in ('tools', 'web'):
    for base, dirs, arquivos in os.walk(os.path.join(raiz, pasta)):
        dirs[:] = [d for d in dirs if d not in ('node_modules', 'testes')]
        for nome in arquivos:
            if not nome.endswith(('.cpp', '.h', '.js', '.mjs', '.html', '.py')) or '_test' in nome:
                continue
            caminho = os.path.join(base, nome)
            for n, linha in enumerate(open(caminho, encoding='utf-8', errors='replace'), 1):
                if LEITURA.search(linha):
                    falhas.append(f'{os.path.relpath(caminho, raiz)}:{n}: {linha.strip()}')
for f in falhas:
    print(f)
print(f'{len(falhas)} place(s) reading a run\'s error file or log back' if falhas else
      'no host of tools/ or web/ reads a run\'s error file or log back')
sys.exit(1 if falhas else 0)
