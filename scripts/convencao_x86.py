#!/usr/bin/env python3
"""Checks the calling convention of the 32-bit DLL from its code: each export
returns popping four bytes per argument of the export list (stdcall), as a
host that declares it from the header expects.
    convencao_x86.py DLL exportacoes.txt [objdump]
Exit 0 when every export agrees; each one that does not is named."""
import re
import subprocess
import sys


def argumentos(lista):
    contagem = {}
    for linha in open(lista, encoding='utf-8'):
        partes = linha.split()
        if len(partes) == 2 and not linha.startswith('#'):
            contagem[partes[0]] = int(partes[1])
    return contagem


def exportacoes(objdump, dll):
    """Each export's address, from the export table (RVA + image base)."""
    saida = subprocess.run([objdump, '-p', dll], check=True, capture_output=True, text=True).stdout
    base = int(re.search(r'^ImageBase\s+([0-9a-fA-F]+)', saida, re.M).group(1), 16)
    rvas, nomes = {}, {}
    secao = None
    for linha in saida.splitlines():
        if 'Export Address Table' in linha:
            secao = 'enderecos'
        elif '[Ordinal/Name Pointer] Table' in linha:
            secao = 'nomes'
        elif secao == 'enderecos':
            m = re.match(r'\s+\[\s*(\d+)\] \+base\[\s*\d+\]\s+([0-9a-fA-F]+) Export RVA', linha)
            if m:
                rvas[int(m.group(1))] = int(m.group(2), 16)
            elif linha.strip() == '':
                secao = None
        elif secao == 'nomes':
            m = re.match(r'\s+\[\s*(\d+)\] (\S+)', linha)
            if m:
                nomes[m.group(2)] = int(m.group(1))
            elif linha.strip() == '':
                secao = None
    return {nome: base + rvas[ordem] for nome, ordem in nomes.items() if ordem in rvas}


def primeiro_retorno(objdump, dll, endereco, profundidade=0):
    """The bytes popped by the first return met from the export's first
    instruction on (a function's returns all pop the same). A jump far from
    the start is a tail call: the callee's return is the export's."""
    saida = subprocess.run([objdump, '-d', '--no-show-raw-insn', f'--start-address={endereco:#x}',
                            f'--stop-address={endereco + 0x4000:#x}', dll],
                           check=True, capture_output=True, text=True).stdout
    for linha in saida.splitlines():
        m = re.search(r'\sret\s*(\$0x([0-9a-f]+))?\s*$', linha)
        if m:
            return int(m.group(2), 16) if m.group(2) else 0
        m = re.search(r'\sjmp\s+0x([0-9a-f]+)\s*$', linha)
        if m and abs(int(m.group(1), 16) - endereco) > 0x800 and profundidade < 4:
            return primeiro_retorno(objdump, dll, int(m.group(1), 16), profundidade + 1)
    return None


def main():
    dll, lista = sys.argv[1], sys.argv[2]
    objdump = sys.argv[3] if len(sys.argv) > 3 else 'i686-w64-mingw32-objdump'
    esperado = argumentos(lista)
    enderecos = exportacoes(objdump, dll)
    falhas = []
    for nome, n in sorted(esperado.items()):
        if nome not in enderecos:
            falhas.append(f'{nome}: not exported')
            continue
        retira = primeiro_retorno(objdump, dll, enderecos[nome])
        if retira != 4 * n:
            falhas.append(f'{nome}: returns popping {retira} bytes, {4 * n} expected ({n} arguments)')
    for f in falhas:
        print(f, file=sys.stderr)
    print(f'x86 calling convention: {len(esperado) - len(falhas)} of {len(esperado)} exports pop 4 bytes per argument')
    return 1 if falhas else 0


if __name__ == '__main__':
    sys.exit(main())
