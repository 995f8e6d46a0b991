// The "Digitar notas" screen: a small shop types the consumer invoices (CAT
// 98/07) of one period, on a phone or at a desk. Each record is checked by
// the library when one of its fields is left, and its messages stay at
// their fields until the record is corrected; "Gerar arquivo" runs the
// period through the library (as `tavro gerar` does) and offers
// VIZorudude.txt once every record was accepted and the checker found
// nothing. The period's data and the values the page offers are in
// periodo.js, the messages' words and places in mensagens.js; the fields,
// their labels and which are required come from the library's own tables
// (campos.json, written by `tavro campos --json`).
'use strict';

(function () {
  const $ = id => document.getElementById(id);
  const P = Periodo, M = Mensagens;
  let LIMITE = 0;  // bytes of a CAT 98/07 file, from the library's tables

  // Record 20's fields, by their labels in the library's tables: those
  // always shown, and the folded groups. Any field of the record not named
  // here goes to the first group, so that none is ever missing.
  const PRINCIPAIS = ['Número da NFVC', 'Data de emissão', 'CPF ou CNPJ do Destinatário', 'Valor Total da NFVC',
    'Realiza venda a prazo'];
  const GRUPOS_DA_NOTA = [
    ['Mais dados da nota', ['Série da NFVC', 'Subsérie da NFVC', 'Data da saída', 'Valor total dos produtos',
      'Valor total do desconto', 'Valor total do frete', 'Valor total do seguro', 'Outras despesas acessórias',
      'Descrição das outras despesas acessórias']],
    ['Destinatário e endereço', ['Nome do destinatário', 'Logradouro', 'Número', 'Complemento', 'Bairro/Distrito',
      'Município', 'UF', 'CEP', 'Telefone']],
    ['Entrega em domicílio', ['Realiza entrega em domicílio', 'Logradouro do local de entrega',
      'Número do local de entrega', 'Complemento do local de entrega', 'Bairro/Distrito do local de entrega',
      'Município do local de entrega', 'UF do local de entrega']],
    ['Informações complementares', ['Informações complementares do interesse do contribuinte',
      'Informações complementares de interesse do fisco']],
  ];
  const DA_VENDA_A_PRAZO = ['Preço à vista', 'Preço final', 'Quantidade de parcelas nas vendas a prazo'];
  // Record 21's: the item's number is the page's; the rest, shown and folded.
  const DO_ITEM = ['Descrição da mercadoria', 'Quantidade', 'Valor Unitário', 'Valor Total'];
  const NAO_MOSTRADOS_DO_ITEM = ['Número do Item'];
  // The coded fields, as labelled choices; hints; the keypads of text fields
  // that hold digits (CEP) or a phone number.
  const SIM_NAO = [['1', 'Sim'], ['2', 'Não']];
  const ESCOLHAS = {
    'Registro20_CAT9807:Série da NFVC': [['1', 'Série 1'], ['2', 'Série 2'], ['3', 'Série 3']],
    'Registro20_CAT9807:Realiza entrega em domicílio': SIM_NAO,
    'Registro20_CAT9807:Realiza venda a prazo': SIM_NAO,
    'Registro21_CAT9807:Tipo de receita': [['1', 'Tipo 1'], ['2', 'Tipo 2'], ['3', 'Tipo 3']],
  };
  const DICAS = {
    'Registro20_CAT9807:Série da NFVC': 'A série impressa no talão.',
    'Registro21_CAT9807:Tipo de receita': 'O tipo de receita que o seu contador indicar para a mercadoria.',
  };
  const TECLADO = { 'Registro20_CAT9807:CEP': 'numeric', 'Registro20_CAT9807:Telefone': 'tel' };
  const EXPORTACAO = { '10': 'Registro10_CAT10207', '20': 'Registro20_CAT9807', '21': 'Registro21_CAT9807',
    '22': 'Registro22_CAT9807' };
  const F = P.F;
  let grupos = null;  // the same, as field numbers, once the tables are read

  let tabelas = null;     // campos.json
  let periodos = [];
  let atual = null;       // the period on screen
  let ultimoArquivo = null;
  // The invoices drawn with their fields; the others show one line (a
  // period of thousands of invoices would otherwise draw each field of each).
  let abertas = new Set();
  const ABERTAS_DE_INICIO = 20;
  // Each record's last outcome, placed at its fields, and the fields left
  // at least once: a record is its fields' array (the header, its object).
  let desfechos = new WeakMap();
  let vistos = new WeakMap();
  const gerados = new WeakSet();   // periods whose every message is shown

  // ---- saving, and what a change withdraws ----

  // One save at a time; a period changed again before its queued save runs
  // is saved once, as it stands then (IndexedDB copies it when it is put).
  let gravando = Promise.resolve();
  const aGravar = new Set();
  function guarda() {
    retiraResultado();
    pedeTamanho();
    if (aGravar.has(atual)) return;
    const periodo = atual;
    aGravar.add(periodo);
    gravando = gravando.then(() => {
      aGravar.delete(periodo);
      return Rascunhos.guarda(periodo);
    }).catch(erro => {
      estado('Os rascunhos não puderam ser guardados neste navegador: ' + erro.message);
    });
  }

  // The result shown and the file offered belong to the period as it was
  // generated: any change, or another period, withdraws them.
  function retiraResultado() {
    if (ultimoArquivo === null && $('geracao').hidden) return;
    ultimoArquivo = null;
    $('geracao').hidden = true;
    $('geracao-erros').replaceChildren();
    estado('');
  }

  function estado(texto, demora) {
    const e = $('estado-digitar');
    e.replaceChildren(texto);
    if (demora !== undefined) e.appendChild(Object.assign(document.createElement('span'),
      { className: 'so-teclado', textContent: ` (em ${Tavro.inteiro(Math.round(demora))} ms)` }));
  }

  // ---- the gauge: the size of the file the library would write ----

  let tamanhoPedido = null;
  function pedeTamanho() {
    clearTimeout(tamanhoPedido);
    const periodo = atual;
    tamanhoPedido = setTimeout(() => {
      Tavro.pede(Object.assign({ tipo: 'tamanho' }, P.paraExecucao(periodo))).then(r => {
        if (periodo === atual && r.tamanho !== undefined) mostraTamanho(r.tamanho);
      });
    }, 600);
  }

  // Sizes as the gauge writes them: KB with one decimal, never rounded up.
  const kb = n => (Math.floor(n / 100) / 10).toLocaleString('pt-BR', { minimumFractionDigits: 1 });

  // The file's size if every record of the period were written (the
  // library's measure of each record's line): past the limit, the period
  // does not fit in one file, said before "Gerar arquivo", with the way out.
  const naoCabe = bytes => `O período não cabe em um arquivo: ele teria ${kb(bytes)} KB, e o limite é de ` +
    `${(LIMITE / 1000).toLocaleString('pt-BR')} KB. Divida o período em dois.`;

  function mostraTamanho(bytes) {
    $('tamanho').value = Math.min(bytes, LIMITE);
    const limite = (LIMITE / 1000).toLocaleString('pt-BR');
    $('tamanho-texto').textContent = bytes > LIMITE ? naoCabe(bytes)
      : `${kb(bytes)} KB de ${limite} KB (${Tavro.inteiro(bytes)} bytes)`;
    $('dividir').hidden = bytes <= LIMITE;
  }

  // The period in two by issue date, each part a period of its own.
  function divideOPeriodo() {
    const partes = P.divide(atual);
    if (!partes) {
      estado('O período não pode ser dividido pela data de emissão: todas as notas têm a mesma data, ' +
        'ou alguma não tem data válida.');
      return;
    }
    const antigo = atual;
    periodos.splice(periodos.indexOf(antigo), 1, ...partes);
    Rascunhos.apaga(antigo.id);
    Promise.all(partes.map(p => Rascunhos.guarda(p))).then(() => {
      mostraPeriodo(partes[0]);
      estado(`Período dividido: ${partes[0].nome} (${Tavro.inteiro(partes[0].notas.length)} notas, até ` +
        `${partes[0].cabecalho.fim}) e ${partes[1].nome} (${Tavro.inteiro(partes[1].notas.length)} notas).`);
    });
  }

  // ---- drawing ----

  // What assistive technology reads with a field: its message in plain
  // words; the library's own line (code and "::") only when the screen
  // shows it ("com códigos").
  function descreve(e) {
    const comCodigos = $('mostrar-codigos') && $('mostrar-codigos').checked;
    e.setAttribute('aria-describedby', e.id + '-msg' + (comCodigos ? ' ' + e.id + '-det' : ''));
  }

  function campoDe(registro, k) {
    return tabelas[EXPORTACAO[registro]].campos[k - 1];
  }

  // The groups as field numbers; a field of the record named nowhere joins
  // the first folded group.
  function numeraGrupos() {
    const n20 = rotulo => P.numeroDe(tabelas, 'Registro20_CAT9807', rotulo);
    const n21 = rotulo => P.numeroDe(tabelas, 'Registro21_CAT9807', rotulo);
    const g = {
      principais: PRINCIPAIS.map(n20),
      nota: GRUPOS_DA_NOTA.map(([titulo, rotulos]) => [titulo, rotulos.map(n20)]),
      prazo: DA_VENDA_A_PRAZO.map(n20),
      item: DO_ITEM.map(n21),
    };
    const nomeados = new Set([...g.principais, ...g.nota.flatMap(([, ks]) => ks), ...g.prazo]);
    for (let k = 1; k <= F.campos20; k++) if (!nomeados.has(k)) g.nota[0][1].push(k);
    const doItem = new Set([...g.item, ...NAO_MOSTRADOS_DO_ITEM.map(n21)]);
    g.maisDoItem = [];
    for (let k = 1; k <= F.campos21; k++) if (!doItem.has(k)) g.maisDoItem.push(k);
    return g;
  }

  const elemento = (tag, propriedades) => Object.assign(document.createElement(tag), propriedades);

  // One labelled input (or choice) of a record's field, its messages below:
  // the plain one, and the library's own for the accountant.
  function entrada(id, registro, k, valor, alvo, aoMudar) {
    const campo = campoDe(registro, k);
    const chave = EXPORTACAO[registro] + ':' + campo.rotulo;
    const escolhas = ESCOLHAS[chave];
    const caixa = elemento('div', { className: 'campo' });
    const rotulo = elemento('label', { htmlFor: id, textContent: campo.rotulo });
    // The mark is drawn by the style sheet; screen readers hear "required" from the input.
    if (campo.obrigatorio) rotulo.className = 'obrigatorio';
    let e;
    if (escolhas) {
      e = elemento('select');
      for (const [v, t] of escolhas) e.add(new Option(t, v));
      if (!escolhas.some(([v]) => v === valor)) e.add(new Option(valor || '(vazio)', valor));
    } else {
      e = elemento('input', { type: 'text', autocomplete: 'off' });
      e.maxLength = Math.max(campo.maximo + 8, 12);  // room for punctuation the library takes out
      if (campo.especie === 'data') Object.assign(e, { inputMode: 'numeric', placeholder: 'DD/MM/AAAA' });
      else if (campo.decimais > 0) Object.assign(e, { inputMode: 'decimal', placeholder: campo.decimais === 3 ? '0,000' : '0,00' });
      else if (campo.especie !== 'texto') e.inputMode = 'numeric';
      if (TECLADO[chave]) e.inputMode = TECLADO[chave];
      if (campo.especie === 'data') e.dataset.forma = 'data';
      else if (campo.decimais > 0) Object.assign(e.dataset, { forma: 'valor', casas: campo.decimais });
      if (campo.maximo === 2 && campo.especie === 'texto') e.autocapitalize = 'characters';
    }
    e.id = id;
    e.value = valor;
    if (campo.obrigatorio) e.required = true;
    e.dataset.alvo = JSON.stringify(Object.assign({ registro, campo: k }, alvo));
    const mensagem = elemento('p', { className: 'mensagem', id: id + '-msg' });
    const detalhe = elemento('p', { className: 'detalhe', id: id + '-det' });
    descreve(e);
    caixa.append(rotulo, e);
    const dica = DICAS[chave];
    if (dica) caixa.appendChild(elemento('p', { className: 'dica', textContent: dica }));
    caixa.append(mensagem, detalhe);
    if (escolhas) e.addEventListener('change', () => aoMudar(e.value));
    else e.addEventListener('input', evento => aoMudar(comoDigitado(e, evento)));
    return caixa;
  }

  // Dates and amounts take their form as they are typed at their end: a
  // date's slashes, an amount's thousands points (unless the shop typed a
  // point or a slash of its own, then the value stays as typed).
  function comoDigitado(e, evento) {
    const forma = e.dataset.forma;
    if (!forma || e.value === '') {
      delete e.dataset.proprio;
      return e.value;
    }
    // A point or slash of the shop's own, or anything pasted, stays as it came.
    if ((evento.data && /[./]/.test(evento.data)) || evento.inputType === 'insertFromPaste') e.dataset.proprio = '1';
    const noFim = e.selectionStart === e.value.length;
    if (e.dataset.proprio || !noFim || !/^insert/.test(evento.inputType || '')) return e.value;
    const novo = forma === 'data' ? P.formaDeData(e.value) : P.formaDeValor(e.value);
    if (novo !== e.value) e.value = novo;
    return e.value;
  }

  // On leaving a field: an amount gets its decimals ("12,5" -> "12,50").
  function formaFinal(e) {
    if (e.dataset.forma !== 'valor' || e.dataset.proprio) return null;
    const v = P.valorCompleto(e.value, Number(e.dataset.casas));
    return v === e.value ? null : v;
  }

  const grade = () => elemento('div', { className: 'grade' });

  function grupo(legenda, classe) {
    const f = elemento('fieldset', { className: classe });
    f.appendChild(elemento('legend', { textContent: legenda }));
    return f;
  }

  function dobravel(titulo, aberto) {
    const d = elemento('details', { open: aberto });
    d.appendChild(elemento('summary', { textContent: titulo }));
    return d;
  }

  function botao(texto, faz, classe) {
    const b = elemento('button', { type: 'button', textContent: texto, className: classe || '' });
    b.addEventListener('click', faz);
    return b;
  }

  // A removal asks first, in the page: the button gives way to the question,
  // "Remover" and "Cancelar" (which has the focus).
  function botaoDeRemover(texto, pergunta, faz) {
    const b = botao(texto, () => {
      const caixa = elemento('div', { className: 'confirma', role: 'group' });
      const q = elemento('p', { textContent: typeof pergunta === 'function' ? pergunta() : pergunta, id: 'confirma-' + Math.random().toString(36).slice(2) });
      caixa.setAttribute('aria-labelledby', q.id);
      const cancela = botao('Cancelar', () => {
        caixa.replaceWith(b);
        b.focus();
      });
      caixa.append(q, botao('Remover', faz, 'perigo'), cancela);
      b.replaceWith(caixa);
      cancela.focus();
    }, 'secundario');
    return b;
  }

  function desenhaCabecalho() {
    const f = $('cabecalho');
    f.querySelectorAll('.grade').forEach(c => c.remove());
    const g = grade();
    const c = atual.cabecalho;
    [['cnpj', 'CNPJ do emitente'], ['inicio', 'Data de início'], ['fim', 'Data de fim']].forEach(([chave, rotulo]) => {
      const k = P.numeroDe(tabelas, 'Registro10_CAT10207', rotulo);
      g.appendChild(entrada('h-c' + k, '10', k, c[chave], {}, v => { c[chave] = v; guarda(); }));
    });
    f.appendChild(g);
    mostraMensagens(c, 'h', tabelas.Registro10_CAT10207.campos.length);
  }

  const nomeDaNota = (nota, n) => 'Nota ' + (n + 1) + (nota.campos[F.numero - 1] ? ' · NFVC ' + nota.campos[F.numero - 1] : '');

  function desenhaNota(nota, n) {
    const f = grupo(nomeDaNota(nota, n), 'nota');
    f.dataset.nota = n;
    if (!abertas.has(n)) {
      const resumo = elemento('p', { className: 'resumo-nota', textContent: (nota.campos[F.emissao - 1] || 'sem data') +
        ', ' + Tavro.inteiro(nota.itens.length) + ' item(ns), total ' + (nota.campos[F.total - 1] || '0,00') });
      f.append(resumo, botao('Abrir a nota ' + (n + 1), () => {
        abreNota(n);
        foca(`n${n}-c${F.numero}`);
      }, 'secundario'));
      return f;
    }
    f.appendChild(elemento('p', { className: 'mensagem', id: `n${n}-msg` }));
    const campo20 = k => entrada(`n${n}-c${k}`, '20', k, nota.campos[k - 1], { nota: n }, v => {
      nota.campos[k - 1] = v;
      if ([F.produtos, F.total, F.parcelas].includes(k)) nota.manuais[k] = v !== '';
      if (k === F.vendaAPrazo) {
        P.preencheAutomaticos(nota);
        redesenhaNota(n, `n${n}-c${k}`);
      } else if ([F.desconto, F.frete, F.seguro, F.outras].includes(k)) {
        mostraAutomaticos(nota, n);
      }
      guarda();
    });
    const principais = grade();
    grupos.principais.forEach(k => principais.appendChild(campo20(k)));
    f.appendChild(principais);
    for (const [titulo, ks] of grupos.nota) {
      const d = dobravel(titulo, ks.includes(F.entrega) && nota.campos[F.entrega - 1] === '1');
      const g = grade();
      ks.forEach(k => g.appendChild(campo20(k)));
      d.appendChild(g);
      f.appendChild(d);
    }

    nota.itens.forEach((item, i) => {
      const g = grupo('Item ' + (i + 1), 'item');
      g.appendChild(elemento('p', { className: 'mensagem', id: `n${n}-i${i}-msg` }));
      const campo21 = k => entrada(`n${n}-i${i}-c${k}`, '21', k, item[k - 1], { nota: n, item: i }, v => {
        item[k - 1] = v;
        if (k === F.totalDoItem) nota.totaisDigitados[i] = v !== '';
        if ([F.quantidade, F.unitario, F.totalDoItem].includes(k)) mostraAutomaticos(nota, n);
        guarda();
      });
      const principal = grade();
      grupos.item.forEach(k => principal.appendChild(campo21(k)));
      const mais = dobravel('Mais dados do item', false);
      const g2 = grade();
      grupos.maisDoItem.forEach(k => g2.appendChild(campo21(k)));
      mais.appendChild(g2);
      const pergunta = () => `Remover o item ${i + 1}${item[F.descricao - 1] ? ` (${item[F.descricao - 1]})` : ''}?`;
      g.append(principal, mais, botaoDeRemover('Remover item ' + (i + 1), pergunta, () => {
        P.removeItem(nota, i);
        redesenhaNota(n, `n${n}-adicionar-item`);
        guarda();
        verificaNota(n);
      }));
      f.appendChild(g);
    });
    f.appendChild(Object.assign(botao('Adicionar item', () => adicionaItem(n)), { id: `n${n}-adicionar-item` }));

    if (nota.campos[F.vendaAPrazo - 1] === '1') {
      const prazo = grupo('Venda a prazo', 'prazo');
      const g = grade();
      grupos.prazo.forEach(k => g.appendChild(campo20(k)));
      prazo.appendChild(g);
      nota.parcelas.forEach((parcela, i) => {
        const gp = grupo('Parcela ' + (i + 1), 'parcela');
        gp.appendChild(elemento('p', { className: 'mensagem', id: `n${n}-p${i}-msg` }));
        const gg = grade();
        for (let k = 1; k <= F.campos22; k++) {
          gg.appendChild(entrada(`n${n}-p${i}-c${k}`, '22', k, parcela[k - 1], { nota: n, parcela: i }, v => {
            parcela[k - 1] = v;
            guarda();
          }));
        }
        gp.append(gg, botaoDeRemover('Remover parcela ' + (i + 1), `Remover a parcela ${i + 1}?`, () => {
          nota.parcelas.splice(i, 1);
          P.preencheAutomaticos(nota);
          redesenhaNota(n, `n${n}-adicionar-parcela`);
          guarda();
          verificaNota(n);
        }));
        prazo.appendChild(gp);
      });
      prazo.appendChild(Object.assign(botao('Adicionar parcela', () => adicionaParcela(n)), { id: `n${n}-adicionar-parcela` }));
      f.appendChild(prazo);
    }
    f.appendChild(botaoDeRemover('Remover nota ' + (n + 1), `Remover a nota ${n + 1} e todos os seus itens?`, () => {
      atual.notas.splice(n, 1);
      abertas = new Set([...abertas].filter(x => x !== n).map(x => (x > n ? x - 1 : x)));
      desenha();
      guarda();
      foca('nova-nota');
    }));
    return f;
  }

  // The values the page offers, shown again where the shop did not type its own.
  function mostraAutomaticos(nota, n) {
    P.preencheAutomaticos(nota);
    const poe = (id, v) => {
      const e = document.getElementById(id);
      if (e && e !== document.activeElement) e.value = v;
    };
    nota.itens.forEach((item, i) => poe(`n${n}-i${i}-c${F.totalDoItem}`, item[F.totalDoItem - 1]));
    for (const k of [F.produtos, F.total, F.parcelas]) poe(`n${n}-c${k}`, nota.campos[k - 1]);
  }

  function redesenhaNota(n, focar) {
    const antiga = document.querySelector(`fieldset.nota[data-nota="${n}"]`);
    if (antiga) antiga.replaceWith(desenhaNota(atual.notas[n], n));
    mostraMensagensDaNota(n);
    if (focar) foca(focar);
  }

  function abreNota(n) {
    if (abertas.has(n)) return;
    abertas.add(n);
    redesenhaNota(n);
  }

  function abreDeInicio() {
    const total = atual.notas.length;
    abertas = new Set();
    for (let n = Math.max(0, total - ABERTAS_DE_INICIO); n < total; n++) abertas.add(n);
  }

  function desenha() {
    desenhaCabecalho();
    $('notas').replaceChildren(...atual.notas.map(desenhaNota));
    atual.notas.forEach((_, n) => mostraMensagensDaNota(n));
    $('nome-periodo').value = atual.nome;
    pedeTamanho();
  }

  function desenhaPeriodos() {
    $('periodo').replaceChildren(...periodos.map(p => new Option(p.nome, p.id, false, p === atual)));
    $('periodo').value = atual.id;
  }

  // ---- adding ----

  function foca(id) {
    const e = document.getElementById(id);
    if (e) e.focus();
  }

  function adicionaNota() {
    atual.notas.push(P.novaNota());
    abertas.add(atual.notas.length - 1);
    desenha();
    guarda();
    foca(`n${atual.notas.length - 1}-c${F.numero}`);
  }

  function adicionaItem(n) {
    const nota = atual.notas[n];
    nota.itens.push(P.novoItem(nota));
    nota.totaisDigitados.push(false);
    P.preencheAutomaticos(nota);
    redesenhaNota(n, `n${n}-i${nota.itens.length - 1}-c${F.descricao}`);
    guarda();
  }

  function adicionaParcela(n) {
    const nota = atual.notas[n];
    if (nota.campos[F.vendaAPrazo - 1] !== '1') return;
    nota.parcelas.push(['', '']);
    P.preencheAutomaticos(nota);
    redesenhaNota(n, `n${n}-p${nota.parcelas.length - 1}-c1`);
    guarda();
  }

  // ---- the library's messages at their fields ----

  function visto(registro, k) {
    if (!vistos.has(registro)) vistos.set(registro, new Set());
    vistos.get(registro).add(k);
  }

  // A record's messages at its fields: a message is shown once one of the
  // fields it concerns was left (every message, once the period was
  // generated), and stays until the record's next outcome drops it.
  function mostraMensagens(registro, prefixo, quantos) {
    const todas = desfechos.get(registro) || [];
    const tudo = gerados.has(atual);
    const deixados = vistos.get(registro) || new Set();
    const mostradas = todas.filter(m => tudo || m.marca.some(k => deixados.has(k)) ||
      (m.campo === 0 && deixados.size > 0));
    const marcados = new Set(mostradas.flatMap(m => m.marca));
    for (let k = 1; k <= quantos; k++) {
      const e = document.getElementById(`${prefixo}-c${k}`);
      if (!e) continue;
      const proprias = mostradas.filter(m => m.campo === k);
      document.getElementById(e.id + '-msg').textContent = proprias.map(m => m.texto).join(' ');
      document.getElementById(e.id + '-det').textContent = proprias.map(m => m.biblioteca).filter(Boolean).join(' ');
      e.setAttribute('aria-invalid', marcados.has(k) ? 'true' : 'false');
      const dobrado = e.closest('details');
      if (proprias.length && dobrado) dobrado.open = true;
    }
    const doRegistro = document.getElementById(prefixo + '-msg');
    if (doRegistro) doRegistro.textContent = mostradas.filter(m => m.campo === 0).map(m => m.texto).join(' ');
  }

  function mostraMensagensDaNota(n) {
    const nota = atual.notas[n];
    if (!nota || !abertas.has(n)) return;
    mostraMensagens(nota.campos, `n${n}`, F.campos20);
    nota.itens.forEach((item, i) => mostraMensagens(item, `n${n}-i${i}`, F.campos21));
    nota.parcelas.forEach((parcela, i) => mostraMensagens(parcela, `n${n}-p${i}`, F.campos22));
  }

  // Keeps each record's outcome of a run of `notas` (the period's invoices
  // at `indices`) against the record it came from.
  function guardaDesfechos(periodo, r, notas) {
    desfechos.set(periodo.cabecalho, M.doDesfecho('10', r.cabecalho));
    r.notas.forEach((rn, j) => {
      const nota = notas[j];
      const d = M.daNota(rn);
      desfechos.set(nota.campos, d.nota);
      nota.itens.forEach((item, i) => desfechos.set(item, d.itens[i] || []));
      nota.parcelas.forEach((p, i) => desfechos.set(p, d.parcelas[i] || []));
    });
  }

  // Runs the header and the invoices at `indices` through the library and
  // shows their messages.
  function verifica(indices) {
    const periodo = atual;
    const notas = indices.map(n => periodo.notas[n]).filter(Boolean);
    const pedido = Object.assign({ tipo: 'verificar' }, P.paraExecucao({ cabecalho: periodo.cabecalho, notas }));
    return Tavro.pede(pedido).then(r => {
      if (r.falha || periodo !== atual) return;
      guardaDesfechos(periodo, r, notas);
      mostraMensagens(periodo.cabecalho, 'h', tabelas.Registro10_CAT10207.campos.length);
      for (const nota of notas) mostraMensagensDaNota(periodo.notas.indexOf(nota));
    });
  }

  const verificaNota = n => verifica([n]);

  function aoDeixar(e) {
    const alvo = e.dataset && e.dataset.alvo && JSON.parse(e.dataset.alvo);
    if (!alvo) return;
    const final = formaFinal(e);
    if (final !== null) {
      e.value = final;
      e.dispatchEvent(new Event('input'));
    }
    if (alvo.registro === '10') {
      visto(atual.cabecalho, alvo.campo);
      // The period's dates judge every invoice's date.
      verifica(atual.notas.map((_, n) => n));
      return;
    }
    const nota = atual.notas[alvo.nota];
    if (!nota) return;
    const registro = alvo.registro === '20' ? nota.campos : alvo.registro === '21' ? nota.itens[alvo.item] : nota.parcelas[alvo.parcela];
    if (registro) visto(registro, alvo.campo);
    if (alvo.registro === '20' && alvo.campo === F.numero) {
      const legenda = document.querySelector(`fieldset.nota[data-nota="${alvo.nota}"] > legend`);
      if (legenda) legenda.textContent = nomeDaNota(nota, alvo.nota);
    }
    verificaNota(alvo.nota);
  }

  // ---- generating ----

  // Opens and shows the field of a message of the list of rejected records.
  function vaiAoCampo(alvo) {
    let id = 'h-c' + alvo.campo;
    if (alvo.registro !== '10') {
      abreNota(alvo.nota);
      id = `n${alvo.nota}` + (alvo.registro === '21' ? `-i${alvo.item}` : alvo.registro === '22' ? `-p${alvo.parcela}` : '') +
        '-c' + alvo.campo;
    }
    const e = document.getElementById(id);
    if (!e) return;
    const dobrado = e.closest('details');
    if (dobrado) dobrado.open = true;
    e.focus();
  }

  function gera() {
    const periodo = atual;
    const pedido = Object.assign({ tipo: 'gerar' }, P.paraExecucao(periodo));
    estado('Gerando o arquivo…');
    retiraResultado();
    const inicio = performance.now();
    Tavro.pede(pedido).then(r => {
      if (periodo !== atual) return;
      const lista = $('geracao-erros');
      lista.replaceChildren();
      if (r.falha) {
        estado(r.falha);
        return;
      }
      gerados.add(periodo);
      guardaDesfechos(periodo, r, periodo.notas);
      mostraMensagens(periodo.cabecalho, 'h', tabelas.Registro10_CAT10207.campos.length);
      periodo.notas.forEach((_, n) => mostraMensagensDaNota(n));
      const erros = M.rejeitados(tabelas, pedido, r);
      mostraTamanho(r.tamanho);
      const demora = performance.now() - inicio;
      if (r.tamanho > LIMITE) {
        // Not a fault of any record: the period is too large for one file.
        $('geracao-titulo').textContent = naoCabe(r.tamanho);
        lista.appendChild(elemento('li', { textContent: 'Use "Dividir o período em dois pela data de emissão", ' +
          'ao lado do tamanho do arquivo, e gere o arquivo de cada parte.' }));
        $('baixar').hidden = true;
        estado('O arquivo não foi gerado: o período não cabe em um arquivo.', demora);
      } else if (erros.length > 0) {
        $('geracao-titulo').textContent = 'Registros rejeitados: corrija os campos abaixo e gere de novo.';
        for (const erro of erros) {
          const li = elemento('li');
          li.append(elemento('strong', { textContent: erro.onde + (erro.rotulo ? ', ' + erro.rotulo : '') + ':' }),
            ' ' + erro.texto + ' ');
          if (erro.alvo) li.appendChild(botao('Ir ao campo', () => vaiAoCampo(erro.alvo), 'secundario'));
          if (erro.biblioteca) li.appendChild(elemento('span', { className: 'detalhe', textContent: erro.biblioteca }));
          lista.appendChild(li);
        }
        if (r.mensagens.length) lista.appendChild(elemento('li', { textContent: r.mensagens.join(' ') }));
        $('baixar').hidden = true;
        estado('O arquivo não foi gerado por inteiro.', demora);
      } else {
        ultimoArquivo = r.arquivo;
        $('geracao-titulo').textContent = r.achados === 0
          ? 'VIZorudude.txt: conforme'
          : 'VIZorudude.txt: ' + Tavro.inteiro(r.achados) + ' achado(s) do conferidor';
        $('baixar').hidden = false;
        estado('Arquivo gerado: ' + kb(r.arquivo.length) + ' KB.', demora);
      }
      $('geracao').classList.toggle('conforme', erros.length === 0 && r.achados === 0);
      $('geracao').hidden = false;
      $('geracao-titulo').focus();
    });
  }

  // ---- periods, and drafts in and out ----

  function mostraPeriodo(p) {
    atual = p;
    retiraResultado();
    abreDeInicio();
    desenhaPeriodos();
    desenha();
  }

  function exportaRascunhos() {
    Tavro.baixa(JSON.stringify({ formato: 'tavrolib-rascunhos', versao: 1, periodos }, null, 1),
      'rascunhos-tavrolib.json', 'application/json');
  }

  function importaRascunhos(arquivo) {
    arquivo.text().then(texto => {
      const dados = JSON.parse(texto);
      if (!dados || dados.formato !== 'tavrolib-rascunhos' || !Array.isArray(dados.periodos))
        throw new Error('não é um arquivo de rascunhos do Tavrolib');
      if (dados.periodos.length === 0) throw new Error('o arquivo não tem períodos');
      const antes = periodos;
      const juntos = P.juntaImportados(periodos, dados.periodos.map(P.deRascunho));
      periodos = juntos.periodos;
      for (const p of antes) if (!periodos.includes(p) && !periodos.some(x => x.id === p.id)) Rascunhos.apaga(p.id);
      return Promise.all(juntos.importados.map(p => Rascunhos.guarda(p))).then(() => {
        mostraPeriodo(juntos.importados[0]);
        estado(Tavro.inteiro(juntos.importados.length) + ' período(s) importado(s), ' +
          Tavro.inteiro(juntos.importados.reduce((s, p) => s + p.notas.length, 0)) + ' nota(s).');
      });
    }).catch(erro => {
      estado('Os rascunhos não puderam ser importados: ' + erro.message);
    });
  }

  // ---- invoices from a spreadsheet ----

  // The spreadsheet as the library read it, waiting for the shop's "Importar".
  let planilhaLida = null;

  // A problem where the shop finds it in the spreadsheet: line, column, field.
  function ondeNaPlanilha(x) {
    return 'Linha ' + x.linha + (x.coluna > 0 ? ', coluna ' + x.coluna : '') + (x.rotulo ? ' (' + x.rotulo + ')' : '') +
      (x.nota ? ', nota ' + x.nota : '');
  }

  // Reads the file through the library and shows what would be imported and
  // every problem; nothing changes until the shop confirms.
  function lePlanilha(arquivo) {
    estado('Lendo a planilha…');
    arquivo.arrayBuffer().then(bytes => Tavro.pede({ tipo: 'planilha', bytes }, [bytes])).then(r => {
      if (r.falha) throw new Error(r.falha);
      const lida = r.lida;
      planilhaLida = { nome: arquivo.name.replace(/\.[^.]*$/, '') || 'Planilha', lida };
      const n = lida.notas.length;
      $('previa-titulo').textContent = arquivo.name + ': ' + Tavro.inteiro(n) + ' nota(s) para importar' +
        (lida.recusadas ? ', ' + Tavro.inteiro(lida.recusadas) + ' recusada(s)' : '');
      $('previa-resumo').textContent = lida.problemas.length === 0
        ? 'A planilha foi lida sem problemas.'
        : n === 0 && lida.recusadas === 0
          ? 'Nenhuma nota pôde ser lida: corrija a planilha e importe de novo.'
          : 'As notas com problema não serão importadas; corrija-as na planilha e importe-as de novo, ou digite-as.';
      $('previa-problemas').replaceChildren(...lida.problemas.map(x => {
        const li = elemento('li');
        li.append(elemento('strong', { textContent: ondeNaPlanilha(x) + ':' }), ' ' + x.mensagem);
        return li;
      }));
      const confirma = $('confirmar-planilha');
      confirma.textContent = 'Importar ' + Tavro.inteiro(n) + ' nota(s) como um novo período';
      confirma.hidden = n === 0;
      $('previa-planilha').hidden = false;
      $('previa-titulo').focus();
      estado('');
    }).catch(erro => estado('A planilha não pôde ser lida: ' + erro.message));
  }

  function fechaPrevia() {
    planilhaLida = null;
    $('previa-planilha').hidden = true;
  }

  // The invoices read become a period of their own: what was typed before
  // stays as it was. The amounts the page offers (totals, instalments) are
  // the spreadsheet's where it gives them, as if typed.
  function importaPlanilha() {
    if (!planilhaLida) return;
    const { nome, lida } = planilhaLida;
    const notas = lida.notas.map(n => {
      const manuais = {};
      for (const k of [F.produtos, F.total, F.parcelas]) manuais[k] = n.campos[k - 1] !== '';
      return { campos: n.campos, itens: n.itens.map(i => i.campos), parcelas: n.parcelas.map(x => x.campos), manuais,
        totaisDigitados: n.itens.map(i => i.campos[F.totalDoItem - 1] !== '') };
    });
    const periodo = P.deRascunho({ nome, cabecalho: lida.cabecalho, notas });
    const juntos = P.juntaImportados(periodos, [periodo]);
    const antes = periodos;
    periodos = juntos.periodos;
    for (const p of antes) if (!periodos.includes(p)) Rascunhos.apaga(p.id);
    fechaPrevia();
    Rascunhos.guarda(periodo).then(() => {
      mostraPeriodo(periodo);
      estado(Tavro.inteiro(periodo.notas.length) + ' nota(s) importada(s) da planilha para o período "' +
        periodo.nome + '".');
    });
  }

  function baixaModelo() {
    Tavro.pede({ tipo: 'modelo' }).then(r => Tavro.baixa(r.bytes, 'modelo-notas.csv', 'text/csv;charset=utf-8'));
  }

  // ---- start ----

  function liga() {
    $('nova-nota').addEventListener('click', adicionaNota);
    $('gerar').addEventListener('click', gera);
    $('dividir').addEventListener('click', divideOPeriodo);
    $('baixar').addEventListener('click', () => { if (ultimoArquivo) Tavro.baixa(ultimoArquivo, 'VIZorudude.txt'); });
    $('exportar-registros').addEventListener('click', () => Tavro.baixa(P.registros(atual), 'registros.txt', 'text/plain;charset=utf-8'));
    $('exportar-rascunhos').addEventListener('click', exportaRascunhos);
    $('importar-rascunhos').addEventListener('change', e => {
      if (e.target.files[0]) importaRascunhos(e.target.files[0]);
      e.target.value = '';
    });
    $('importar-planilha').addEventListener('change', e => {
      if (e.target.files[0]) lePlanilha(e.target.files[0]);
      e.target.value = '';
    });
    $('confirmar-planilha').addEventListener('click', importaPlanilha);
    $('cancelar-planilha').addEventListener('click', () => {
      fechaPrevia();
      estado('Nada foi importado.');
    });
    $('baixar-modelo').addEventListener('click', baixaModelo);
    $('mostrar-codigos').addEventListener('change', e => {
      $('tela-digitar').classList.toggle('com-codigos', e.target.checked);
      for (const campo of $('tela-digitar').querySelectorAll('[data-alvo]')) descreve(campo);
    });
    $('periodo').addEventListener('change', e => mostraPeriodo(periodos.find(p => p.id === e.target.value)));
    $('nome-periodo').addEventListener('change', e => {
      atual.nome = e.target.value.trim() || atual.nome;
      e.target.value = atual.nome;
      desenhaPeriodos();
      guarda();
    });
    $('novo-periodo').addEventListener('click', () => {
      const p = P.novoPeriodo('Período ' + (periodos.length + 1));
      periodos.push(p);
      mostraPeriodo(p);
      guarda();
      foca('nome-periodo');
    });
    const apagar = $('apagar-periodo');
    apagar.replaceWith(Object.assign(botaoDeRemover('Apagar este período', 'Apagar o período e todas as suas notas?', () => {
      const id = atual.id;
      periodos = periodos.filter(p => p !== atual);
      Rascunhos.apaga(id);
      if (periodos.length === 0) periodos.push(P.novoPeriodo('Período 1'));
      mostraPeriodo(periodos[0]);
      guarda();
      foca('periodo');
    }), { id: 'apagar-periodo' }));

    const tela = $('tela-digitar');
    tela.addEventListener('focusout', e => aoDeixar(e.target));
    tela.addEventListener('keydown', e => {
      const nota = e.target.closest && e.target.closest('fieldset.nota');
      if (e.altKey && (e.key === 'n' || e.key === 'N')) {
        e.preventDefault();
        adicionaNota();
      } else if (e.altKey && (e.key === 'i' || e.key === 'I') && nota) {
        e.preventDefault();
        adicionaItem(Number(nota.dataset.nota));
      } else if (e.altKey && (e.key === 'p' || e.key === 'P') && nota) {
        e.preventDefault();
        adicionaParcela(Number(nota.dataset.nota));
      } else if (e.key === 'Enter' && (e.target.tagName === 'INPUT' || e.target.tagName === 'SELECT') && e.target.type !== 'file' &&
                 e.target.type !== 'checkbox') {
        // Enter moves on to the next field the user sees: a field of a folded
        // section is skipped (Chromium gives it an offsetParent all the same).
        e.preventDefault();
        const visivel = x => x === e.target ||
          (x.offsetParent !== null && !x.disabled && !x.closest('details:not([open])'));
        const todos = [...tela.querySelectorAll('input:not([type=file]):not([type=checkbox]), select')].filter(visivel);
        const proximo = todos[todos.indexOf(e.target) + 1];
        if (proximo) proximo.focus();
      }
    });
  }

  Promise.all([fetch('campos.json').then(r => r.json()), Rascunhos.todos()]).then(([t, guardados]) => {
    tabelas = t;
    P.configura(t);
    M.configura(t);
    grupos = numeraGrupos();
    LIMITE = t.arquivo.limite_cat9807;
    Object.assign($('tamanho'), { max: LIMITE, high: LIMITE * 0.9 });
    periodos = guardados.map(P.deRascunho).sort((a, b) => (a.id < b.id ? -1 : 1));
    if (periodos.length === 0) {
      periodos.push(P.novoPeriodo('Período 1'));
      Rascunhos.guarda(periodos[0]);
    }
    liga();
    mostraPeriodo(periodos[periodos.length - 1]);
    return Tavro.pronto;
  }).then(() => {
    estado('Pronto.');
  }, erro => {
    estado('A tela de digitação não pôde ser carregada: ' + erro.message);
  });
})();
