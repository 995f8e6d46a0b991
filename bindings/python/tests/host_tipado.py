"""A small typed host, checked with mypy --strict against the installed
package: the record methods and their outcomes, amounts as Decimal, the validators, the
checker's findings and the error file's blocks all have the types a host
relies on. Run: python3 host_tipado.py SAIDA."""
import sys
from decimal import Decimal
from typing import List, Tuple

import tavrolib


def envia_nota(nf: tavrolib.Execucao, total: Decimal) -> bool:
    r: tavrolib.Resultado = nf.registro20_cat9807('1', None, '123456', '10/12/2026', '10/12/2026', '11222333000181',
                               'Empresa Exemplo', 'Rua das Flores', '123', None, 'Centro', 'S\u00e3o Paulo', 'SP',
                               '01310100', None, total, 0, 0, 0, 0, None, total, None, None, '2', None, None, None,
                               None, None, None, '1', None, None, None)
    for m in r.mensagens:  # where the cursor would go
        campo: int = m.campo
        print(m.codigo, campo, m.rotulo, m.texto, m.observacao)
    return r.aceito and nf.registro21_cat9807('1', 'P1', '1', 'Mercadoria', 'un', Decimal('1.000'), total, total).aceito


def main(saida: str) -> int:
    listas = tavrolib.LISTAS
    assert listas is not None
    with tavrolib.Execucao(saida, listas) as nf:
        aceitos: List[bool] = [nf.registro10_cat10207(Decimal('1.00'), '11222333000181', '01/12/2026', '31/12/2026').aceito,
                               envia_nota(nf, Decimal('15.00')), bool(nf.registro90_cat9807())]
        contagem: Tuple[int, int, int] = nf.contagem(20)
        blocos: List[tavrolib.Bloco] = nf.erros()
    achados: List[tavrolib.Achado] = tavrolib.confere(f'{saida}/VIZorudude.txt')
    valido: bool = tavrolib.vCNPJ('11.222.333/0001-81')
    limpo: str = tavrolib.RemoveNumInvalid('R$ 15,00')
    print(aceitos, contagem, len(blocos), len(achados), valido, limpo, tavrolib.__version__)
    return 0 if all(aceitos) and not achados else 1


if __name__ == '__main__':
    sys.exit(main(sys.argv[1]))
