#!/usr/bin/env python3
"""The checker of finished files on large files (a benchmark, never a test):
time per line at 100,000 and 1,000,000 lines, peak memory, and for CAT 102/07
the time `tavro gerar` took to write the same file.

    bench/conferencia.py build/bin/tavro [PASTA]

CAT 102/07 files are written by `tavro gerar` from bench/gera_registros.py.
A CAT 98/07 file cannot pass 500,000 bytes (the library rejects the records
beyond them), so its large files are the invoices `tavro gerar` writes,
repeated line for line, with the trailer that counts them: the checker reads
them all (and reports the size).
"""
import os
import subprocess
import sys
import tempfile
import time

programa = os.path.abspath(sys.argv[1])
raiz = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
pasta = sys.argv[2] if len(sys.argv) > 2 else tempfile.mkdtemp(prefix='tavro-bench-conferir-')


def roda(*args):
    """Wall time (s) and peak resident memory (MB) of one run of tavro, the
    memory as GNU time reads it (the process's own: a child's rusage would
    start from this script's, which reads the large files)."""
    relatorio = os.path.join(pasta, 'time.txt')
    inicio = time.monotonic()
    r = subprocess.run(['/usr/bin/time', '-f', '%M', '-o', relatorio, programa, *args],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    decorrido = time.monotonic() - inicio
    return decorrido, int(open(relatorio).read().split()[-1]) / 1024, r.returncode


def repete(arquivo, destino, linhas):
    """The file's invoices repeated line for line up to `linhas` lines, with
    its header and a trailer of the same shape (its counts are then off,
    one finding or a few: the checker still reads every line)."""
    partes = open(arquivo, 'rb').read().split(b'\r\n')[:-1]
    cabeca, notas, trailer = partes[0], partes[1:-1], partes[-1]
    with open(destino, 'wb') as f:
        f.write(cabeca + b'\r\n')
        escritas = 2
        while escritas < linhas:
            bloco = notas[:linhas - escritas]
            f.write(b'\r\n'.join(bloco) + b'\r\n')
            escritas += len(bloco)
        f.write(trailer + b'\r\n')
    return destino


def cat10207(linhas):
    """The file `tavro gerar` writes from bench/gera_registros.py's records,
    and the time it took. Past 99,999 records of a type the trailer cannot
    count them and the library rejects them: a file of a million lines is
    the 100,000-line one repeated, and the time is gerar's over a million
    lines of records."""
    entrada = os.path.join(pasta, f'r102-{linhas}.txt')
    with open(entrada, 'wb') as f:
        subprocess.run([sys.executable, os.path.join(raiz, 'bench', 'gera_registros.py'), str(linhas),
                        os.path.join(raiz, 'data', 'ncm.res')], stdout=f, check=True)
    saida = os.path.join(pasta, f's102-{linhas}')
    gerar, _, _ = roda('gerar', entrada, '--saida', saida, '--quiet')
    arquivo = os.path.join(saida, 'VIZorudude.txt')
    if linhas > 100_000:
        arquivo = repete(cat10207(100_000)[0], os.path.join(pasta, f'c102-{linhas}.txt'), linhas)
    return arquivo, gerar


def cat9807(linhas):
    saida = os.path.join(pasta, 'exemplo')
    subprocess.run([programa, 'exemplo', '--saida', saida], stdout=subprocess.DEVNULL, check=True)
    return repete(os.path.join(saida, 'cat9807', 'VIZorudude.txt'), os.path.join(pasta, f'c98-{linhas}.txt'),
                  linhas), None


print(f'{"arquivo":<12} {"linhas":>9} {"MB":>6} {"conferir":>9} {"us/linha":>9} {"pico MB":>8} {"gerar":>8} {"razão":>6}')
for nome, faz in (('CAT 102/07', cat10207), ('CAT 98/07', cat9807)):
    for linhas in (100_000, 1_000_000):
        arquivo, gerar = faz(linhas)
        n = sum(1 for _ in open(arquivo, 'rb'))
        tempos = []
        for _ in range(3):
            t, pico, _ = roda('conferir', arquivo, '--listas', os.path.join(raiz, 'data'))
            tempos.append((t, pico))
        t, pico = sorted(tempos)[1]  # the median of three
        razao = f'{t / gerar:.2f}' if gerar else '-'
        print(f'{nome:<12} {n:>9,} {os.path.getsize(arquivo) / 1e6:>6.1f} {t:>8.2f}s {t / n * 1e6:>9.2f} '
              f'{pico:>8.1f} {(f"{gerar:.2f}s" if gerar else "-"):>8} {razao:>6}')
