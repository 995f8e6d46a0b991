#!/usr/bin/env python3
"""The include rule of the layers: a file includes only from its own folder
or from the layers below it; programs only from the public header and the
helpers they are given. Within a folder no module (x.h with x.cpp) reaches itself through its
includes. Prints the folder graph; exits 1 on a violation.

    platform -> text -> validation -> core -> records -> catalogue -> checker -> exports
    records: cat10207, cat9807, registro10 (none includes another)
    catalogue: catalogo (every record export and its record)
    checker: conferencia (runs the records' tables over finished files)
    spreadsheet: planilha (reads invoices from CSV by the catalogue's labels), beside the checker
"""
import os
import re
import sys

raiz = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
os.chdir(raiz)

CAMADAS = {
    'library/platform': 0,
    'library/text': 1,
    'library/validation': 2,
    'library/core': 3,
    'library/cat10207': 4,
    'library/cat9807': 4,
    'library/registro10': 4,
    'library/catalogo': 5,
    'library/conferencia': 6,
    'library/planilha': 6,
    'library/exports': 7,
}
# Folders every library file may include, whatever its layer: the public
# header (its types) and the export list as data, with the tables generated
# from it.
NEUTRAS = {'include/tavrolib', 'library', 'gerados'}
# What programs may include besides their own folder: each is a host like
# any other, through the public header (and the tables generated from the
# export list); tavro also the pure validators, whose reasons `validar`
# explains.
PROGRAMAS = {
    'tools/tavro': {'include/tavrolib', 'gerados', 'data', 'library/validation'},
    'demo': {'include/tavrolib', 'data'},
    'fuzz': {'include/tavrolib', 'gerados', 'data', 'tests/apoio'},
    'bench': {'include/tavrolib', 'gerados', 'data'},
}
PROGRAMAS_TESTES = {'tests/apoio', 'data', 'include/tavrolib', 'library/text'}
GERADOS = {'exportacoes.inc', 'registros.inc', 'tipos.inc'}
MOC = re.compile(r'.*\.moc$')  # Qt's generated sources


def resolve(origem, nome):
    if nome in GERADOS:
        return 'gerados'
    for base in (origem, 'library', 'include', 'include/tavrolib', 'tests/apoio', 'data', 'library/text'):
        caminho = os.path.normpath(os.path.join(base, nome))
        if os.path.isfile(caminho):
            return os.path.dirname(caminho)
    return None


def permitido(origem, destino, teste):
    if destino == origem:
        return True
    if origem in CAMADAS:
        if destino in NEUTRAS:
            return True
        if teste and destino in {'tests/apoio', 'data'}:
            return True
        if destino not in CAMADAS:
            return False
        # A test may call the exports (the public header) but not include
        # above its own layer; between the record folders nothing goes.
        return CAMADAS[destino] < CAMADAS[origem]
    if origem in PROGRAMAS:
        return destino in PROGRAMAS[origem] or (teste and destino in PROGRAMAS_TESTES)
    if origem.startswith('tests'):
        return destino in PROGRAMAS_TESTES | {'tests/apoio'} or destino in CAMADAS
    return True


arestas = {}
erros = []
# Within a folder, a file's module is its name without extension (x.h and
# x.cpp are one): no module may reach itself through its includes.
modulos = {}
for pasta, _, arquivos in os.walk('.'):
    pasta = os.path.normpath(pasta)
    if pasta.startswith(('build', '.git', 'dist')):
        continue
    for arquivo in arquivos:
        if not re.search(r'\.(cpp|h|c)$', arquivo):
            continue
        caminho = os.path.join(pasta, arquivo)
        teste = arquivo.endswith('_test.cpp') or pasta.startswith('tests')
        with open(caminho, encoding='utf-8', errors='replace') as f:
            for linha in f:
                m = re.match(r'\s*#\s*include\s+"([^"]+)"', linha)
                if not m:
                    continue
                if MOC.match(m.group(1)):
                    continue
                destino = resolve(pasta, m.group(1))
                if destino is None:
                    erros.append(f'{caminho}: cannot find "{m.group(1)}"')
                    continue
                if destino != pasta:
                    arestas[(pasta, destino)] = arestas.get((pasta, destino), 0) + 1
                elif not teste:
                    de = os.path.join(pasta, os.path.splitext(arquivo)[0])
                    para = os.path.join(pasta, os.path.splitext(os.path.basename(m.group(1)))[0])
                    if de != para:
                        modulos.setdefault(de, set()).add(para)
                if not permitido(pasta, destino, teste):
                    erros.append(f'{caminho}: includes "{m.group(1)}" from {destino}')



def circulo(inicio):
    """A path of includes from `inicio` back to itself, or None."""
    pilha, vistos = [(inicio, [inicio])], set()
    while pilha:
        atual, caminho = pilha.pop()
        for proximo in sorted(modulos.get(atual, ())):
            if proximo == inicio:
                return caminho + [inicio]
            if proximo not in vistos:
                vistos.add(proximo)
                pilha.append((proximo, caminho + [proximo]))
    return None


circulos = set()
for modulo in sorted(modulos):
    c = circulo(modulo)
    if c and frozenset(c) not in circulos:
        circulos.add(frozenset(c))
        erros.append('include circle: ' + ' -> '.join(c))

for (a, b), n in sorted(arestas.items()):
    print(f'{a} -> {b} ({n})')
for e in erros:
    print('VIOLATION:', e)
print('layers: ' + ('include rule kept' if not erros else f'{len(erros)} violation(s)'))
sys.exit(1 if erros else 0)
