"""Tavrolib from Python: the Nota Fiscal Paulista file writer (CAT 102/07 and
CAT 98/07), through ctypes, with the standard library only.

    import tavrolib
    with tavrolib.Execucao("saida", "data") as nf:
        nf.registro10_cat10207(versao="1,00", cnpj="11222333000181",
                               data_inicio="01/12/2026", data_fim="31/12/2026")
        ...
        print(nf.erros())
    tavrolib.vCPF("529.982.247-25")        # True
    tavrolib.RemoveNumInvalid("R$ 1,50")   # "1,50"
    tavrolib.confere("saida/VIZorudude.txt", "data")  # [] when it conforms

Texts go in as str (encoded to Windows-1252; a character the code page
lacks raises ValueError naming it, before any call) or bytes (passed as
they are); None is the empty text. Every parameter is required: a missing
or extra argument, or one of another type, raises TypeError naming it.

Amounts take a text, an int or a decimal.Decimal: Decimal("1234.5") goes as
"1234,50" to a field of 2 decimals (a Decimal with more decimals than the
field raises ValueError instead of being rounded); a float raises TypeError,
since it cannot hold cents exactly. A text goes as it is, with the decimal
comma: "15.00" is rejected by the library (-94, "Valor numérico inválido"),
never read as 1500. The file always carries the decimal comma. CPF and CNPJ
go with or without punctuation and are written as their 11 or 14 digits;
dates are written DD/MM/AAAA.

Paths go as the file system names them (on POSIX os.fsencode: str, bytes or
os.PathLike). The library is looked for in TAVROLIB_LIB, then beside this
package (where the wheel puts it), then by the system's loader; LISTAS is
the folder of the code lists that come with the package.
"""
from __future__ import annotations

import ctypes
import os
import threading
from dataclasses import dataclass, field
from types import TracebackType
from typing import Dict, List, Optional, Tuple, Type, Union

from . import _exportacoes
from ._exportacoes import *  # noqa: F401,F403  the validators and filters
from ._exportacoes import EXPORTACOES, Registros
from ._nucleo import (TIPOS_DE_MENSAGEM, TRATADOR, Caminho, Mensagem, Resultado, TavroAchado, TavroContagem, TavroMensagem,
                      TavroPlanilhaLida, TavroProblema, TavroRegistroLido, TavroResumo, Texto,
                      Tratador, Valor, biblioteca, caminho, caminho_utf8, chama, configura, converte, de1252, texto)
from ._versao import __version__

__all__ = ['Execucao', 'Resultado', 'Mensagem', 'Bloco', 'Achado', 'Resumo', 'Conferencia', 'chama', 'confere',
           'le_planilha', 'modelo_planilha', 'Planilha', 'NotaLida', 'Problema',
           'conferencia', 'listas_padrao', 'LISTAS', 'caminho', 'biblioteca', 'texto',
           'define_tratador', 'versao', 'EXPORTACOES', 'Texto', 'Valor', 'Caminho', '__version__']
__all__ += [n for n in EXPORTACOES if hasattr(_exportacoes, n)]

configura(EXPORTACOES)

# Every handler the library was given, kept alive for good: another thread
# may still be delivering a message through one that was just replaced.
_tratadores_vivos: List[object] = []
_trava_tratadores = threading.Lock()


def define_tratador(funcao: Tratador) -> None:
    """Sends the library's messages (start-up failures, failed writes) to
    `funcao` instead of standard error; None restores the default. Safe
    while other threads' messages are being delivered; an exception the
    handler raises is printed by Python and changes no outcome."""
    tratador = TRATADOR() if funcao is None else TRATADOR(lambda t: funcao(de1252(t)))
    with _trava_tratadores:
        _tratadores_vivos.append(tratador)
        biblioteca.DefineTratadorMensagem(tratador)  # a null function pointer restores the default


def versao() -> int:
    """Info_Versao: 101."""
    return int(biblioteca.Info_Versao())


@dataclass
class Achado:
    """A finding of the checker: the line (from 1), the record type, the
    field (None when none is concerned) and its label, the kind ("arquivo",
    "leiaute", "campo", "registro" or "trailer") and the message."""
    linha: int
    registro: str
    campo: Optional[int]
    rotulo: str
    natureza: str
    mensagem: str
    codigo: int = 0  # the code of the record's check that finds it, as a run would give it; 0: none


@dataclass(frozen=True)
class Resumo:
    """What a checked file is, as the library tells it: whether it is a
    file of a layout at all, its layout ("CAT 98/07", "CAT 102/07"; "" when
    no line tells it), its lines, its first record 10's CNPJ, start and end
    ("" when none), and its findings by kind."""
    reconhecido: bool
    leiaute: str
    linhas: int
    cnpj: str
    inicio: str
    fim: str
    por_natureza: Dict[str, int]


@dataclass(frozen=True)
class Conferencia:
    """The checker's findings on a file, and the file's summary."""
    achados: List[Achado]
    resumo: Resumo


def listas_padrao() -> Optional[str]:
    """The folder of the code lists that come with the package: its own
    `listas`, the `share/tavrolib` of the library's installation, the system's,
    or the source tree's `data`; None when there is none."""
    aqui = os.path.dirname(os.path.abspath(__file__))
    lib = getattr(biblioteca, '_name', '') or ''
    candidatos = [os.path.join(aqui, 'listas')]
    if os.sep in lib:
        candidatos.append(os.path.join(os.path.dirname(os.path.realpath(lib)), '..', 'share', 'tavrolib'))
    candidatos += ['/usr/share/tavrolib', os.path.join(aqui, '..', '..', '..', 'data')]
    for c in candidatos:
        if all(os.path.isfile(os.path.join(c, n)) for n in ('cfop.res', 'ncm.res')):
            return os.path.normpath(c)
    return None


LISTAS = listas_padrao()
"""The folder of the code lists that come with the package (None: none)."""


def confere(arquivo: Caminho, listas: Union[Caminho, None, bool] = None) -> List[Achado]:
    """The checker's findings on a finished file, as data (an empty list
    when it conforms), as conferencia() finds them."""
    return conferencia(arquivo, listas).achados


def conferencia(arquivo: Caminho, listas: Union[Caminho, None, bool] = None) -> Conferencia:
    """The checker's findings on a finished file, as data (an empty list
    when it conforms), with the file's summary. CFOP and NCM are looked up in the lists of `listas`;
    None: the lists that come with the package (listas_padrao()), as the
    command does; False: not looked up. RuntimeError when the file or a list
    cannot be read, or no lists come with the package."""
    if listas is None:
        listas = listas_padrao()
        if listas is None:
            raise RuntimeError('no code lists come with this package: pass listas=FOLDER, or listas=False')
    if not isinstance(arquivo, (str, bytes, os.PathLike)):
        raise TypeError(f'confere(): \'arquivo\' must be a path (str, bytes or os.PathLike), not {type(arquivo).__name__}')
    pasta_listas = None if listas is False or listas is True else caminho_utf8(listas)
    feita = biblioteca.TavroConfereArquivo(caminho_utf8(arquivo), pasta_listas)
    if not feita:
        raise RuntimeError(f'{os.fspath(arquivo)!r} could not be checked: the file or a list cannot be read')
    try:
        achados = []
        a = TavroAchado()
        for i in range(biblioteca.TavroConferenciaQuantidade(feita)):
            biblioteca.TavroConferenciaAchado(feita, i, ctypes.byref(a))
            achados.append(Achado(a.linha, de1252(a.tipo), a.campo or None, de1252(a.rotulo), de1252(a.natureza),
                                  de1252(a.mensagem), biblioteca.TavroConferenciaCodigo(feita, i)))
        r = TavroResumo()
        biblioteca.TavroConferenciaResumo(feita, ctypes.byref(r))
        texto = lambda t: (t or b'').decode('utf-8', 'replace')  # noqa: E731  the file's own bytes
        resumo = Resumo(bool(r.reconhecido), {98: 'CAT 98/07', 102: 'CAT 102/07'}.get(r.leiaute, ''), r.linhas,
                        texto(r.cnpj), texto(r.inicio), texto(r.fim),
                        {'arquivo': r.achados_arquivo, 'leiaute': r.achados_leiaute, 'campo': r.achados_campo,
                         'registro': r.achados_registro, 'trailer': r.achados_trailer})
        return Conferencia(achados, resumo)
    finally:
        biblioteca.TavroLiberaConferencia(feita)


@dataclass(frozen=True)
class NotaLida:
    """An invoice read whole from a spreadsheet: its first row, its record
    20's fields, and its items' (record 21) and instalments' (record 22)
    rows and fields, as the records' functions take them."""
    linha: int
    campos: List[str]
    itens: List[Tuple[int, List[str]]]
    parcelas: List[Tuple[int, List[str]]]


@dataclass(frozen=True)
class Problema:
    """A problem of a spreadsheet: its line and column (0: the row) from 1,
    the column's label, the "Número da NFVC" of the invoice it refuses ("":
    none) and what is wrong."""
    linha: int
    coluna: int
    rotulo: str
    nota: str
    mensagem: str


@dataclass(frozen=True)
class Planilha:
    """A spreadsheet of CAT 98/07 invoices as the library reads it (the
    reading of `tavro gerar --planilha` and of the page): the invoices read
    whole, how many were refused, the columns "CNPJ do emitente", "Data de
    início" and "Data de fim" ("" when absent), and every problem."""
    notas: List[NotaLida]
    recusadas: int
    cnpj: str
    inicio: str
    fim: str
    problemas: List[Problema]


def le_planilha(dados: bytes) -> Planilha:
    """Reads a spreadsheet's CSV bytes (UTF-8 or Windows-1252, ";" between
    cells, the decimal comma; docs/linha-de-comando.md describes the
    layout). Nothing is written."""
    if not isinstance(dados, (bytes, bytearray)):
        raise TypeError(f'le_planilha(): the spreadsheet\'s bytes, not {type(dados).__name__}')
    lida_c = biblioteca.TavroLePlanilha(bytes(dados), len(dados))
    if not lida_c:
        raise RuntimeError('the spreadsheet could not be read')
    try:
        s = TavroPlanilhaLida()
        biblioteca.TavroPlanilhaResumo(lida_c, ctypes.byref(s))

        def valor(i: int, c: int) -> str:
            n = biblioteca.TavroPlanilhaValor(lida_c, i, c, None, 0)
            destino = ctypes.create_string_buffer(n + 1)
            biblioteca.TavroPlanilhaValor(lida_c, i, c, destino, n + 1)
            return de1252(destino.raw[:n])

        notas: List[NotaLida] = []
        r = TavroRegistroLido()
        for i in range(s.registros):
            biblioteca.TavroPlanilhaRegistro(lida_c, i, ctypes.byref(r))
            campos = [valor(i, c) for c in range(1, r.campos + 1)]
            if r.tipo == 20:
                notas.append(NotaLida(r.linha, campos, [], []))
            else:
                (notas[r.nota].itens if r.tipo == 21 else notas[r.nota].parcelas).append((r.linha, campos))
        problemas = []
        x = TavroProblema()
        for i in range(s.problemas):
            biblioteca.TavroPlanilhaProblema(lida_c, i, ctypes.byref(x))
            problemas.append(Problema(x.linha, x.coluna, de1252(x.rotulo), de1252(x.nota), de1252(x.mensagem)))
        return Planilha(notas, s.recusadas, de1252(s.cnpj), de1252(s.inicio), de1252(s.fim), problemas)
    finally:
        biblioteca.TavroLiberaPlanilha(lida_c)


def modelo_planilha() -> bytes:
    """The spreadsheet's template (UTF-8 with its byte-order mark), as
    `tavro modelo-planilha` writes it."""
    n = biblioteca.TavroModeloPlanilha(None, 0)
    destino = ctypes.create_string_buffer(n + 1)
    biblioteca.TavroModeloPlanilha(destino, n + 1)
    return destino.raw[:n]


@dataclass
class Bloco:
    """A block of the error file: the record's report, its errors and its
    observations (texts without their leading tab and two spaces)."""
    registro: str
    relatorio: List[str] = field(default_factory=list)
    erros: List[str] = field(default_factory=list)
    observacoes: List[str] = field(default_factory=list)


# Where each record export goes: its layout and type.
_LEIAUTES = {'CAT10207': 102, 'CAT9807': 98}


class Execucao(Registros):
    """A run of its own, as a context manager: started on entry, ended on
    exit (the log is written), also when an exception leaves the block (it
    goes on after the run has ended). One method per record export (see
    Registros), callable only inside the block, each returning the record's
    Resultado. Any number of runs may be open at once, in different folders,
    and used from any threads. Entering raises RuntimeError with the
    library's message when it refuses (another run holds the folder, a
    folder that does not exist)."""

    def __init__(self, saida: Caminho, listas: Caminho):
        if not isinstance(saida, (str, bytes, os.PathLike)):
            raise TypeError(f'Execucao(): \'saida\' must be a path (str, bytes or os.PathLike), not {type(saida).__name__}')
        if not isinstance(listas, (str, bytes, os.PathLike)):
            raise TypeError(f'Execucao(): \'listas\' must be a path (str, bytes or os.PathLike), not {type(listas).__name__}')
        self.saida = os.fspath(saida)
        self.listas = os.fspath(listas)
        self._execucao: Optional[int] = None
        self._desfecho: Optional[int] = None
        self._trava = threading.Lock()

    def __enter__(self) -> 'Execucao':
        with self._trava:
            if self._execucao is not None:
                raise RuntimeError(f'this run is already open in {self.saida!r}')
            execucao = ctypes.c_void_p()
            mensagem = ctypes.create_string_buffer(1024)
            if biblioteca.TavroAbreExecucao(caminho_utf8(self.saida), caminho_utf8(self.listas), ctypes.byref(execucao),
                                            mensagem, len(mensagem)) != 0:
                raise RuntimeError(f'the run could not start in {self.saida!r}: {de1252(mensagem.value)}')
            self._execucao = execucao.value
            biblioteca.TavroDefineNumeros(self._execucao, 1)  # amounts in the Brazilian form, whatever the system
            self._desfecho = biblioteca.TavroCriaDesfecho()
        return self

    def __exit__(self, tipo: Optional[Type[BaseException]], excecao: Optional[BaseException],
                 rastro: Optional[TracebackType]) -> None:
        with self._trava:
            if self._execucao is not None:
                biblioteca.TavroFechaExecucao(self._execucao)
                biblioteca.TavroLiberaDesfecho(self._desfecho)
                self._execucao = self._desfecho = None

    def _envia(self, nome: str, valores: tuple) -> Resultado:  # type: ignore[type-arg]
        leiaute, tipo = _LEIAUTES[nome.split('_')[1]], int(nome[8:10])
        argumentos = converte(nome, valores)
        campos = (ctypes.c_char_p * max(len(argumentos), 1))(*argumentos)
        with self._trava:
            if self._execucao is None:
                raise RuntimeError(f'{nome.lower()}(): this run is not open; call its methods inside '
                                   f'"with Execucao(...) as nf:"')
            r = biblioteca.TavroEnviaRegistro(self._execucao, leiaute, tipo, campos, len(argumentos), self._desfecho)
            mensagens = []
            m = TavroMensagem()
            for i in range(biblioteca.TavroDesfechoQuantidade(self._desfecho)):
                biblioteca.TavroDesfechoMensagem(self._desfecho, i, ctypes.byref(m))
                tipo = biblioteca.TavroDesfechoTipo(self._desfecho, i)
                mensagens.append(Mensagem(m.codigo, m.campo, de1252(m.rotulo), bool(m.observacao), de1252(m.texto),
                                          TIPOS_DE_MENSAGEM[tipo] if 0 <= tipo < len(TIPOS_DE_MENSAGEM) else 'erro'))
        if r == -2:
            # A wrong call wrote nothing: the run belongs to another process
            # (a child of fork()), whose reason the outcome holds, or the call
            # itself did not fit the record.
            razao = mensagens[0].texto if mensagens else 'the library refused the call (wrong record or fields)'
            raise RuntimeError(f'{nome.lower()}(): {razao}')
        return Resultado(r == 0, mensagens)

    def contagem(self, tipo: int) -> Tuple[int, int, int]:
        """The counters of a record type so far (10 to 90), as the log will
        write them: accepted, with observations, rejected."""
        with self._trava:
            if self._execucao is None:
                raise RuntimeError('contagem(): this run is not open')
            c = TavroContagem()
            if biblioteca.TavroContagemDoTipo(self._execucao, tipo, ctypes.byref(c)) != 0:
                raise ValueError(f'not a record type: {tipo!r}')
            return c.aceitos, c.com_observacoes, c.rejeitados

    def erros(self) -> List[Bloco]:
        """The blocks of the run's error file, in order (kept for the hosts
        that read them; each record's Resultado holds its messages)."""
        arquivo = os.path.join(os.fsdecode(self.saida), 'erro_VIZorudude.txt')
        if not os.path.exists(arquivo):
            return []
        with open(arquivo, 'rb') as f:
            linhas = f.read().decode('cp1252', errors='replace').split('\r\n')
        blocos: List[Bloco] = []
        secao = None  # of the last block: 'relatorio', 'erros' or 'observacoes'
        vazias = 0
        for linha in linhas:
            if linha == '':
                vazias += 1
                continue
            if linha.startswith('REGISTRO '):
                blocos.append(Bloco(linha[9:], [linha]))
                secao = 'relatorio'
            elif linha in ('\tErro(s) do Registro:', '\tObserva\u00e7\u00e3o do Registro:'):
                nova = 'erros' if linha.startswith('\tErro') else 'observacoes'
                # A block's errors come before its observations; two blank
                # lines, or a section after one of its kind, start a block.
                if not blocos or vazias >= 2 or secao == nova or (nova == 'erros' and secao == 'observacoes'):
                    blocos.append(Bloco(''))
                secao = nova
            elif linha.startswith('\t  ') and secao in ('erros', 'observacoes'):
                getattr(blocos[-1], secao).append(linha[3:])
            elif secao == 'relatorio':
                blocos[-1].relatorio.append(linha)
            vazias = 0
        return blocos
