#!/usr/bin/env python3
"""Generates the language bindings from the one export list
(library/exportacoes.txt), the public header's declarations (parameter
names and kinds), the records' field tables as the built `tavro campos
--json` prints them (labels, amounts and their decimals) and the project's
one version (CMakeLists.txt):

    bindings/python/tavrolib/_exportacoes.py
    bindings/python/tavrolib/_versao.py
    bindings/python/LICENSE (the project's)
    bindings/pascal/Tavrolib.pas
    bindings/csharp/Tavrolib.cs
    debian/libtavrolib1.symbols (every export, for dpkg-shlibdeps)

The program is build/bin/tavro, or the one TAVRO_PROGRAMA names.

    python3 bindings/gera.py            writes them
    python3 bindings/gera.py --confere  fails when a written file differs from
                                        what the list and the header give now

An export of the list that the header lacks, or whose parameter count
differs, stops the generation.
"""
import json
import os
import re
import subprocess
import sys

RAIZ = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def le_lista():
    r = []
    for linha in open(os.path.join(RAIZ, 'library', 'exportacoes.txt'), encoding='utf-8'):
        linha = linha.strip()
        if not linha or linha.startswith('#'):
            continue
        nome, n = linha.split()
        r.append((nome, int(n)))
    return r


def le_estruturas():
    """The structures the library fills for a host (typedef struct Tavro... {
    ...} Tavro...;), each a list of (field, 'int32' or 'texto'), in order."""
    texto = open(os.path.join(RAIZ, 'include', 'tavrolib', 'tavrolib.h'), encoding='utf-8').read()
    texto = re.sub(r'/\*.*?\*/', '', texto, flags=re.S)
    r = {}
    for m in re.finditer(r'typedef struct (Tavro\w+) \{(.*?)\} \1;', texto, flags=re.S):
        campos = []
        for declaracao in m.group(2).split(';'):
            declaracao = ' '.join(declaracao.split())
            if not declaracao:
                continue
            c = re.fullmatch(r'(int32_t|const char \*)\s*(\w+)', declaracao)
            if not c:
                raise SystemExit(f'tavrolib.h: {m.group(1)}: unknown field "{declaracao}"')
            campos.append((c.group(2), 'int32' if c.group(1) == 'int32_t' else 'texto'))
        r[m.group(1)] = campos
    return r


ESTRUTURAS = le_estruturas()


def le_cabecalho():
    texto = open(os.path.join(RAIZ, 'include', 'tavrolib', 'tavrolib.h'), encoding='utf-8').read()
    texto = re.sub(r'/\*.*?\*/', '', texto, flags=re.S)
    r = {}
    for m in re.finditer(r'TAVRO_API\s+([\w ]+?\s*\*?)\s*TAVRO_CALL\s+(\w+)\s*\(([^)]*)\)\s*;', texto):
        retorno, nome, params = ' '.join(m.group(1).split()), m.group(2), ' '.join(m.group(3).split())
        lista = []
        if params != 'void':
            for p in params.split(','):
                p = p.strip()
                nomep = re.split(r'[\s*]+', p)[-1]
                tipop = p[:len(p) - len(nomep)].strip()
                estrutura = re.fullmatch(r'(Tavro\w+) \*', tipop)
                if estrutura and estrutura.group(1) in ESTRUTURAS:
                    lista.append((nomep, estrutura.group(1)))  # a structure the library fills
                    continue
                if tipop not in TIPOS_DE_PARAMETRO:
                    raise SystemExit(f'tavrolib.h: {nome}: unknown parameter "{p}"')
                lista.append((nomep, TIPOS_DE_PARAMETRO[tipop]))
        if retorno not in TIPOS_DE_RESULTADO:
            raise SystemExit(f'tavrolib.h: {nome}: unknown result "{retorno}"')
        r[nome] = (TIPOS_DE_RESULTADO[retorno], lista)
    return r


# The header's C types and the kinds the bindings give them: a text, the
# filters' out text, the handler; and for the runs a host holds, an object
# (a run, an outcome, the findings: a pointer the host only passes back), a
# run's out pointer, a message buffer, an array of texts, an integer and
# the three structures read back.
TIPOS_DE_PARAMETRO = {
    'const char *': 'texto', 'char **': 'saida', 'TavroTratadorMensagem': 'tratador',
    'TavroExecucao *': 'objeto', 'TavroDesfecho *': 'objeto', 'const TavroDesfecho *': 'objeto',
    'TavroConferencia *': 'objeto', 'const TavroConferencia *': 'objeto', 'TavroExecucao **': 'objeto_saida',
    'TavroPlanilha *': 'objeto', 'const TavroPlanilha *': 'objeto',
    'char *': 'buffer', 'const char *const *': 'textos', 'int32_t': 'int32',
}
TIPOS_DE_RESULTADO = {
    'int32_t': 'int32', 'void': 'void', 'TAVRO_BOOL': 'bool',
    'TavroDesfecho *': 'objeto', 'TavroConferencia *': 'objeto', 'TavroPlanilha *': 'objeto',
}
# The kinds of the plain exports, which get typed functions of their own.
SIMPLES = {'texto', 'saida', 'tratador'}


def simples(params, retorno='void'):
    return retorno != 'objeto' and all(t in SIMPLES for _, t in params)


def exportacoes():
    lista, cabecalho = le_lista(), le_cabecalho()
    r = []
    for nome, n in lista:
        if nome not in cabecalho:
            raise SystemExit(f'{nome}: in library/exportacoes.txt but not in the header')
        retorno, params = cabecalho[nome]
        if len(params) != n:
            raise SystemExit(f'{nome}: {n} arguments in library/exportacoes.txt, {len(params)} in the header')
        r.append((nome, retorno, params))
    return r


AVISO = 'Generated by bindings/gera.py from library/exportacoes.txt, tavrolib.h and the records\' tables: do not edit.'


def versao():
    m = re.search(r'project\(\w+ VERSION ([0-9.]+)', open(os.path.join(RAIZ, 'CMakeLists.txt'), encoding='utf-8').read())
    return m.group(1)


def campos():
    """The record exports' fields, from the built program's own tables."""
    programa = os.environ.get('TAVRO_PROGRAMA', os.path.join(RAIZ, 'build', 'bin', 'tavro'))
    try:
        saida = subprocess.run([programa, 'campos', '--json'], capture_output=True, check=True).stdout
    except (OSError, subprocess.CalledProcessError) as e:
        raise SystemExit(f'{programa} campos --json: {e} (build first, or set TAVRO_PROGRAMA)')
    return json.loads(saida.decode('utf-8'))


def tipo_python(p, t, campo):
    """The kind a Python parameter gets: a path, an amount (with its
    decimals), a text, the filters' out pointer or the handler."""
    if p in CAMINHOS:
        return 'caminho', None
    if t == 'texto' and campo is not None and campo['especie'] == 'numero' and campo['decimais'] > 0:
        return 'valor', campo['decimais']
    return t, None


def python_estruturas():
    """The Python package's ctypes structures, one per structure of the
    header, fields in its order."""
    s = [f'# {AVISO}', '"""The structures the library fills for a host, as the public header declares them."""',
         'import ctypes', '']
    for nome, campos in ESTRUTURAS.items():
        fs = ', '.join(f"('{c}', ctypes.{'c_int32' if t == 'int32' else 'c_char_p'})" for c, t in campos)
        s += ['', f'class {nome}(ctypes.Structure):', f'    _fields_ = [{fs}]', '']
    s += ['', f'ESTRUTURAS = {tuple(ESTRUTURAS)!r}']
    return '\n'.join(s) + '\n'


def python(exps, tabelas):
    linhas = [f'# {AVISO}', '''"""The exports' table and a typed function or method for each validator,
filter and record export."""
from __future__ import annotations

from typing import Dict, Optional, Tuple

from ._nucleo import Resultado, Texto, Valor, chama, filtra

# name: (result, ((parameter, kind, decimals), ...)); kinds: texto, valor
# (an amount, with its decimals), caminho, saida, tratador
EXPORTACOES: Dict[str, Tuple[str, Tuple[Tuple[str, str, Optional[int]], ...]]] = {''']
    tipos = {}
    for nome, retorno, params in exps:
        fs = tabelas.get(nome, {}).get('campos', [])
        if fs and len(fs) != len(params):
            raise SystemExit(f'{nome}: {len(params)} parameters in the header, {len(fs)} fields in its table')
        tipos[nome] = [(p, *tipo_python(p, t, fs[i] if fs else None)) for i, (p, t) in enumerate(params)]
        ps = ', '.join(f'({p!r}, {k!r}, {d!r})' for p, k, d in tipos[nome])
        linhas.append(f'    {nome!r}: ({retorno!r}, ({ps}{"," if len(params) == 1 else ""})),')
    linhas.append('}')
    anotacao = {'texto': 'Texto', 'valor': 'Valor'}
    especies = {'texto': 'text', 'numero': 'digits', 'identificador': 'CPF or CNPJ', 'data': 'date DD/MM/AAAA',
                'data e hora': 'date and time DD/MM/AAAA HH:MM:SS'}

    def linha_de_campo(p, campo, k, d):
        o = 'required' if campo['obrigatorio'] else 'optional'
        e = f'amount, {d} decimals' if k == 'valor' else especies[campo['especie']]
        return f'        {p}: {campo["rotulo"]} ({e}, at most {campo["maximo"]}; {o})'

    for nome, retorno, params in exps:
        if not simples(params):
            continue
        if retorno == 'bool':
            args = ', '.join(f'{p}: Texto' for p, _ in params)
            chamada = ', '.join(p for p, _ in params) + (',' if len(params) == 1 else '')
            linhas += ['', '', f'def {nome}({args}) -> bool:', f'    """{nome}: whether the value is valid."""',
                       f'    return bool(chama({nome!r}, ({chamada})) == 1)']
        elif any(t == 'saida' for _, t in params):
            p = [p for p, t in params if t == 'texto'][0]
            linhas += ['', '', f'def {nome}({p}: Texto) -> str:',
                       f'    """{nome}: the text without the characters the filter drops."""',
                       f'    return filtra({nome!r}, {p})']
    linhas += ['', '', 'class Registros:',
               '    """The record exports, one method each, named as the export in lower',
               '    case with the header\'s parameter names; each returns the record\'s',
               '    outcome, true when the record was accepted. Every argument is required',
               '    (None: the empty text)."""',
               '',
               '    def _envia(self, nome: str, valores: Tuple[object, ...]) -> Resultado:',
               '        raise NotImplementedError']
    for nome, retorno, params in exps:
        if not nome.startswith('Registro'):
            continue
        fs = tabelas.get(nome, {}).get('campos', [])
        args = ''.join(f', {p}: {anotacao[k]}' for p, k, _ in tipos[nome])
        chamada = ', '.join(p for p, _ in params) + (',' if len(params) == 1 else '')
        linhas += ['', f'    def {nome.lower()}(self{args}) -> Resultado:']
        if fs:
            linhas += [f'        """{nome}: the outcome, true when the record was accepted.', '']
            linhas += [linha_de_campo(p, fs[i], k, d) for i, (p, k, d) in enumerate(tipos[nome])]
            linhas.append('        """')
        else:
            linhas.append(f'        """{nome}: the outcome, true when the record was accepted. Its fields are computed."""')
        linhas.append(f'        return self._envia({nome!r}, ({chamada}))')
    return '\n'.join(linhas) + '\n'


# The parameters that name files or folders: they go as the file system
# names them, not as Windows-1252 texts.
CAMINHOS = {'diretorio_saida', 'diretorio_entrada', 'arquivo', 'diretorio_listas', 'arquivo_relatorio'}


def pascal_estruturas():
    """The Pascal records of the header's structures, fields in its order."""
    s = []
    for nome, campos in ESTRUTURAS.items():
        s.append(f'  T{nome} = record')
        s += [f"    {c}: {'Int32' if t == 'int32' else 'PAnsiChar'};" for c, t in campos]
        s.append('  end;')
    return '\n'.join(s)


def pascal(exps):
    tipos = {'texto': 'PAnsiChar', 'saida': 'var', 'tratador': 'TTavroTratadorMensagem', 'objeto': 'Pointer',
             'buffer': 'PAnsiChar', 'textos': 'PPAnsiChar', 'int32': 'Int32'}
    por_referencia = {'objeto_saida': 'Pointer', **{n: 'T' + n for n in ESTRUTURAS}}
    s = [f'{{ {AVISO} }}', '''{ The exports of Tavrolib for Delphi and Free Pascal (fpc -Mdelphi).
  Texts are PAnsiChar: pass Para1252(...) so that they arrive as Windows-1252
  bytes whatever the compiler's default string code page (a character the
  code page lacks raises EConvertError naming it); paths (the folders of
  Inicia_NF_Paulista, the files of ConfereArquivo_NF_Paulista) go through
  ParaCaminho(...), as the file system names them: UTF-8 on Linux, the ANSI
  code page on Windows. Validators return
  ByteBool. The filters' out parameter holds a text the library allocated:
  free it once with LiberaTexto (CoTaskMemFree on Windows, free elsewhere).
  Amounts go as texts with the regional decimal separator (on Linux always
  the comma, "15,00"; FloatToStr follows the same Windows settings): one
  that does not read, such as "15.00" under a decimal comma, is rejected
  with -94, never read as 1500. The file always carries the decimal comma.
  CPF and CNPJ arrive with or without punctuation and are written as their
  11 or 14 digits; dates are written DD/MM/AAAA. }
unit Tavrolib;

{$IFDEF FPC}{$MODE DELPHI}{$ENDIF}

interface

const
{$IFDEF MSWINDOWS}
  TavroLib = 'Tavrolib.dll';
{$ELSE}
  TavroLib = 'tavrolib';
{$ENDIF}

type
  TTavroTratadorMensagem = procedure(texto: PAnsiChar); {$IFDEF MSWINDOWS}stdcall;{$ELSE}cdecl;{$ENDIF}
  { Runs a host holds: the structures the library fills. }
{ESTRUTURAS_PASCAL}
const
  TAVRO_CAT10207 = 102;
  TAVRO_CAT9807 = 98;
''']
    for nome, retorno, params in exps:
        partes = []
        for p, t in params:
            if t == 'saida':
                partes.append(f'var {p}: PAnsiChar')
            elif t in por_referencia:
                partes.append(f'var {p}: {por_referencia[t]}')
            else:
                partes.append(f'{p}: {tipos[t]}')
        args = f'({"; ".join(partes)})' if partes else ''
        conv = '{$IFDEF MSWINDOWS}stdcall;{$ELSE}cdecl;{$ENDIF}'
        if retorno == 'void':
            s.append(f'procedure {nome}{args}; {conv} external TavroLib;')
        else:
            tipo = {'int32': 'Int32', 'bool': 'ByteBool', 'objeto': 'Pointer'}[retorno]
            s.append(f'function {nome}{args}: {tipo}; {conv} external TavroLib;')
    s.append('''
{ A text as Windows-1252 bytes; a character the code page lacks raises
  EConvertError naming it. }
function Para1252(const S: UnicodeString): RawByteString;
{ A path as the file system names it: UTF-8 bytes on Linux and other POSIX
  systems, Windows-1252 (the ANSI code page) on Windows. }
function ParaCaminho(const S: UnicodeString): RawByteString;
{ A path for the runs a host holds (TavroAbreExecucao, TavroConfereArquivo):
  UTF-8 on every platform (Windows reaches any folder through it). }
function ParaCaminhoUtf8(const S: UnicodeString): RawByteString;
{ Frees a text the filters returned. }
procedure LiberaTexto(var P: PAnsiChar);

implementation

uses SysUtils;

{$IFDEF MSWINDOWS}
procedure CoTaskMemFree(P: Pointer); stdcall; external 'ole32.dll';
{$ELSE}
procedure free(P: Pointer); cdecl; external 'c';
{$ENDIF}

const
  De80a9F: array[$80..$9F] of Word = (
    $20AC, $0081, $201A, $0192, $201E, $2026, $2020, $2021, $02C6, $2030, $0160, $2039, $0152, $008D, $017D, $008F,
    $0090, $2018, $2019, $201C, $201D, $2022, $2013, $2014, $02DC, $2122, $0161, $203A, $0153, $009D, $017E, $0178);

function Para1252(const S: UnicodeString): RawByteString;
var
  I, B: Integer;
  C: Word;
begin
  SetLength(Result, Length(S));
  for I := 1 to Length(S) do
  begin
    C := Ord(S[I]);
    if (C < $80) or ((C >= $A0) and (C <= $FF)) then
      Result[I] := AnsiChar(C)
    else
    begin
      Result[I] := #0;
      for B := $80 to $9F do
        if De80a9F[B] = C then
          Result[I] := AnsiChar(B);
      if Result[I] = #0 then
        raise EConvertError.CreateFmt('character not in Windows-1252: U+%.4X', [C]);
    end;
  end;
  SetCodePage(Result, 1252, False);
end;

function ParaCaminho(const S: UnicodeString): RawByteString;
begin
{$IFDEF MSWINDOWS}
  Result := Para1252(S);
{$ELSE}
  Result := UTF8Encode(S);
{$ENDIF}
end;

function ParaCaminhoUtf8(const S: UnicodeString): RawByteString;
begin
  Result := UTF8Encode(S);
end;

procedure LiberaTexto(var P: PAnsiChar);
begin
  if P <> nil then
{$IFDEF MSWINDOWS}
    CoTaskMemFree(P);
{$ELSE}
    free(P);
{$ENDIF}
  P := nil;
end;

end.''')
    return '\n'.join(s).replace('{ESTRUTURAS_PASCAL}', pascal_estruturas()) + '\n'


def csharp_estruturas():
    """The C# structures of the header's, fields in its order."""
    s = []
    for nome, campos in ESTRUTURAS.items():
        fs = ' '.join(f"public {'int' if t == 'int32' else 'IntPtr'} {c};" for c, t in campos)
        s += ['[StructLayout(LayoutKind.Sequential)]', f'public struct {nome} {{ {fs} }}']
    return '\n'.join(s)


def csharp(exps):
    s = [f'// {AVISO}', '''// The exports of Tavrolib for C#, in the Tavrolib namespace:
//   Biblioteca  one static method per export, taking and returning string;
//   Execucao    a run (IDisposable: `using (var nf = new Execucao(saida,
//               listas)) { ... }`), one method per record export, each
//               returning true when the record was accepted.
// Texts go as Windows-1252 bytes on every platform (not the runtime's
// default ANSI code page, which is UTF-8 on Linux); a character the code
// page lacks throws ArgumentException naming it. Paths (the folders of a
// run, the files of ConfereArquivo_NF_Paulista) go as the file system names
// them, UTF-8 on Linux. Validators return bool.
// The library is imported as "Tavrolib": on Windows Tavrolib.dll; on Linux,
// Mono maps it to libtavrolib.so.1 through Tavrolib.dll.config beside the
// assembly built from this file, and .NET through the resolver set below.
// Amounts go as texts with the regional decimal separator (on Linux always
// the comma: format with CultureInfo("pt-BR"), "15,00"); one that does not
// read, such as "15.00" under a decimal comma, is rejected with -94, never
// read as 1500. The file always carries the decimal comma. CPF and CNPJ
// arrive with or without punctuation and are written as their digits.
using System;
using System.Collections.Generic;
using System.Reflection;
using System.Runtime.InteropServices;

namespace Tavrolib
{

// What the library fills for a host's run: the header's structures (their
// texts are Windows-1252, read with De1252).
{ESTRUTURAS_CSHARP}

public static class Biblioteca
{
    [UnmanagedFunctionPointer(CallingConvention.StdCall)]
    public delegate void TratadorMensagem(IntPtr texto);

    // On .NET (not Mono, which reads Tavrolib.dll.config), "Tavrolib" is
    // looked for as libtavrolib.so.1 on Linux, the name the installed
    // library has. Through reflection, so that the file builds on runtimes
    // without NativeLibrary.
    static Biblioteca()
    {
        var nativa = Type.GetType("System.Runtime.InteropServices.NativeLibrary");
        var tipoResolvedor = Type.GetType("System.Runtime.InteropServices.DllImportResolver");
        if (nativa == null || tipoResolvedor == null || Environment.OSVersion.Platform == PlatformID.Win32NT) return;
        var define = nativa.GetMethod("SetDllImportResolver");
        var resolve = typeof(Biblioteca).GetMethod("Resolve", BindingFlags.NonPublic | BindingFlags.Static);
        if (define == null || resolve == null) return;
        try { define.Invoke(null, new object[] { typeof(Biblioteca).Assembly, Delegate.CreateDelegate(tipoResolvedor, resolve) }); }
        catch (TargetInvocationException) { }  // a resolver was already set for this assembly
    }

    static IntPtr Resolve(string nome, Assembly assembly, DllImportSearchPath? caminho)
    {
        if (nome != "Tavrolib") return IntPtr.Zero;
        var carrega = Type.GetType("System.Runtime.InteropServices.NativeLibrary")
            .GetMethod("TryLoad", new[] { typeof(string), typeof(IntPtr).MakeByRefType() });
        var args = new object[] { "libtavrolib.so.1", IntPtr.Zero };
        return carrega != null && (bool)carrega.Invoke(null, args) ? (IntPtr)args[1] : IntPtr.Zero;
    }

    // The exports as the library declares them; the runs a host holds are
    // used through Execucao.
    internal static class Nativo
    {''']
    tipos = {'texto': 'byte[]', 'saida': 'ref IntPtr', 'tratador': 'TratadorMensagem', 'objeto': 'IntPtr',
             'objeto_saida': 'out IntPtr', 'buffer': 'byte[]', 'textos': 'IntPtr[]', 'int32': 'int',
             **{n: 'out ' + n for n in ESTRUTURAS}}
    for nome, retorno, params in exps:
        args = ', '.join(f'{tipos[t]} {p}' for p, t in params)
        ret = {'int32': 'int', 'void': 'void', 'bool': 'bool', 'objeto': 'IntPtr'}[retorno]
        s.append('        [DllImport("Tavrolib", CallingConvention = CallingConvention.StdCall)]')
        if retorno == 'bool':
            s.append('        [return: MarshalAs(UnmanagedType.U1)]')
        s.append(f'        public static extern {ret} {nome}({args});')
    s.append('    }\n')
    s.append('''    static readonly ushort[] De80a9F = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

    // A text as zero-terminated Windows-1252 bytes; null stays null (the
    // library reads it as the empty text). A character the code page lacks
    // is refused.
    public static byte[] Para1252(string s)
    {
        if (s == null) return null;
        var r = new byte[s.Length + 1];
        for (int i = 0; i < s.Length; ++i)
        {
            char c = s[i];
            if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) { r[i] = (byte)c; continue; }
            int b = Array.IndexOf(De80a9F, (ushort)c);
            if (b < 0) throw new ArgumentException(string.Format("character not in Windows-1252: {0} (U+{1:X4})", c, (int)c));
            r[i] = (byte)(0x80 + b);
        }
        return r;
    }

    // A path as zero-terminated bytes the file system names it by: UTF-8 on
    // Linux and other POSIX systems, Windows-1252 (the ANSI code page) on
    // Windows; null stays null.
    public static byte[] ParaCaminho(string s)
    {
        if (s == null) return null;
        if (Environment.OSVersion.Platform == PlatformID.Win32NT) return Para1252(s);
        var utf8 = System.Text.Encoding.UTF8.GetBytes(s);
        var r = new byte[utf8.Length + 1];
        Array.Copy(utf8, r, utf8.Length);
        return r;
    }

    // A path for a run of its own: zero-terminated UTF-8 on every platform
    // (Windows reaches any folder through it); null stays null.
    public static byte[] ParaCaminhoUtf8(string s)
    {
        if (s == null) return null;
        var utf8 = System.Text.Encoding.UTF8.GetBytes(s);
        var r = new byte[utf8.Length + 1];
        Array.Copy(utf8, r, utf8.Length);
        return r;
    }

    // Windows-1252 bytes at p, up to their zero, as a string.
    public static string De1252(IntPtr p)
    {
        if (p == IntPtr.Zero) return null;
        var sb = new System.Text.StringBuilder();
        for (int i = 0; ; ++i)
        {
            byte b = Marshal.ReadByte(p, i);
            if (b == 0) break;
            sb.Append(b >= 0x80 && b < 0xA0 ? (char)De80a9F[b - 0x80] : (char)b);
        }
        return sb.ToString();
    }

    // The layouts, for the runs a host holds.
    public const int TAVRO_CAT10207 = 102, TAVRO_CAT9807 = 98;

    static readonly List<TratadorMensagem> tratadoresVivos = new List<TratadorMensagem>();
''')
    for nome, retorno, params in exps:
        if not simples(params, retorno):
            continue
        ret = {'int32': 'int', 'void': 'void', 'bool': 'bool'}[retorno]
        if any(t == 'saida' for _, t in params):
            texto = [p for p, t in params if t == 'texto'][0]
            s.append(f'''    // Returns the filtered text; the library's copy is freed here.
    public static string {nome}(string {texto})
    {{
        IntPtr destino = IntPtr.Zero;
        Nativo.{nome}(ref destino, Para1252({texto}));
        string r = De1252(destino);
        if (destino != IntPtr.Zero) Marshal.FreeCoTaskMem(destino);
        return r;
    }}
''')
            continue
        if any(t == 'tratador' for _, t in params):
            p = params[0][0]
            s.append(f'''    // The host's handler, wrapped: an exception it throws is caught here and
    // never crosses into the library (the call's outcome stands, later
    // messages still come); every delegate the library was given is kept
    // alive, since another thread may still be delivering through one that
    // was just replaced. null restores the default.
    public static void {nome}(TratadorMensagem {p})
    {{
        TratadorMensagem envolvido = null;
        if ({p} != null)
            envolvido = t => {{ try {{ {p}(t); }} catch (Exception) {{ }} }};
        lock (tratadoresVivos)
        {{
            if (envolvido != null) tratadoresVivos.Add(envolvido);
            Nativo.{nome}(envolvido);
        }}
    }}
''')
            continue
        decl = ', '.join(f'string {p}' for p, _ in params)
        chamada = ', '.join(f'ParaCaminho({p})' if p in CAMINHOS else f'Para1252({p})' for p, _ in params)
        retorna = '' if retorno == 'void' else 'return '
        s.append(f'    public static {ret} {nome}({decl}) {{ {retorna}Nativo.{nome}({chamada}); }}')
    s.append('}')
    s.append('''
// One message of a record's outcome: its code (-18; 0 for an observation
// without one), the field it concerns (from 1; 0: the record as a whole)
// and that field's label, whether it is an observation, and its text as
// the error file writes it.
public sealed class Mensagem
{
    public int Codigo { get; internal set; }
    public int Campo { get; internal set; }
    public string Rotulo { get; internal set; }
    public bool Observacao { get; internal set; }
    public string Texto { get; internal set; }
}

// A record's outcome; true when the record was accepted, so that
// `if (nf.Registro...(...))` reads as before.
public sealed class Resultado
{
    public bool Aceito { get; internal set; }
    public IList<Mensagem> Mensagens { get; internal set; }
    public static implicit operator bool(Resultado r) { return r != null && r.Aceito; }
}

// A run of its own (TavroAbreExecucao): started by the constructor
// (InvalidOperationException with the library's message when it refuses,
// such as a folder another run holds), ended by Dispose (the log is
// written). Any number may be open at once, in different folders, and used
// from any threads. Its record methods return the outcome and throw
// ObjectDisposedException once it has ended.
public sealed class Execucao : IDisposable
{
    readonly object trava = new object();
    IntPtr execucao, desfecho;

    public string Saida { get; private set; }

    public Execucao(string saida, string listas)
    {
        var mensagem = new byte[1024];
        if (Biblioteca.Nativo.TavroAbreExecucao(Biblioteca.ParaCaminhoUtf8(saida), Biblioteca.ParaCaminhoUtf8(listas),
                                                out execucao, mensagem, mensagem.Length) != 0)
        {
            var texto = Marshal.AllocHGlobal(mensagem.Length);
            try { Marshal.Copy(mensagem, 0, texto, mensagem.Length); throw new InvalidOperationException(Biblioteca.De1252(texto)); }
            finally { Marshal.FreeHGlobal(texto); }
        }
        // Amounts travel in the Brazilian form whatever the computer's settings.
        Biblioteca.Nativo.TavroDefineNumeros(execucao, 1);
        desfecho = Biblioteca.Nativo.TavroCriaDesfecho();
        Saida = saida;
    }

    public void Dispose()
    {
        lock (trava)
        {
            if (execucao == IntPtr.Zero) return;
            Biblioteca.Nativo.TavroFechaExecucao(execucao);
            Biblioteca.Nativo.TavroLiberaDesfecho(desfecho);
            execucao = desfecho = IntPtr.Zero;
        }
    }

    // A type's counters so far: accepted, with observations, rejected.
    public TavroContagem Contagem(int tipo)
    {
        lock (trava)
        {
            if (execucao == IntPtr.Zero) throw new ObjectDisposedException("Execucao", "this run has ended");
            TavroContagem c;
            Biblioteca.Nativo.TavroContagemDoTipo(execucao, tipo, out c);
            return c;
        }
    }

    Resultado Envia(int leiaute, int tipo, params string[] campos)
    {
        var textos = new IntPtr[campos.Length];
        lock (trava)
        {
            if (execucao == IntPtr.Zero) throw new ObjectDisposedException("Execucao", "this run has ended");
            try
            {
                for (int i = 0; i < campos.Length; ++i)
                {
                    var b = Biblioteca.Para1252(campos[i]);
                    if (b == null) continue;
                    textos[i] = Marshal.AllocHGlobal(b.Length);
                    Marshal.Copy(b, 0, textos[i], b.Length);
                }
                var r = new Resultado { Mensagens = new List<Mensagem>() };
                int codigo = Biblioteca.Nativo.TavroEnviaRegistro(execucao, leiaute, tipo, textos, campos.Length, desfecho);
                r.Aceito = codigo == 0;
                int n = Biblioteca.Nativo.TavroDesfechoQuantidade(desfecho);
                for (int i = 0; i < n; ++i)
                {
                    TavroMensagem m;
                    Biblioteca.Nativo.TavroDesfechoMensagem(desfecho, i, out m);
                    r.Mensagens.Add(new Mensagem { Codigo = m.codigo, Campo = m.campo, Observacao = m.observacao != 0,
                                                   Rotulo = Biblioteca.De1252(m.rotulo), Texto = Biblioteca.De1252(m.texto) });
                }
                // A wrong call wrote nothing; the outcome holds its reason when there is one.
                if (codigo == -2)
                    throw new InvalidOperationException(n > 0 ? r.Mensagens[0].Texto
                                                              : "the library refused the call (wrong record or fields)");
                return r;
            }
            finally
            {
                foreach (var t in textos) if (t != IntPtr.Zero) Marshal.FreeHGlobal(t);
            }
        }
    }
''')
    for nome, retorno, params in exps:
        m = re.match(r'Registro(\d\d)_CAT(\d+)$', nome)
        if not m:
            continue
        decl = ', '.join(f'string {p}' for p, _ in params)
        chamada = ''.join(f', {p}' for p, _ in params)
        leiaute = 'TAVRO_CAT9807' if m.group(2) == '9807' else 'TAVRO_CAT10207'
        s.append(f'    public Resultado {nome}({decl}) {{ return Envia(Biblioteca.{leiaute}, {int(m.group(1))}{chamada}); }}')
    s.append('}\n\n}  // namespace Tavrolib')
    return '\n'.join(s).replace('{ESTRUTURAS_CSHARP}', csharp_estruturas()) + '\n'


def javascript(exps, tabelas):
    """The JavaScript package's table of records: each record export with
    its layout, type and parameters (the header's names), amounts with
    their decimals."""
    registros = []
    for nome, _, params in exps:
        m = re.match(r'Registro(\d\d)_CAT(\d+)$', nome)
        if not m:
            continue
        fs = tabelas.get(nome, {}).get('campos', [])
        campos = []
        for i, (p, t) in enumerate(params):
            k, d = tipo_python(p, t, fs[i] if fs else None)
            campos.append({'nome': p, 'decimais': d if k == 'valor' else None,
                           'rotulo': fs[i]['rotulo'] if fs else None})
        registros.append({'exportacao': nome, 'leiaute': 98 if m.group(2) == '9807' else 102,
                          'tipo': int(m.group(1)), 'campos': campos})
    return (f'// {AVISO}\n\'use strict\';\n// Each record export: its layout, its type and its fields (the header\'s\n'
            '// parameter names; amounts with their decimals).\nmodule.exports = '
            + json.dumps(registros, ensure_ascii=False, indent=1) + ';\n')


def javascript_estruturas():
    """The header's structures as the WebAssembly build lays them out (four
    bytes each field: int32 and pointer): each one's size and its fields'
    names, kinds and offsets, for the JavaScript package to read."""
    r = {nome: {'tamanho': 4 * len(campos), 'campos': [[c, t, 4 * i] for i, (c, t) in enumerate(campos)]}
         for nome, campos in ESTRUTURAS.items()}
    return (f'// {AVISO}\n\'use strict\';\n// The structures the library fills, as the WebAssembly build lays them out:\n'
            '// each one\'s size and its fields (name, int32 or texto, offset).\nmodule.exports = '
            + json.dumps(r, indent=1) + ';\n')


def windows1252(tabelas):
    """The characters of Windows-1252's bytes 0x80 to 0x9F, as the library's
    own table holds them (`tavro campos --json`): what the JavaScript
    package converts texts with."""
    tabela = tabelas['arquivo']['cp1252_80_9f']
    return (f'// {AVISO}\n\'use strict\';\n// The code points of Windows-1252\'s bytes 0x80 to 0x9F (the other bytes\n'
            '// are their own code points).\nmodule.exports = ' + json.dumps(tabela) + ';\n')


def simbolos(exps):
    """The Debian symbols file: every export, with the version that first
    had it (the runs a host holds came with 1.1.0)."""
    return 'libtavrolib.so.1 libtavrolib1 #MINVER#\n' + ''.join(
        f' {nome}@Base {"1.1.0" if nome.startswith("Tavro") else "1.0.1"}\n' for nome, _, _ in sorted(exps))


def main():
    exps = exportacoes()
    tabelas = campos()
    arquivos = {
        os.path.join('bindings', 'python', 'tavrolib', '_exportacoes.py'): python(exps, tabelas),
        os.path.join('bindings', 'python', 'tavrolib', '_estruturas.py'): python_estruturas(),
        os.path.join('bindings', 'python', 'tavrolib', '_versao.py'):
            f'# {AVISO}\n__version__ = {versao()!r}\n',
        os.path.join('bindings', 'python', 'LICENSE'): open(os.path.join(RAIZ, 'LICENSE'), encoding='utf-8').read(),
        os.path.join('bindings', 'pascal', 'Tavrolib.pas'): pascal(exps),
        os.path.join('bindings', 'csharp', 'Tavrolib.cs'): csharp(exps),
        os.path.join('debian', 'libtavrolib1.symbols'): simbolos(exps),
        os.path.join('bindings', 'javascript', 'registros.cjs'): javascript(exps, tabelas),
        os.path.join('bindings', 'javascript', 'windows1252.cjs'): windows1252(tabelas),
        os.path.join('bindings', 'javascript', 'estruturas.cjs'): javascript_estruturas(),
    }
    diferentes = []
    for caminho, conteudo in arquivos.items():
        completo = os.path.join(RAIZ, caminho)
        if '--confere' in sys.argv:
            atual = open(completo, encoding='utf-8').read() if os.path.exists(completo) else None
            if atual != conteudo:
                diferentes.append(caminho)
        else:
            os.makedirs(os.path.dirname(completo), exist_ok=True)
            with open(completo, 'w', encoding='utf-8', newline='\n') as f:
                f.write(conteudo)
    if diferentes:
        print('bindings out of date (run python3 bindings/gera.py): ' + ', '.join(diferentes))
        return 1
    print(f'bindings: {len(exps)} exports ' + ('checked' if '--confere' in sys.argv else 'written'))
    return 0


if __name__ == '__main__':
    sys.exit(main())
