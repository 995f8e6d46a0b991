"""The library loaded through ctypes, and how each kind of argument reaches
it: texts as Windows-1252, paths as the file system names them, amounts
with the decimal separator the library reads."""
from __future__ import annotations

import ctypes
import ctypes.util
import decimal
import os
from dataclasses import dataclass, field
from typing import Any, Callable, List, Optional, Tuple, Union

Texto = Union[str, bytes, None]
Valor = Union[str, bytes, int, decimal.Decimal, None]
Caminho = Union[str, bytes, 'os.PathLike[str]', 'os.PathLike[bytes]']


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
            if os.name == 'nt':
                return ctypes.WinDLL(c)  # type: ignore[attr-defined,no-any-return]
            return ctypes.CDLL(c)
        except OSError:
            continue
    raise OSError('libtavrolib not found: install the package with its library, or set TAVROLIB_LIB to its path')


biblioteca = _carrega()

_FUNCTYPE: Any = ctypes.WINFUNCTYPE if os.name == 'nt' else ctypes.CFUNCTYPE  # type: ignore[attr-defined]
TRATADOR = _FUNCTYPE(None, ctypes.c_char_p)


# The structures the library fills, as the public header declares them.
from . import _estruturas  # noqa: E402
from ._estruturas import (TavroAchado, TavroContagem, TavroMensagem, TavroPlanilhaLida, TavroProblema,  # noqa: E402,F401
                          TavroRegistroLido, TavroResumo)


@dataclass(frozen=True)
class Mensagem:
    """A message of a record's outcome: its code (-18; 0 for an observation
    without one), the field it concerns (from 1, as the record's parameters;
    0: the record as a whole) and that field's label, whether it is an
    observation, its text as the error file writes it, and its kind:
    "erro", "observacao", "nao_preenchido" (a blank field that must be
    filled) or "escrita" (the record's line did not reach the file)."""
    codigo: int
    campo: int
    rotulo: str
    observacao: bool
    texto: str
    tipo: str = 'erro'


# The kinds of TavroDesfechoTipo, by its value.
TIPOS_DE_MENSAGEM = ('erro', 'observacao', 'nao_preenchido', 'escrita')


@dataclass(frozen=True)
class Resultado:
    """A record's outcome: whether it was accepted, and its errors then its
    observations. True when accepted, so that `if nf.registro...(...):`
    reads as before."""
    aceito: bool
    mensagens: List[Mensagem] = field(default_factory=list)

    def __bool__(self) -> bool:
        return self.aceito


_tabela: dict = {}  # type: ignore[type-arg]  # the exports' table, set by configura


def configura(exportacoes: dict) -> None:  # type: ignore[type-arg]
    """Gives each export of the table its argument and result types, and
    keeps the table for chama."""
    _tabela.update(exportacoes)
    tipos = {'texto': ctypes.c_char_p, 'valor': ctypes.c_char_p, 'caminho': ctypes.c_char_p,
             'saida': ctypes.POINTER(ctypes.c_void_p), 'tratador': TRATADOR, 'objeto': ctypes.c_void_p,
             'objeto_saida': ctypes.POINTER(ctypes.c_void_p), 'buffer': ctypes.c_char_p,
             'textos': ctypes.POINTER(ctypes.c_char_p), 'int32': ctypes.c_int32}
    tipos.update({nome: ctypes.POINTER(getattr(_estruturas, nome)) for nome in _estruturas.ESTRUTURAS})
    resultados = {'int32': ctypes.c_int32, 'bool': ctypes.c_ubyte, 'void': None, 'objeto': ctypes.c_void_p}
    for nome, (resultado, params) in exportacoes.items():
        f = getattr(biblioteca, nome)
        f.argtypes = [tipos[k] for _, k, _ in params]
        f.restype = resultados[resultado]


def texto(valor: Texto) -> Optional[bytes]:
    """A text for the library: Windows-1252 bytes (None stays None; bytes go
    as they are). ValueError names a character the code page lacks."""
    if valor is None or isinstance(valor, bytes):
        return valor
    if not isinstance(valor, str):
        raise TypeError(f'a text must be str, bytes or None, not {type(valor).__name__}')
    try:
        return valor.encode('cp1252')
    except UnicodeEncodeError as e:
        c = valor[e.start]
        raise ValueError(f'character not in Windows-1252: {c!r} (U+{ord(c):04X}) in {valor!r}') from None


def caminho(valor: Caminho) -> bytes:
    """A path for the library, as the file system names it: on POSIX the
    bytes of os.fsencode (so "S\u00e3o Paulo" is the folder of that name,
    whatever the code page of texts); on Windows the ANSI code page."""
    if os.name == 'nt':
        v = os.fspath(valor)
        return v if isinstance(v, bytes) else v.encode('mbcs')
    return os.fsencode(valor)


def caminho_utf8(valor: Caminho) -> bytes:
    """A path for a run of its own and the checker's findings (Execucao,
    confere): UTF-8 on Windows, where the library reaches any folder through
    it; on POSIX the bytes of os.fsencode, as caminho()."""
    if os.name == 'nt':
        v = os.fspath(valor)
        return v if isinstance(v, bytes) else v.encode('utf-8')
    return os.fsencode(valor)


def separador_decimal() -> str:
    """The decimal separator the library reads amounts with: the comma on
    POSIX; on Windows the one of the user's regional settings."""
    if os.name != 'nt':
        return ','
    buffer = ctypes.create_unicode_buffer(8)
    LOCALE_USER_DEFAULT, LOCALE_SDECIMAL = 0x0400, 0x0E
    if ctypes.windll.kernel32.GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buffer, 8):  # type: ignore[attr-defined]
        return buffer.value
    return ','


def valor(v: Valor, decimais: int) -> Optional[bytes]:
    """An amount for the library: a text as it is; an int or a Decimal with
    the field's decimals and the library's decimal separator (Decimal('15')
    is "15,00" for a field of 2 decimals). ValueError when the Decimal has
    more decimals than the field, rather than rounding an amount."""
    if isinstance(v, (int, decimal.Decimal)) and not isinstance(v, bool):
        d = decimal.Decimal(v)
        if not d.is_finite():
            raise ValueError(f'not an amount: {v!r}')
        try:
            q = d.quantize(decimal.Decimal(1).scaleb(-decimais), context=decimal.Context(prec=60))
        except decimal.InvalidOperation:
            raise ValueError(f'not an amount: {v!r}') from None
        if q != d:
            raise ValueError(f'{v!r} has more than the field\'s {decimais} decimals')
        return format(q, 'f').replace('.', separador_decimal()).encode('ascii')
    if isinstance(v, bool):
        raise TypeError('an amount must be str, int, decimal.Decimal or None, not bool')
    return texto(v)


def _converte(nome: str, param: str, especie: str, decimais: Optional[int], v: Any) -> Any:
    if especie == 'caminho':
        if v is None:
            return None
        if not isinstance(v, (str, bytes, os.PathLike)):
            raise TypeError(f'{nome}(): {param!r} must be a path (str, bytes or os.PathLike), not {type(v).__name__}')
        return caminho(v)
    if especie == 'valor':
        if isinstance(v, float):
            raise TypeError(f'{nome}(): {param!r} is an amount: a float cannot hold it exactly; '
                            f'pass decimal.Decimal({str(v)!r}), an int or a text')
        if isinstance(v, bool) or not (v is None or isinstance(v, (str, bytes, int, decimal.Decimal))):
            raise TypeError(f'{nome}(): {param!r} must be str, int, decimal.Decimal or None, not {type(v).__name__}')
        assert decimais is not None
        return valor(v, decimais)
    if not isinstance(v, (str, bytes)) and v is not None:
        raise TypeError(f'{nome}(): {param!r} must be str or None, not {type(v).__name__}')
    return texto(v)


def converte(nome: str, valores: Tuple[Any, ...]) -> list:  # type: ignore[type-arg]
    """The values for export `nome`, one per parameter, each converted as
    its kind says; TypeError or ValueError name the parameter at fault."""
    _, params = _tabela[nome]
    argumentos = []
    for (param, especie, decimais), v in zip(params, valores):
        try:
            argumentos.append(_converte(nome, param, especie, decimais, v))
        except ValueError as e:
            raise ValueError(f'{nome}(): {param!r}: {e}') from None
    return argumentos


def chama(nome: str, valores: Tuple[Any, ...]) -> Any:
    """Calls export `nome` with one value per parameter (see converte)."""
    return getattr(biblioteca, nome)(*converte(nome, valores))


def de1252(b: Optional[bytes]) -> str:
    return b.decode('cp1252', errors='replace') if b else ''


def _libera(p: ctypes.c_void_p) -> None:
    if os.name == 'nt':
        ctypes.windll.ole32.CoTaskMemFree(p)  # type: ignore[attr-defined]
    else:
        ctypes.CDLL(None).free(p)


def filtra(nome: str, v: Texto) -> str:
    """A filter's result: the library's copy is read, then freed."""
    if not isinstance(v, (str, bytes)) and v is not None:
        raise TypeError(f'{nome}(): \'texto\' must be str or None, not {type(v).__name__}')
    destino = ctypes.c_void_p()
    getattr(biblioteca, nome)(ctypes.byref(destino), texto(v))
    try:
        return de1252(ctypes.string_at(destino)) if destino.value else ''
    finally:
        if destino.value:
            _libera(destino)


Tratador = Optional[Callable[[str], None]]
