"""The Python binding, as the package imports (the source tree's, or an
installed wheel's): both samples give the fixtures' files byte for byte;
texts, amounts, paths, validators, filters, the error file, the handler,
wrong calls and the run object's rules; and the generated table is the
export list's. The fixtures and the sample's records come from the source
tree around this file."""
import decimal
import os
import subprocess
import sys
import tempfile
import threading

import pytest

import tavrolib

RAIZ = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..', '..'))
PROGRAMA = os.path.join(RAIZ, 'build', 'bin', 'tavro')

LISTAS = os.path.join(RAIZ, 'data')
FIXTURES = os.path.join(RAIZ, 'tests', 'fixtures')


def registros(leiaute):
    """The sample's record lines (str), from the one copy of the sample data."""
    r = subprocess.run([PROGRAMA, 'exemplo', '--registros', leiaute], capture_output=True, check=True)
    return r.stdout.decode('utf-8').splitlines()


def envia(nf, linha, leiaute):
    tipo, *campos = linha.split('|')
    metodo = f'registro{tipo}_cat{"10207" if tipo == "10" or leiaute == "102" else "9807"}'
    campos = [c or None for c in campos] if tipo != '90' else []
    return getattr(nf, metodo)(*campos)


@pytest.mark.parametrize('leiaute,pasta', [('102', 'cat10207'), ('98', 'cat9807')])
def test_samples_give_the_fixtures(tmp_path, leiaute, pasta):
    with tavrolib.Execucao(tmp_path, LISTAS) as nf:
        for linha in registros(leiaute):
            assert envia(nf, linha, leiaute).aceito is True, linha
    for nome in ('VIZorudude.txt', 'log_VIZorudude.txt'):
        with open(os.path.join(FIXTURES, pasta, nome), 'rb') as esperado, open(tmp_path / nome, 'rb') as obtido:
            assert obtido.read() == esperado.read(), nome
    assert not (tmp_path / 'erro_VIZorudude.txt').exists()
    assert 'S\u00e3o Paulo'.encode('utf-8') in (tmp_path / 'VIZorudude.txt').read_bytes()


def test_keyword_arguments_and_the_error_file(tmp_path):
    with tavrolib.Execucao(tmp_path, LISTAS) as nf:
        assert nf.registro10_cat10207(versao='1,00', cnpj='11222333000181', data_inicio='01/12/2026',
                                      data_fim='31/12/2026')
        assert not nf.registro22_cat9807(valor_parcela='1,00', data_vencimento='31/02/2026')
        blocos = nf.erros()
    assert [b.registro for b in blocos] == ['22']
    assert blocos[0].erros == ['-2   Data de vencimento da parcela Inv\u00e1lida :: 31/02/2026']
    assert blocos[0].relatorio[0] == 'REGISTRO 22'
    with pytest.raises(TypeError):
        tavrolib.Execucao(tmp_path, LISTAS).registro22_cat9807('1', '2', '3')


def test_texts_validators_and_filters():
    assert tavrolib.vCPF('529.982.247-25') is True
    assert tavrolib.vCNPJ(b'11222333000180') is False
    assert tavrolib.vCEP_UF(cep='01310100', uf='SP') is True
    assert tavrolib.RemoveNumInvalid('R$ 1.234,56') == '1234,56'
    assert tavrolib.RemoveAlfaInvalid('a|b!c S\u00e3o Paulo \u20ac') == 'abc S\u00e3o Paulo \u20ac'
    assert tavrolib.RemoveAlfaInvalid(None) == ''
    with pytest.raises(ValueError, match='\u2603'):
        tavrolib.vUF('\u2603')  # a snowman has no byte in Windows-1252
    assert tavrolib.versao() == 101


def test_the_checker_finds_what_was_damaged(tmp_path):
    with tavrolib.Execucao(tmp_path, LISTAS) as nf:
        for linha in registros('102'):
            envia(nf, linha, '102')
    arquivo = tmp_path / 'VIZorudude.txt'
    assert tavrolib.confere(arquivo, LISTAS) == []
    arquivo.write_bytes(arquivo.read_bytes().replace(b'22060090', b'99999999'))
    assert tavrolib.confere(arquivo, LISTAS) == [
        tavrolib.Achado(3, '30', 3, 'C\u00f3digo NCM', 'registro',
                        '-9   Nomenclatura Comum do Mercosul (NCM) inv\u00e1lida :: 99999999', -9)]
    # Without lists given, those that come with the package, as the command.
    assert [a.mensagem for a in tavrolib.confere(arquivo)] == [
        '-9   Nomenclatura Comum do Mercosul (NCM) inv\u00e1lida :: 99999999']
    assert tavrolib.confere(arquivo, listas=False) == []  # not looked up
    # What the file is, as the library tells it.
    c = tavrolib.conferencia(arquivo, LISTAS)
    assert c.resumo == tavrolib.Resumo(True, 'CAT 102/07', 7, '11222333000181', '10/10/2007', '17/10/2007',
                                       {'arquivo': 0, 'leiaute': 0, 'campo': 0, 'registro': 1, 'trailer': 0})
    assert c.achados == tavrolib.confere(arquivo, LISTAS)
    arquivo.write_bytes(arquivo.read_bytes().replace(b'|5102|', b'|5999|'))
    assert [a.campo for a in tavrolib.confere(arquivo)] == [9, 3]  # the unknown CFOP too
    tavrolib.define_tratador(lambda t: None)
    try:
        with pytest.raises(RuntimeError):
            tavrolib.confere(tmp_path / 'nada.txt')
    finally:
        tavrolib.define_tratador(None)


def test_a_refused_start_says_why_and_the_handler_gets_the_messages(tmp_path):
    esperada = f'Erro. Diret\u00f3rio de sa\u00edda informado inexistente. {tmp_path / "nao-existe"}/'
    vistas = []
    tavrolib.define_tratador(vistas.append)
    try:
        with pytest.raises(RuntimeError, match=__import__('re').escape(esperada)):
            with tavrolib.Execucao(tmp_path / 'nao-existe', LISTAS):
                pass
        assert vistas == []  # told in the exception, not shown
        assert tavrolib.chama('Inicia_NF_Paulista', (tmp_path / 'nao-existe', LISTAS)) == -1
    finally:
        tavrolib.define_tratador(None)
    assert vistas == [esperada]


def test_the_generated_table_is_the_export_list():
    r = subprocess.run([sys.executable, os.path.join(RAIZ, 'bindings', 'gera.py'), '--confere'],
                       capture_output=True, text=True)
    assert r.returncode == 0, r.stdout + r.stderr
    lista = [l.split()[0] for l in open(os.path.join(RAIZ, 'library', 'exportacoes.txt'))
             if l.strip() and not l.startswith('#')]
    assert list(tavrolib.EXPORTACOES) == lista


def test_paths_are_the_file_systems_bytes(tmp_path, monkeypatch):
    # The checker's report goes through a temporary folder: one with an accent too.
    os.makedirs(tmp_path / '\u00c1rea tempor\u00e1ria')
    monkeypatch.setattr(tempfile, 'tempdir', str(tmp_path / '\u00c1rea tempor\u00e1ria'))
    # A folder named with an accent, given as str and as bytes: the run is
    # written there, and the checker reads it back from there.
    for pasta in (tmp_path / 'str' / 'S\u00e3o Paulo', os.fsencode(tmp_path / 'bytes' / 'S\u00e3o Paulo')):
        os.makedirs(pasta)
        with tavrolib.Execucao(pasta, LISTAS) as nf:
            for linha in registros('98'):
                envia(nf, linha, '98')
        arquivo = os.path.join(os.fsdecode(pasta), 'VIZorudude.txt')
        assert open(arquivo, 'rb').read().startswith(b'\xef\xbb\xbf10|')
        assert tavrolib.confere(os.fsencode(arquivo)) == []
        assert tavrolib.confere(arquivo) == []


def test_amounts_as_decimal_and_int_give_the_fixtures(tmp_path):
    # Every amount of the CAT 98/07 sample sent as a Decimal or an int.
    def como_numero(nome, campos):
        _, params = tavrolib.EXPORTACOES[nome]
        r = []
        for (_, especie, _), v in zip(params, campos):
            if especie == 'valor' and v:
                d = decimal.Decimal(v.replace(',', '.'))
                v = int(d) if d == int(d) and len(r) % 2 else d
            r.append(v)
        return r
    with tavrolib.Execucao(tmp_path, LISTAS) as nf:
        for linha in registros('98'):
            tipo, *campos = linha.split('|')
            nome = f'Registro{tipo}_CAT{"10207" if tipo == "10" else "9807"}'
            assert getattr(nf, nome.lower())(*como_numero(nome, campos if tipo != '90' else [])), linha
    with open(os.path.join(FIXTURES, 'cat9807', 'VIZorudude.txt'), 'rb') as esperado:
        assert (tmp_path / 'VIZorudude.txt').read_bytes() == esperado.read()


@pytest.mark.parametrize('chamada,erro,texto', [
    (lambda nf: nf.registro60_cat10207(), TypeError, "informacoes_contribuinte"),
    (lambda nf: nf.registro60_cat10207('a', 'b'), TypeError, "informacoes_contribuinte"),
    (lambda nf: nf.registro22_cat9807('1,00', '12/01/2027', 'x'), TypeError, 'positional argument'),
    (lambda nf: nf.registro22_cat9807(valor_parcela='1,00', vencimento='12/01/2027'), TypeError, 'vencimento'),
    (lambda nf: nf.registro22_cat9807(7.5, '12/01/2027'), TypeError, "Decimal('7.5')"),
    (lambda nf: nf.registro22_cat9807(True, '12/01/2027'), TypeError, "'valor_parcela'"),
    (lambda nf: nf.registro22_cat9807(decimal.Decimal('7.505'), '12/01/2027'), ValueError, '2 decimals'),
    (lambda nf: nf.registro22_cat9807(decimal.Decimal('NaN'), '12/01/2027'), ValueError, "'valor_parcela'"),
    (lambda nf: nf.registro22_cat9807('1,00', 12012027), TypeError, "'data_vencimento' must be str or None, not int"),
    (lambda nf: nf.registro60_cat10207('\u2603', None, None), ValueError, 'U+2603'),
    (lambda nf: tavrolib.vCPF(52998224725), TypeError, "'cpf' must be str or None, not int"),
    (lambda nf: tavrolib.vCEP_UF('01310100'), TypeError, "'uf'"),
    (lambda nf: tavrolib.RemoveNumInvalid(1.5), TypeError, "'texto'"),
    (lambda nf: tavrolib.Execucao(3, LISTAS), TypeError, "'saida'"),
    (lambda nf: tavrolib.confere(3), TypeError, "'arquivo'"),
])
def test_wrong_calls_raise_before_anything_is_sent(tmp_path, chamada, erro, texto):
    with tavrolib.Execucao(tmp_path, LISTAS) as nf:
        with pytest.raises(erro, match=__import__('re').escape(texto)):
            chamada(nf)
    assert not (tmp_path / 'VIZorudude.txt').exists()
    assert not (tmp_path / 'erro_VIZorudude.txt').exists()


def test_the_run_object_keeps_to_its_block(tmp_path):
    a, b = tavrolib.Execucao(tmp_path / 'a', LISTAS), tavrolib.Execucao(tmp_path / 'b', LISTAS)
    os.makedirs(tmp_path / 'a'), os.makedirs(tmp_path / 'b')
    with pytest.raises(RuntimeError, match='not open'):
        a.registro90_cat9807()
    with a:
        with pytest.raises(RuntimeError, match='Outra execu\u00e7\u00e3o est\u00e1 em andamento'):
            tavrolib.Execucao(tmp_path / 'a', LISTAS).__enter__()  # one run per folder
        with pytest.raises(RuntimeError, match='not open'):
            b.registro60_cat10207('a', 'b', 'c')  # never into another object's run
    with pytest.raises(RuntimeError, match='not open'):
        a.registro60_cat10207('a', 'b', 'c')
    assert not (tmp_path / 'a' / 'VIZorudude.txt').exists() and not os.listdir(tmp_path / 'b')

    # An exception inside the block ends the run (its log is written) and goes on.
    with pytest.raises(KeyError):
        with b as nf:
            assert nf.registro10_cat10207('1,00', '11222333000181', '01/12/2026', '31/12/2026')
            raise KeyError('host')
    assert (tmp_path / 'b' / 'log_VIZorudude.txt').exists()
    with a as nf:  # and another run can start
        assert nf.registro10_cat10207('1,00', '11222333000181', '01/12/2026', '31/12/2026')


def test_each_outcome_as_data(tmp_path):
    with tavrolib.Execucao(tmp_path, LISTAS) as nf:
        assert nf.registro10_cat10207('1,00', '11222333000181', '01/12/2026', '31/12/2026')
        r = nf.registro20_cat9807('1', None, '1', '10/12/2026', None, '529.982.247-24', *([None] * 9), '15,00', '0',
                                  '0', '0', '0', None, '15,00', None, None, '2', *([None] * 6), '2', None, None, None)
        assert not r and r.aceito is False
        assert r.mensagens == [tavrolib.Mensagem(-18, 6, 'CPF ou CNPJ do Destinat\u00e1rio', False,
                                                 '-18   CNPJ ou CPF Inv\u00e1lido :: 52998224724')]
        r22 = nf.registro22_cat9807('1,00', '12/01/2027')  # of the rejected invoice
        assert [(m.codigo, m.campo) for m in r22.mensagens] == [(-99, 0)]
        assert nf.contagem(20) == (0, 0, 1) and nf.contagem(22) == (0, 0, 1)


def test_four_runs_at_once_in_four_threads(tmp_path):
    linhas = {l: registros(l) for l in ('102', '98')}
    falhas = []

    def loja(i):
        leiaute = '102' if i % 2 == 0 else '98'
        pasta = tmp_path / f'S\u00e3o Paulo {i + 1}'
        os.makedirs(pasta)
        try:
            with tavrolib.Execucao(pasta, LISTAS) as nf:
                for linha in linhas[leiaute]:
                    assert envia(nf, linha, leiaute), linha
        except BaseException as e:  # noqa: B902  reported by the test's own thread
            falhas.append(e)

    threads = [threading.Thread(target=loja, args=(i,)) for i in range(4)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert falhas == []
    for i in range(4):
        fixtura = os.path.join(FIXTURES, 'cat10207' if i % 2 == 0 else 'cat9807')
        for nome in ('VIZorudude.txt', 'log_VIZorudude.txt'):
            with open(os.path.join(fixtura, nome), 'rb') as f:
                assert (tmp_path / f'S\u00e3o Paulo {i + 1}' / nome).read_bytes() == f.read(), (i, nome)


def test_version_and_lists_of_the_package():
    versao = subprocess.run([PROGRAMA, '--version'], capture_output=True, text=True, check=True).stdout
    assert versao.startswith(f'tavro {tavrolib.__version__} ')
    assert tavrolib.LISTAS is not None
    assert sorted(n for n in os.listdir(tavrolib.LISTAS) if n.endswith('.res')) == ['cfop.res', 'ncm.res']
    assert os.path.isfile(os.path.join(os.path.dirname(tavrolib.__file__), 'py.typed'))


def test_a_handler_replaced_while_messages_are_delivered(tmp_path):
    """Records whose blocks cannot be written raise a message each, while
    another thread keeps replacing the handler: no crash, every answer kept."""
    pasta = tmp_path / 'saida'
    os.makedirs(pasta)
    vistas = []
    fim, trocou = threading.Event(), threading.Event()

    def troca():
        while not fim.is_set():
            tavrolib.define_tratador(vistas.append)
            tavrolib.define_tratador(lambda t: vistas.append(t))
            trocou.set()

    # A handler from the first record on (the thread may start late), and
    # the replacing under way before the records go.
    tavrolib.define_tratador(vistas.append)
    t = threading.Thread(target=troca)
    t.start()
    trocou.wait()
    try:
        with tavrolib.Execucao(pasta, LISTAS) as nf:
            os.makedirs(pasta / 'erro_VIZorudude.txt')  # a folder at the error file's name: every block fails
            respostas = [nf.registro22_cat9807('', '12/01/2027').aceito for _ in range(300)]
            os.rmdir(pasta / 'erro_VIZorudude.txt')
    finally:
        fim.set()
        t.join()
        tavrolib.define_tratador(None)
    assert respostas == [False] * 300
    assert len(vistas) >= 300 and all(v.startswith('Erro ao tentar escrever no arquivo ') for v in vistas)


def test_a_fork_child_holds_no_run_of_its_parent(tmp_path):
    os.makedirs(tmp_path / 'pai'), os.makedirs(tmp_path / 'filho')
    with tavrolib.Execucao(tmp_path / 'pai', LISTAS) as nf:
        assert nf.registro10_cat10207('1,00', '11222333000181', '01/12/2026', '31/12/2026')
        pid = os.fork()
        if pid == 0:
            try:
                with tavrolib.Execucao(tmp_path / 'filho', LISTAS) as outra:
                    ok = bool(outra.registro10_cat10207('1,00', '11222333000181', '01/12/2026', '31/12/2026'))
                # The parent's run refuses the record, and says why.
                try:
                    nf.registro90_cat9807()
                    os._exit(3)
                except RuntimeError as e:
                    ok = ok and 'pertence ao processo que a iniciou' in str(e)
                os._exit(0 if ok else 1)
            except BaseException:  # noqa: B902  the child reports through its status
                os._exit(2)
        _, status = os.waitpid(pid, 0)
        assert os.WIFEXITED(status) and os.WEXITSTATUS(status) == 0
        assert nf.registro90_cat9807()  # the parent's run is its own still
    assert (tmp_path / 'filho' / 'log_VIZorudude.txt').exists()


def test_an_ended_run_object_never_reaches_another_run(tmp_path):
    """A record sent through a run that another thread is ending raises, or
    lands in that run: never in the next run's file."""
    os.makedirs(tmp_path / 'a'), os.makedirs(tmp_path / 'b')
    for _ in range(50):
        a = tavrolib.Execucao(tmp_path / 'a', LISTAS).__enter__()
        a.registro10_cat10207('1,00', '11222333000181', '01/12/2026', '31/12/2026')
        fechador = threading.Thread(target=a.__exit__, args=(None, None, None))
        fechador.start()
        with tavrolib.Execucao(tmp_path / 'b', LISTAS) as b:
            b.registro10_cat10207('1,00', '11222333000181', '01/12/2026', '31/12/2026')
            try:
                a.registro22_cat9807('9,99', '12/01/2027')
            except RuntimeError:
                pass
            fechador.join()
        assert b'9,99' not in (tmp_path / 'b' / 'VIZorudude.txt').read_bytes()


def test_a_spreadsheets_invoices_as_the_library_reads_them():
    csv = ('Número da NFVC;Descrição da mercadoria;Valor Unitário;Valor da parcela\r\n'
           '7;Pão;1.234,5;\r\n;;;10,00\r\n8;Bolo;12.5;\r\n').encode('cp1252')
    lida = tavrolib.le_planilha(csv)
    assert lida.recusadas == 1
    assert [(n.linha, n.campos[2], n.itens, n.parcelas) for n in lida.notas] == [
        (2, '7', [(2, ['1', '', '', 'Pão', '', '', '1234,50', ''])], [(3, ['10,00', ''])])]
    assert lida.problemas == [tavrolib.Problema(4, 3, 'Valor Unitário', '8',
                                                'Valor inválido: "12.5". Use a vírgula nos decimais, como em 1.234,56.')]
    modelo = tavrolib.modelo_planilha()
    assert modelo.startswith(b'\xef\xbb\xbf') and tavrolib.le_planilha(modelo).problemas == []
