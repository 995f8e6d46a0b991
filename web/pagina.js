// The checker's screen: hands the picked or dropped files to the worker
// (which runs the library), one after the other, then shows a row per file
// (file, CNPJ and period of its record 10, layout, verdict, findings), and
// for the file chosen the verdict, a summary per kind and the findings from
// the report the library wrote; saves that report as it is (named by the
// CNPJ and period) and the summary as CSV. The page itself never blocks: the check runs in the worker. Also the
// switch between the page's two screens.
'use strict';

(function () {
  const NATUREZAS = ['arquivo', 'leiaute', 'campo', 'registro', 'trailer'];
  const MOSTRADOS = 2000;  // rows drawn; the saved report has them all
  const $ = id => document.getElementById(id);
  const entrada = $('arquivo'), estado = $('estado'), resultado = $('resultado');
  const inteiro = Tavro.inteiro;
  let ultimo = null;     // the file whose findings are shown
  let inicio = 0;        // when the files were picked
  let conferidos = [];   // every file of the last batch, in order

  function celula(linha, texto) {
    const td = document.createElement('td');
    td.textContent = texto;
    linha.appendChild(td);
  }

  // The report: one finding a line (CR LF), six parts separated by tabs:
  // line, record type, field, label, kind, message.
  // "10/10/2007" as AAAAMMDD, for the report's name.
  const aaaammdd = d => /^\d\d\/\d\d\/\d{4}$/.test(d) ? d.slice(6) + d.slice(3, 5) + d.slice(0, 2) : '';

  function nomeDoRelatorio(r) {
    const de = aaaammdd(r.inicio), ate = aaaammdd(r.fim);
    if (/^\d{14}$/.test(r.cnpj) && de && ate) return `relatorio-${r.cnpj}-${de}-${ate}.txt`;
    return 'relatorio-' + r.nome.replace(/\.[^.]*$/, '') + '.txt';
  }

  function veredito(r) {
    if (r.achados < 0) return 'ilegível';
    if (!r.reconhecido) return 'não é um arquivo da Nota Fiscal Paulista';
    return r.achados === 0 ? 'conforme' : 'com achados';
  }

  // The batch's table: a row per file, each opening its findings.
  function mostraLote() {
    const corpo = $('arquivos').tBodies[0];
    corpo.replaceChildren();
    for (const r of conferidos) {
      const tr = corpo.insertRow();
      celula(tr, r.nome);
      celula(tr, r.cnpj || '—');
      celula(tr, r.inicio ? r.inicio + ' a ' + r.fim : '—');
      celula(tr, r.leiaute || '—');
      celula(tr, veredito(r));
      celula(tr, r.achados < 0 ? '—' : inteiro(r.achados));
      const td = document.createElement('td');
      if (r.achados >= 0) {
        const b = document.createElement('button');
        b.type = 'button';
        b.textContent = 'Ver achados';
        b.setAttribute('aria-label', 'Ver achados de ' + r.nome);
        b.addEventListener('click', () => mostra(r));
        td.appendChild(b);
      }
      tr.appendChild(td);
    }
    $('lote').hidden = conferidos.length === 0;
  }

  function mostra(r) {
    ultimo = r;
    const achados = r.lista;
    $('veredito').textContent = !r.reconhecido ? r.nome + ': não é um arquivo da Nota Fiscal Paulista'
      : r.achados === 0 ? r.nome + ': conforme, nenhum achado'
      : r.nome + ': ' + inteiro(r.achados) + (r.achados === 1 ? ' achado' : ' achados');
    resultado.classList.toggle('conforme', r.achados === 0);

    const resumo = $('resumo').tBodies[0];
    resumo.replaceChildren();
    for (const n of NATUREZAS) {
      const total = r.porNatureza[n];
      if (total === 0) continue;
      const tr = resumo.insertRow();
      celula(tr, n);
      celula(tr, inteiro(total));
    }
    $('resumo').hidden = resumo.rows.length === 0;

    const corpo = $('achados').tBodies[0];
    const linhas = document.createDocumentFragment();
    for (const a of achados.slice(0, MOSTRADOS)) {
      const tr = document.createElement('tr');
      [a.linha, a.tipo, a.campo > 0 ? a.campo : '', a.rotulo, a.natureza, a.mensagem].forEach(t => celula(tr, t));
      linhas.appendChild(tr);
    }
    corpo.replaceChildren(linhas);
    $('achados').hidden = achados.length === 0;
    $('achados').caption.textContent = achados.length > MOSTRADOS
      ? 'Os ' + inteiro(MOSTRADOS) + ' primeiros de ' + inteiro(achados.length) + ' achados (o relatório salvo tem todos)'
      : 'Achados, na ordem das linhas';
    resultado.hidden = false;
    // The library's own time, for those who measure it beside tavro conferir.
    resultado.dataset.milissegundos = String(r.milissegundos);
    if (conferidos.length <= 1)
      estado.textContent = 'Conferido em ' + inteiro(Math.round(performance.now() - inicio)) +
        ' ms. Escolha outro arquivo quando quiser.';
  }

  Tavro.pronto.then(() => {
    entrada.disabled = false;
    estado.textContent = 'Pronto. Escolha o arquivo a conferir.';
  }, erro => {
    estado.textContent = 'O conferidor não pôde ser carregado: ' + erro.message;
  });

  // The files in turn, each checked in the worker; the last one's findings shown.
  async function confere(arquivos) {
    arquivos = [...arquivos];
    if (arquivos.length === 0) return;
    entrada.disabled = true;
    inicio = performance.now();
    conferidos = [];
    let ultimoLido = null;
    for (const [i, arquivo] of arquivos.entries()) {
      estado.textContent = 'Conferindo ' + arquivo.name + (arquivos.length > 1 ? ` (${i + 1} de ${arquivos.length})` : '') + '…';
      let r;
      try {
        const bytes = await arquivo.arrayBuffer();
        r = await Tavro.pede({ tipo: 'conferir', nome: arquivo.name, bytes }, [bytes]);
      } catch (erro) {
        r = { nome: arquivo.name, achados: -1, mensagens: [erro.message], lista: [] };
      }
      if (r.tipo === 'falha') {
        entrada.disabled = false;
        estado.textContent = 'O conferidor não pôde ser carregado: ' + r.mensagem;
        return;
      }
      conferidos.push(r);
      if (r.achados >= 0) ultimoLido = r;
      mostraLote();
    }
    entrada.disabled = false;
    const naoLidos = conferidos.filter(r => r.achados < 0);
    if (ultimoLido) mostra(ultimoLido);
    else resultado.hidden = true;
    if (naoLidos.length === 1 && conferidos.length === 1) {
      estado.textContent = naoLidos[0].nome + ' não pôde ser conferido. ' + naoLidos[0].mensagens.join(' ');
    } else if (conferidos.length > 1) {
      const conformes = conferidos.filter(r => r.achados === 0 && r.reconhecido).length;
      estado.textContent = `${inteiro(conferidos.length)} arquivos conferidos em ` +
        `${inteiro(Math.round(performance.now() - inicio))} ms: ${inteiro(conformes)} conforme(s).`;
    }
  }

  entrada.addEventListener('change', () => {
    confere(entrada.files);
    entrada.value = '';  // the same files may be picked again
  });

  const soltar = $('soltar');
  soltar.addEventListener('dragover', e => { e.preventDefault(); soltar.classList.add('sobre'); });
  soltar.addEventListener('dragleave', () => soltar.classList.remove('sobre'));
  soltar.addEventListener('drop', e => {
    e.preventDefault();
    soltar.classList.remove('sobre');
    if (!entrada.disabled) confere(e.dataTransfer.files);
  });

  $('salvar').addEventListener('click', () => {
    if (!ultimo) return;
    const r = ultimo;
    Tavro.pede({ tipo: 'relatorio', lista: r.lista })
      .then(resposta => Tavro.baixa(resposta.bytes, nomeDoRelatorio(r), 'text/plain;charset=windows-1252'));
  });

  // The summary for a spreadsheet: UTF-8 with its mark, ";" between fields,
  // as Brazilian spreadsheets open it; the columns, words and line ends of
  // `tavro conferir --csv`.
  $('salvar-resumo').addEventListener('click', () => {
    const campo = v => /[;"\r\n]/.test(v) ? '"' + v.replace(/"/g, '""') + '"' : v;
    const linhas = [['arquivo', 'cnpj', 'inicio', 'fim', 'leiaute', 'linhas', 'achados', 'veredito']]
      .concat(conferidos.map(r => [r.nome, r.cnpj || '', r.inicio || '', r.fim || '', r.leiaute || '',
        String(r.linhas || 0), r.achados < 0 ? '' : String(r.achados), veredito(r)]));
    const texto = '\uFEFF' + linhas.map(l => l.map(campo).join(';')).join('\r\n') + '\r\n';
    Tavro.baixa(new TextEncoder().encode(texto), 'resumo-conferencia.csv', 'text/csv;charset=utf-8');
  });

  // The two screens, by the address's fragment (#conferir, #digitar).
  function mostraTela() {
    const digitar = location.hash === '#digitar';
    $('tela-conferir').hidden = digitar;
    $('tela-digitar').hidden = !digitar;
    for (const a of document.querySelectorAll('nav a'))
      a.setAttribute('aria-current', a.getAttribute('href') === (digitar ? '#digitar' : '#conferir') ? 'page' : 'false');
  }
  window.addEventListener('hashchange', mostraTela);
  mostraTela();
})();
