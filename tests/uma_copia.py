#!/usr/bin/env python3
"""tavro holds one copy of the library: it needs the shared library, and of
the library's own code it defines only what the pure validators and the
text helpers they use are made of (`validar` explains their reasons); the
sample data (data/amostra.h, tavro::amostra) is the project's, not the
library's.
Arguments: the tavro program, then the archives whose symbols it may hold.
Exits 1 naming each other symbol of the library's namespace it defines."""
import subprocess
import sys

programa, permitidos = sys.argv[1], sys.argv[2:]


def definidos(*arquivos):
    saida = subprocess.run(['nm', '-C', '--defined-only', *arquivos], capture_output=True, text=True,
                           check=True).stdout
    r = set()
    for linha in saida.splitlines():
        partes = linha.split(' ', 2)
        if len(partes) == 3 and partes[1] in 'TtWw':
            r.add(partes[2].split(' [clone')[0])
    return r


dinamicas = subprocess.run(['readelf', '-d', programa], capture_output=True, text=True, check=True).stdout
da_biblioteca = sorted(s for s in definidos(programa) - definidos(*permitidos)
                       if s.startswith('tavro::') and not s.startswith(('tavro::cli::', 'tavro::amostra::')))
falhas = []
if 'libtavrolib.so' not in dinamicas:
    falhas.append(f'{programa} does not load the shared library')
falhas += [f'{programa} defines the library\'s {s}' for s in da_biblioteca]
for f in falhas:
    print(f)
print(f'{len(falhas)} fault(s)' if falhas else 'tavro loads the shared library and holds none of its internal code')
sys.exit(1 if falhas else 0)
