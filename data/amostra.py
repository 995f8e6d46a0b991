"""The sample's records for Python scripts (the fuzz seeds, the benchmarks'
record files), read from amostra_registros.h, its one copy."""
import ast
import os
import re


def registros():
    """(CNPJ, {record: fields}), each record named as its macro without
    TAVRO_AMOSTRA_ ('10', '20_CAT10207', '21', ...), each field bytes
    (Windows-1252) or None for NULL."""
    caminho = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'amostra_registros.h')
    texto = open(caminho, encoding='ascii').read().replace('\\\n', ' ')
    macros = dict(re.findall(r'#define (TAVRO_AMOSTRA_\w+) (.*)', texto))
    cnpj = ast.literal_eval('b' + macros.pop('TAVRO_AMOSTRA_CNPJ').strip())
    r = {}
    for nome, corpo in macros.items():
        pedacos = re.findall(r'"(?:[^"\\]|\\.)*"|NULL|TAVRO_AMOSTRA_CNPJ', corpo)
        r[nome[len('TAVRO_AMOSTRA_'):]] = [None if p == 'NULL' else cnpj if p == 'TAVRO_AMOSTRA_CNPJ'
                                           else ast.literal_eval('b' + p) for p in pedacos]
    return cnpj.decode('ascii'), r
