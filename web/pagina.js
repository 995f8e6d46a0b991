// The checker's screen: hands the picked or dropped file to the worker (which
// runs the library), then shows the verdict, a summary per kind and the
// findings from the report the library wrote, and saves that report as it
// is. The page itself never blocks: the check runs in the worker. Also the
// switch between the page's two screens.
'use strict';

(function () {
  const NATUREZAS = ['arquivo', 'leiaute', 'campo', 'registro', 'trailer'];
  const MOSTRADOS = 2000;  // rows drawn; the saved report has them all
  const $ = id => document.getElementById(id);
  const entrada = $('arquivo'), estado = $('estado'), resultado = $('resultado');
  const decodifica1252 = new TextDecoder('windows-1252');
  const inteiro = Tavro.inteiro;
  let ultimo = null;  // { nome, relatorio } of the last file checked
  let inicio = 0;     // when the file was picked

  function celula(linha, texto) {
    const td = document.createElement('td');
    td.textContent = texto;
    linha.appendChild(td);
  }

  // The report: one finding a line (CR LF), six parts separated by tabs:
  // line, record type, field, label, kind, message.
  function achadosDe(bytes) {
    return decodifica1252.decode(bytes).split('\r\n').filter(l => l !== '').map(l => {
      const [linha, registro, campo, rotulo, natureza, ...mensagem] = l.split('\t');
      return { linha, registro, campo, rotulo, natureza, mensagem: mensagem.join('\t') };
    });
  }

  function mostra(r) {
    ultimo = { nome: r.nome, relatorio: r.relatorio };
    const achados = achadosDe(r.relatorio);
    $('veredito').textContent = r.achados === 0
      ? r.nome + ': conforme, nenhum achado'
      : r.nome + ': ' + inteiro(r.achados) + (r.achados === 1 ? ' achado' : ' achados');
    resultado.classList.toggle('conforme', r.achados === 0);

    const resumo = $('resumo').tBodies[0];
    resumo.replaceChildren();
    for (const n of NATUREZAS) {
      const total = achados.filter(a => a.natureza === n).length;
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
      [a.linha, a.registro, a.campo, a.rotulo, a.natureza, a.mensagem].forEach(t => celula(tr, t));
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
    estado.textContent = 'Conferido em ' + inteiro(Math.round(performance.now() - inicio)) +
      ' ms. Escolha outro arquivo quando quiser.';
  }

  Tavro.pronto.then(() => {
    entrada.disabled = false;
    estado.textContent = 'Pronto. Escolha o arquivo a conferir.';
  }, erro => {
    estado.textContent = 'O conferidor não pôde ser carregado: ' + erro.message;
  });

  function recebe(m) {
    entrada.disabled = false;
    if (m.tipo === 'falha') {
      estado.textContent = 'O conferidor não pôde ser carregado: ' + m.mensagem;
    } else if (m.achados < 0) {
      resultado.hidden = true;
      estado.textContent = m.nome + ' não pôde ser conferido. ' + m.mensagens.join(' ');
    } else {
      mostra(m);
    }
  }

  function confere(arquivo) {
    if (!arquivo) return;
    entrada.disabled = true;
    inicio = performance.now();
    estado.textContent = 'Conferindo ' + arquivo.name + '…';
    arquivo.arrayBuffer().then(bytes => Tavro.pede({ tipo: 'conferir', nome: arquivo.name, bytes }, [bytes]).then(recebe),
      erro => {
        entrada.disabled = false;
        estado.textContent = arquivo.name + ' não pôde ser lido: ' + erro.message;
      });
  }

  entrada.addEventListener('change', () => {
    confere(entrada.files[0]);
    entrada.value = '';  // the same file may be picked again
  });

  const soltar = $('soltar');
  soltar.addEventListener('dragover', e => { e.preventDefault(); soltar.classList.add('sobre'); });
  soltar.addEventListener('dragleave', () => soltar.classList.remove('sobre'));
  soltar.addEventListener('drop', e => {
    e.preventDefault();
    soltar.classList.remove('sobre');
    if (!entrada.disabled) confere(e.dataTransfer.files[0]);
  });

  $('salvar').addEventListener('click', () => {
    if (ultimo) Tavro.baixa(ultimo.relatorio, 'relatorio-' + ultimo.nome.replace(/\.[^.]*$/, '') + '.txt',
      'text/plain;charset=windows-1252');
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
