#!/usr/bin/env python3
"""The project's own hosts learn what became of a record from the library's
data, never from its words:
- no source of tools/ or web/ (tests aside) opens "erro_VIZorudude.txt" or
  "log_VIZorudude.txt" (a name may still appear in a help text or a list
  of the files written, but not joined to a path);
- no source of tools/, web/ or bindings/ (tests aside) compares, searches
  or cuts a text with a piece of a library message: every literal given to
  a comparison (starts_with, find, includes, indexOf, startsWith, a regular
  expression's test or replace, ==) is looked for in the messages the
  library's sources hold.
Exits 1 naming each offending line."""
import os
import re
import sys

raiz = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# The name joined to a folder ("dir / ...", "pasta + '/...", "Junta(...")
# or opened: what reading a file back needs.
LEITURA = re.compile(r'''(/\s*"(erro|log)_VIZorudude\.txt"|\+\s*['"]/(erro|log)_VIZorudude\.txt|'''
                     r'''(open|readFile|ifstream|Junta)\s*\(.*(erro|log)_VIZorudude\.txt)''')


def fontes(pastas, extensoes):
    for pasta in pastas:
        for base, dirs, arquivos in os.walk(os.path.join(raiz, pasta)):
            dirs[:] = [d for d in dirs if d not in ('node_modules', 'testes', 'tests', 'teste', 'build')]
            for nome in arquivos:
                if nome.endswith(extensoes) and '_test' not in nome and not nome.startswith('test_'):
                    yield os.path.join(base, nome)


# The library's messages: each string literal of its sources that starts
# with a message code ("-18   ...") or with "Erro", its escapes undone.
LITERAL = re.compile(r'"((?:[^"\\]|\\.)*)"')
mensagens = []
for caminho in fontes(['library'], ('.cpp', '.h')):
    for linha in open(caminho, encoding='utf-8'):
        for m in LITERAL.finditer(linha):
            texto = m.group(1).replace('\\"', '"').replace('\\t', '\t')
            if re.match(r'-\d+\s+\S|Erro\b|\s*obrigat', texto):
                mensagens.append(re.sub(r'^-\d+\s+', '', texto))


def da_biblioteca(trecho):
    """Whether a host's literal is a piece of some library message."""
    trecho = trecho.strip()
    letras = re.sub(r'[^A-Za-zÀ-ÿ]', '', trecho)
    # Two words or more, or one capitalised word of a message ("Inválid"):
    # one plain word ("conferir") is the host's own vocabulary.
    if len(letras) < 6 or (' ' not in trecho and not trecho[:1].isupper()):
        return False
    return any(trecho in m for m in mensagens)


# A literal handed to a comparison, a search or a cut: C++ and JavaScript
# calls, a JavaScript regular expression before .test/.replace/.match, or ==.
COMPARACAO = re.compile(
    r'''(?:starts_with|ends_with|find|includes|indexOf|startsWith|endsWith|rfind|split)\s*\(\s*(['"])((?:(?!\1).)*)\1'''
    r'''|/((?:[^/\\\n]|\\.)+)/[gimsuy]*\s*\.\s*(?:test|exec)\b'''
    r'''|\.(?:replace|match|search)\s*\(\s*/((?:[^/\\\n]|\\.)+)/'''
    r'''|[=!]==?\s*(['"])((?:(?!\5).)*)\5''')

falhas = []
for caminho in fontes(['tools', 'web'], ('.cpp', '.h', '.js', '.mjs', '.html', '.py')):
    for n, linha in enumerate(open(caminho, encoding='utf-8', errors='replace'), 1):
        if LEITURA.search(linha):
            falhas.append(f'{os.path.relpath(caminho, raiz)}:{n}: reads a run\'s file back: {linha.strip()}')
for caminho in fontes(['tools', 'web', 'bindings'], ('.cpp', '.h', '.js', '.mjs', '.cjs', '.ts', '.html', '.py',
                                                       '.cs', '.pas')):
    for n, linha in enumerate(open(caminho, encoding='utf-8', errors='replace'), 1):
        if linha.lstrip().startswith(('//', '#', '*', '/*')):
            continue
        for m in COMPARACAO.finditer(linha):
            trecho = m.group(2) or m.group(3) or m.group(4) or m.group(6) or ''
            # A regular expression's words, without its syntax.
            palavras = re.sub(r'\\[sSdDwWb]|[\^$*+?()\[\]{}|\\]', ' ', trecho) if m.group(3) or m.group(4) else trecho
            if any(da_biblioteca(p) for p in re.split(r'\s{2,}', palavras)):
                falhas.append(f'{os.path.relpath(caminho, raiz)}:{n}: compares a library message: {linha.strip()}')
for f in falhas:
    print(f)
print(f'{len(falhas)} place(s) where a host reads the library\'s words' if falhas else
      f'no host reads a run\'s files back or compares any of the library\'s {len(mensagens)} messages')
sys.exit(1 if falhas else 0)
