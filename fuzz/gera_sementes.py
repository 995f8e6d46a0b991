#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz target: the sample runs of both layouts
(the sample read from data/amostra_registros.h, its one copy), a run with
rejected records and observations, hostile values."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), 'data'))
import amostra  # noqa: E402  (data/amostra.py: the sample, read from its one copy)

RAIZ = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def operacoes():
    """The target's operations, as alvo_exportacoes.cpp orders them: every
    export of the list but those it leaves out, by kind (records,
    validators, filters, start, end, version), each kind in the list's order."""
    nomes = []
    with open(os.path.join(RAIZ, 'library', 'exportacoes.txt'), encoding='utf-8') as f:
        for linha in f:
            linha = linha.strip()
            if linha and not linha.startswith('#'):
                nomes.append(linha.split()[0])

    def tipo(n):
        if n.startswith('Registro'):
            return 0
        if n.startswith('Remove'):
            return 2
        ordem = {'Inicia_NF_Paulista': 3, 'Finaliza_NF_Paulista': 4, 'Info_Versao': 5}
        if n in ordem:
            return ordem[n]
        if n in ('DefineTratadorMensagem', 'ConfereArquivo_NF_Paulista') or n.startswith('Tavro'):
            return None
        return 1
    return sorted((n for n in nomes if tipo(n) is not None), key=tipo)


OPS = operacoes()

def op(nome, *args):
    b = bytes([OPS.index(nome)])
    for a in args:
        if a is None:
            b += b'\xff'
            continue
        v = a.encode('cp1252') if isinstance(a, str) else a
        b += (bytes([254, len(v) & 255, len(v) >> 8]) if len(v) >= 254 else bytes([len(v)])) + v
    return b

C, A = amostra.registros()
r10 = op('Registro10_CAT10207', *A['10'])
r20 = op('Registro20_CAT10207', *A['20_CAT10207'])
r30 = op('Registro30_CAT10207', *A['30'])
r40 = op('Registro40_CAT10207', *A['40'])
r50 = op('Registro50_CAT10207', *A['50'])
r60 = op('Registro60_CAT10207', *A['60'])
r90 = op('Registro90_CAT10207')
s20 = op('Registro20_CAT9807', *A['20_CAT9807'])
s21 = op('Registro21_CAT9807', *A['21'])
s22 = op('Registro22_CAT9807', *A['22'])
s90 = op('Registro90_CAT9807')
fim = op('Finaliza_NF_Paulista')

sementes = {
    'cat10207': r10 + r20 + r30 + r40 + r50 + r60 + r90 + fim,
    'cat9807': r10 + s20 + s21 + s22 + s90 + fim,
    'cancelada': r10 + op('Registro20_CAT10207', 'C', 'motivo', *(['x'] * 21)) + r30 + r40 + r20 + r30 + r90 + r90,
    'fora_de_execucao': fim + r10 + r60 + op('Inicia_NF_Paulista') + r10 + r10,
    'hostil': r10 + op('Registro60_CAT10207', '%s%n%x' * 20, b'\r\n|!\t' * 30, bytes(range(1, 256))) +
              op('Registro30_CAT10207', *([None] * 11)) + op('vCPF', b'\xff' * 300) +
              op('RemoveAlfaInvalid', bytes(range(1, 256)) * 4) + op('vCOD_NCM', '2206009') +
              op('vCOD_CFOP', '6102') + op('vxJust', None, 'C'),
    'validadores': b''.join(op(n, '1') for n in OPS[OPS.index('IsVIZorududeDate'):OPS.index('Inicia_NF_Paulista')]
                            if n not in ('vCEP_UF', 'vxJust')) +
                   op('vCEP_UF', '01310100', 'SP') + op('Info_Versao'),
}
pasta = os.path.join(os.path.dirname(__file__), 'corpus')
os.makedirs(pasta, exist_ok=True)
for nome, dados in sementes.items():
    open(os.path.join(pasta, nome), 'wb').write(dados)

# The runs a host holds (alvo_execucoes.cpp): an operation byte, the run
# (0 or 1), then its arguments; a record is its index in registros.inc
# (the export list's order of record exports), a byte that keeps its
# field count, and its fields.
REGISTROS = [n for n in OPS if n.startswith('Registro')]


def campos(*valores):
    b = b''
    for v in valores:
        if v is None:
            b += b'\xff'
            continue
        v = v.encode('cp1252') if isinstance(v, str) else v
        b += bytes([len(v)]) + v
    return b


def registro(k, nome, *valores):
    return bytes([1, k, REGISTROS.index(nome), 1]) + campos(*valores)


abre = lambda k: bytes([0, k])
fecha = lambda k: bytes([2, k])
contagem = lambda k: bytes([3, k])
d10 = A['10']
execucoes = {
    'duas': abre(0) + abre(1) + registro(0, 'Registro10_CAT10207', *d10) + registro(1, 'Registro10_CAT10207', *d10) +
            registro(0, 'Registro22_CAT9807', *A['22']) + registro(1, 'Registro22_CAT9807', '31/02', '') +
            contagem(0) + contagem(1) + fecha(0) + fecha(1),
    'conferidor': bytes([4, 0, 40]) + b'\xef\xbb\xbf10|1,00|1|10/10/2007|17/10/2007\r\n90|\r' + bytes([5, 0]),
}
pasta = os.path.join(os.path.dirname(__file__), 'corpus_execucoes')
os.makedirs(pasta, exist_ok=True)
for nome, dados in execucoes.items():
    open(os.path.join(pasta, nome), 'wb').write(dados)
