#!/usr/bin/env python3
"""Writes a CAT 102/07 record file for `tavro gerar` with about N lines:
the sample's records (data/amostra_registros.h) in a period of December
2026, invoices of one record 20, five records 30 with NCM codes drawn from
the real list, 40, 50 and 60, then the trailer. UTF-8.

    bench/gera_registros.py 100000 data/ncm.res > massa.txt
"""
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), 'data'))
import amostra  # noqa: E402  (data/amostra.py: the sample, read from its one copy)

linhas_alvo = int(sys.argv[1])
ncm = [l[:8].decode('ascii') for l in open(sys.argv[2], 'rb').read().split(b'\n') if len(l) >= 8]
random.seed(2026)
_, A = amostra.registros()


def linha(tipo, campos, **mudancas):
    """A record's line: the sample's fields, some changed ({field from 1: value})."""
    valores = [('' if v is None else v.decode('cp1252')) for v in campos]
    for k, v in mudancas.items():
        valores[int(k[1:]) - 1] = v
    return '|'.join([tipo] + valores)


saida = [linha('10', A['10'], c3='01/12/2026', c4='31/12/2026')]
nota = 0
while len(saida) < linhas_alvo - 1:
    nota += 1
    saida.append(linha('20', A['20_CAT10207'], c5=str(nota), c6='10/12/2026 10:00:00', c7='10/12/2026 10:00:00'))
    for i in range(5):
        saida.append(linha('30', A['30'], c3=random.choice(ncm)))
    saida.append(linha('40', A['40']))
    saida.append(linha('50', A['50']))
    saida.append(linha('60', A['60']))
saida.append('90')
sys.stdout.write('\n'.join(saida) + '\n')
