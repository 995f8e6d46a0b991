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
lacks raises ValueError before any call) or bytes (passed as they are);
None is the empty text. Paths go as the file system names them (on POSIX
os.fsencode: str, bytes or os.PathLike). The library is looked for in TAVROLIB_LIB, then
beside this package, then by the system's loader.

Amounts go as texts with the regional decimal separator, on Linux always
the comma: f"{total:.2f}" gives "15.00", which the library rejects (-94,
"Valor numérico inválido") rather than read as 1500; send
f"{total:.2f}".replace(".", ","). The file always carries the decimal
comma. CPF and CNPJ go with or without punctuation and are written as their
11 or 14 digits; dates are written DD/MM/AAAA.
"""
from __future__ import annotations

import ctypes
import ctypes.util
import os
import tempfile
from dataclasses import dataclass, field
from typing import Callable, List, Optional, Union

from ._exportacoes import EXPORTACOES

__all__ = ['Execucao', 'Bloco', 'Achado', 'confere', 'listas_padrao', 'caminho', 'biblioteca', 'texto', 'define_tratador', 'EXPORTACOES']

Texto = Union[str, bytes, None]


def _carrega() -> ctypes.CDLL:
    candidatos = []
    if os.environ.get('TAVROLIB_LIB'):
        candidatos.append(os.environ['TAVROLIB_LIB'])
    aqui = os.path.dirname(os.path.abspath(__file__))
    candidatos += [os.path.join(aqui, n) for n in ('libtavrolib.so.1', 'libtavrolib.so', 'Tavrolib.dll')]
    candidatos += [n for n in (ctypes.util.find_library('tavrolib'), 'libtavrolib.so.1') if n]
    for c in candidatos:
        if os.sep in c and not os.path.exists(c):
            continue
        try:
            return ctypes.WinDLL(c) if os.name == 'nt' and hasattr(ctypes, 'WinDLL') else ctypes.CDLL(c)
        except OSError:
            continue
    raise OSError('libtavrolib not found: set TAVROLIB_LIB to its path')


biblioteca = _carrega()

_TRATADOR = (ctypes.WINFUNCTYPE if os.name == 'nt' else ctypes.CFUNCTYPE)(None, ctypes.c_char_p)
_TIPOS = {'texto': ctypes.c_char_p, 'saida': ctypes.POINTER(ctypes.c_void_p), 'tratador': _TRATADOR}
_RESULTADOS = {'int32': ctypes.c_int32, 'bool': ctypes.c_ubyte, 'void': None}
for _nome, (_resultado, _params) in EXPORTACOES.items():
    _f = getattr(biblioteca, _nome)
    _f.argtypes = [_TIPOS[t] for _, t in _params]
    _f.restype = _RESULTADOS[_resultado]


def texto(valor: Texto) -> Optional[bytes]:
    """A text for the library: Windows-1252 bytes (None stays None)."""
    if valor is None or isinstance(valor, bytes):
        return valor
    try:
        return valor.encode('cp1252')
    except UnicodeEncodeError as e:
        raise ValueError(f'character not in Windows-1252: {valor[e.start]!r} in {valor!r}') from None


Caminho = Union[str, bytes, os.PathLike]


def caminho(valor: Caminho) -> bytes:
    """A path for the library, as the file system names it: on POSIX the
    bytes of os.fsencode (so "S\u00e3o Paulo" is the folder of that name,
    whatever the code page of texts); on Windows the ANSI code page."""
    if os.name == 'nt':
        v = os.fspath(valor)
        return v if isinstance(v, bytes) else v.encode('mbcs')
    return os.fsencode(valor)


def _de1252(b: Optional[bytes]) -> str:
    return b.decode('cp1252', errors='replace') if b else ''


_tratador_vivo = None  # the handler the library holds, kept alive here


def define_tratador(funcao: Optional[Callable[[str], None]]) -> None:
    """Sends the library's messages (start-up failures, failed writes) to
    `funcao` instead of standard error; None restores the default."""
    global _tratador_vivo
    _tratador_vivo = _TRATADOR() if funcao is None else _TRATADOR(lambda t: funcao(_de1252(t)))
    biblioteca.DefineTratadorMensagem(_tratador_vivo)  # a null function pointer restores the default


def _chama(nome: str, args: tuple, kwargs: dict):
    _, params = EXPORTACOES[nome]
    nomes = [p for p, _ in params]
    if len(args) > len(nomes):
        raise TypeError(f'{nome} takes {len(nomes)} arguments, {len(args)} given')
    valores = dict(zip(nomes, args))
    for k, v in kwargs.items():
        if k not in nomes:
            raise TypeError(f'{nome} has no parameter {k!r}')
        if k in valores:
            raise TypeError(f'{nome}: {k!r} given twice')
        valores[k] = v
    return getattr(biblioteca, nome)(*[texto(valores.get(p)) for p in nomes])


def _validador(nome: str):
    def valida(*args: Texto, **kwargs: Texto) -> bool:
        return _chama(nome, args, kwargs) == 1
    valida.__name__ = nome
    valida.__doc__ = f'{nome}({", ".join(p for p, _ in EXPORTACOES[nome][1])}) -> bool'
    return valida


def _filtro(nome: str):
    def filtra(valor: Texto) -> str:
        destino = ctypes.c_void_p()
        getattr(biblioteca, nome)(ctypes.byref(destino), texto(valor))
        try:
            return _de1252(ctypes.string_at(destino)) if destino.value else ''
        finally:
            if destino.value:
                _libera(destino)
    filtra.__name__ = nome
    filtra.__doc__ = f'{nome}(texto) -> str: the text without the characters the filter drops'
    return filtra


def _libera(p: ctypes.c_void_p) -> None:
    if os.name == 'nt':
        ctypes.windll.ole32.CoTaskMemFree(p)
    else:
        ctypes.CDLL(None).free(p)


for _nome, (_resultado, _params) in EXPORTACOES.items():
    if _resultado == 'bool':
        globals()[_nome] = _validador(_nome)
        __all__.append(_nome)
    elif any(t == 'saida' for _, t in _params):
        globals()[_nome] = _filtro(_nome)
        __all__.append(_nome)


def versao() -> int:
    """Info_Versao: 101."""
    return biblioteca.Info_Versao()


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


def confere(arquivo: Union[str, os.PathLike],
            listas: Union[str, os.PathLike, None, bool] = None) -> List[Achado]:
    """ConfereArquivo_NF_Paulista: the findings of a finished file (an empty
    list when it conforms). CFOP and NCM are looked up in the lists of
    `listas`; None: the lists that come with the package (listas_padrao()),
    as the command does; False: not looked up. RuntimeError when the file or
    a list cannot be read, or no lists come with the package."""
    if listas is None:
        listas = listas_padrao()
        if listas is None:
            raise RuntimeError('no code lists come with this package: pass listas=FOLDER, or listas=False')
    pasta_listas = None if listas is False else os.fspath(listas)  # type: ignore[arg-type]
    with tempfile.TemporaryDirectory() as pasta:
        relatorio = os.path.join(pasta, 'relatorio.txt')
        n = biblioteca.ConfereArquivo_NF_Paulista(caminho(arquivo),
                                                  caminho(pasta_listas) if pasta_listas is not None else None,
                                                  caminho(relatorio))
        if n < 0:
            raise RuntimeError(f'{os.fspath(arquivo)!r} could not be checked (see the message shown)')
        with open(relatorio, 'rb') as f:
            linhas = f.read().split(b'\r\n')[:-1]
    achados = []
    for linha in linhas:
        numero, registro, campo, rotulo, natureza, mensagem = _de1252(linha).split('\t', 5)
        achados.append(Achado(int(numero), registro, int(campo) if campo else None, rotulo, natureza, mensagem))
    return achados


@dataclass
class Bloco:
    """A block of the error file: the record's report, its errors and its
    observations (texts without their leading tab and two spaces)."""
    registro: str
    relatorio: List[str] = field(default_factory=list)
    erros: List[str] = field(default_factory=list)
    observacoes: List[str] = field(default_factory=list)


class Execucao:
    """A run, as a context manager: started on entry (RuntimeError when the
    library refuses), ended on exit (the log is written). One method per
    record export, named as the export in lower case, with the header's
    parameter names (positional arguments work too); each returns True when
    the record was accepted."""

    def __init__(self, saida: Caminho, listas: Caminho):
        self.saida = os.fspath(saida)
        self.listas = os.fspath(listas)

    def __enter__(self) -> 'Execucao':
        if biblioteca.Inicia_NF_Paulista(caminho(self.saida), caminho(self.listas)) != 0:
            raise RuntimeError(f'the run could not start in {self.saida!r} (see the message shown)')
        return self

    def __exit__(self, *exc) -> None:
        biblioteca.Finaliza_NF_Paulista()

    def erros(self) -> List[Bloco]:
        """The blocks of the run's error file, in order."""
        caminho = os.path.join(self.saida, 'erro_VIZorudude.txt')
        if not os.path.exists(caminho):
            return []
        with open(caminho, 'rb') as f:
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


def _registro(nome: str):
    def envia(self: Execucao, *args: Texto, **kwargs: Texto) -> bool:
        return _chama(nome, args, kwargs) == 0
    envia.__name__ = nome.lower()
    envia.__doc__ = f'{nome}({", ".join(p for p, _ in EXPORTACOES[nome][1])}) -> bool (accepted)'
    return envia


for _nome in EXPORTACOES:
    if _nome.startswith('Registro'):
        setattr(Execucao, _nome.lower(), _registro(_nome))
