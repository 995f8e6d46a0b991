#!/usr/bin/env python3
"""Checks a Windows kit: its files (the licence among them, the text files
with CR LF line ends), that the DLL is stripped, and that its version
resource reads the project's version.

    scripts/confere_kit.py dist/Tavrolib-win64.zip win64 1.1.0
"""
import struct
import sys
import zipfile

caminho, nome, versao = sys.argv[1:4]
esperados = {'Tavrolib.dll', 'tavro.exe', 'tavrolib.h', 'Tavrolib.def', 'libtavrolib.dll.a', 'Tavrolib.lib', 'cfop.res',
             'ncm.res', 'LEIAME.md', 'LEIAME-Windows.md', 'Tavrolib.pas', 'Tavrolib.cs', 'LICENSE.txt',
             'exemplos/host.c', 'exemplos/Exemplo.dpr', 'exemplos/registros-cat10207.txt',
             'exemplos/registros-cat9807.txt'}
textos = ['tavrolib.h', 'Tavrolib.def', 'LEIAME.md', 'LEIAME-Windows.md', 'Tavrolib.pas', 'Tavrolib.cs', 'LICENSE.txt',
          'exemplos/host.c', 'exemplos/Exemplo.dpr']
erros = []
with zipfile.ZipFile(caminho) as z:
    nomes = {n for n in z.namelist() if not n.endswith('/')}
    pasta = f'Tavrolib-{nome}/'
    achados = {n[len(pasta):] for n in nomes if n.startswith(pasta)}
    if nomes != {pasta + n for n in achados} or achados != esperados:
        erros.append(f'files: {sorted(nomes)}, expected {sorted(pasta + n for n in esperados)}')
    dll = z.read(pasta + 'Tavrolib.dll') if pasta + 'Tavrolib.dll' in nomes else b''
    for t in textos:
        if pasta + t not in nomes:
            continue
        b = z.read(pasta + t)
        if b.count(b'\n') != b.count(b'\r\n') or b.count(b'\r') != b.count(b'\r\n'):
            erros.append(f'{t}: line ends other than CR LF')

if dll:
    pe = struct.unpack_from('<I', dll, 0x3C)[0]
    secoes, opcional = struct.unpack_from('<H', dll, pe + 6)[0], struct.unpack_from('<H', dll, pe + 20)[0]
    tabela = pe + 24 + opcional
    nomes_secoes = [dll[tabela + 40 * i:tabela + 40 * i + 8].rstrip(b'\0').decode('latin-1') for i in range(secoes)]
    if any(s.startswith(('/', '.debug')) for s in nomes_secoes):
        erros.append(f'debug sections left in: {nomes_secoes}')
    # VS_FIXEDFILEINFO: signature FEEF04BD, struct version, then the file
    # version as two 32-bit words (major.minor, patch.build).
    i = dll.find(struct.pack('<I', 0xFEEF04BD))
    partes = [int(p) for p in versao.split('.')] + [0]
    if i < 0:
        erros.append('no version resource')
    else:
        ms, ls = struct.unpack_from('<II', dll, i + 8)
        lida = f'{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}'
        if (ms, ls) != (partes[0] << 16 | partes[1], partes[2] << 16 | partes[3]):
            erros.append(f'version resource reads {lida}, expected {versao}')
    if 'FileVersion'.encode('utf-16-le') not in dll or versao.encode('utf-16-le') not in dll:
        erros.append('no FileVersion string')

for e in erros:
    print(f'{caminho}: {e}', file=sys.stderr)
print(f'{caminho}: ' + ('ok' if not erros else 'FAILED'))
sys.exit(1 if erros else 0)
