// The "Digitar notas" screen: a small shop types the consumer invoices (CAT
// 98/07) of one period, the library checks each field as it is left, the
// drafts are kept in the browser, and "Gerar arquivo" runs the period through
// the library's exports (as `tavro gerar` does) and offers VIZorudude.txt
// once every record was accepted and the checker found nothing.
// The fields, their labels and which message concerns which field come from
// the library's own tables (campos.json, written by `tavro campos --json`).
'use strict';

(function () {
  const $ = id => document.getElementById(id);
  const LIMITE = 500000;  // bytes of a CAT 98/07 file
  // Record 20's fields (from 1): those always shown, and two folded groups.
  const ENTREGA = [26, 27, 28, 29, 30, 31];
  const COMPLEMENTARES = [21, 23, 24];
  const SIM_NAO = [25, 32];               // 1 sim, 2 não
  const SOMA_DOS_ITENS = [16, 22];        // offered as the sum of the items' totals
  const PARCELAS = 35;                    // offered as the number of instalments
  const VENDA_A_PRAZO = 32;

  let tabelas = null;     // campos.json
  let periodos = [];
  let atual = null;       // the period on screen
  let ultimoArquivo = null;
  // The invoices drawn with their fields; the others show one line (a
  // period of thousands of invoices would otherwise draw each field of each).
  let abertas = new Set();
  const ABERTAS_DE_INICIO = 20;

  // ---- the period's data ----

  function novoPeriodo(nome) {
    return { id: String(Date.now()) + '-' + Math.random().toString(36).slice(2, 8), nome,
      cabecalho: { cnpj: '', inicio: '', fim: '' }, notas: [] };
  }

  function novaNota() {
    const campos = new Array(35).fill('');
    campos[0] = '1';
    for (const i of [17, 18, 19, 20]) campos[i - 1] = '0,00';
    campos[24] = '2';
    campos[31] = '2';
    campos[34] = '0';
    return { campos, itens: [], parcelas: [], manuais: {} };
  }

  function novoItem(nota) {
    return [String(nota.itens.length + 1), '', '1', '', 'un', '1,000', '', ''];
  }

  // "1.234,56" -> 1234.56 (in cents, to add without float error); NaN when not an amount.
  function centavos(v) {
    const t = String(v || '').trim().replace(/\./g, '');
    if (!/^-?\d+(,\d{1,2})?$/.test(t)) return NaN;
    const [inteira, decimal = ''] = t.split(',');
    const c = Math.abs(Number(inteira)) * 100 + Number((decimal + '00').slice(0, 2));
    return t.startsWith('-') ? -c : c;
  }

  function formataCentavos(c) {
    const inteira = Math.floor(c / 100).toLocaleString('pt-BR');
    return inteira + ',' + String(c % 100).padStart(2, '0');
  }

  // The values the library offers unless the shop typed its own.
  function preencheAutomaticos(nota) {
    const soma = nota.itens.reduce((s, item) => s + centavos(item[7]), 0);
    for (const k of SOMA_DOS_ITENS)
      if (!nota.manuais[k] && nota.itens.length > 0 && !Number.isNaN(soma)) nota.campos[k - 1] = formataCentavos(soma);
    if (!nota.manuais[PARCELAS])
      nota.campos[PARCELAS - 1] = nota.campos[VENDA_A_PRAZO - 1] === '1' ? String(nota.parcelas.length) : '0';
  }

  // A value as it goes to the library and into the records file: no field
  // separator and no line break inside it, so that both give the same bytes.
  const limpo = v => String(v == null ? '' : v).replace(/[|]/g, '').replace(/[\r\n]+/g, ' ');

  function paraExecucao(periodo) {
    return {
      cabecalho: { cnpj: limpo(periodo.cabecalho.cnpj), inicio: limpo(periodo.cabecalho.inicio), fim: limpo(periodo.cabecalho.fim) },
      notas: periodo.notas.map(n => ({
        campos: n.campos.map(limpo),
        itens: n.itens.map(i => i.map(limpo)),
        parcelas: n.campos[VENDA_A_PRAZO - 1] === '1' ? n.parcelas.map(p => p.map(limpo)) : [],
      })),
    };
  }

  // The records as `tavro gerar` reads them (UTF-8, one a line).
  function registros(periodo) {
    const e = paraExecucao(periodo);
    const linhas = ['10|1,00|' + [e.cabecalho.cnpj, e.cabecalho.inicio, e.cabecalho.fim].join('|')];
    for (const n of e.notas) {
      linhas.push('20|' + n.campos.join('|'));
      for (const i of n.itens) linhas.push('21|' + i.join('|'));
      for (const p of n.parcelas) linhas.push('22|' + p.join('|'));
    }
    linhas.push('90');
    return linhas.join('\n') + '\n';
  }

  // About the size the file will have: its lines, amounts without their
  // thousands points, CR LF, the mark, and the trailer.
  function estimaTamanho(periodo) {
    const codifica = new TextEncoder();
    let bytes = 3 + 40;
    for (const linha of registros(periodo).split('\n'))
      if (linha && linha !== '90') bytes += codifica.encode(linha.replace(/(\d)\.(?=\d{3})/g, '$1')).length + 2;
    return bytes;
  }

  function mostraTamanho(bytes, exato) {
    $('tamanho').value = Math.min(bytes, LIMITE);
    const kb = Math.ceil(bytes / 1000);
    $('tamanho-texto').textContent = (exato ? '' : 'cerca de ') + Tavro.inteiro(kb) + ' KB de 500 KB' +
      (bytes > LIMITE ? ': o arquivo passa do limite; divida o período em dois.' : '');
  }

  // ---- saving ----

  // One save at a time; a period changed again before its queued save runs
  // is saved once, as it stands then (IndexedDB copies it when it is put).
  let gravando = Promise.resolve();
  const aGravar = new Set();
  function guarda() {
    mostraTamanho(estimaTamanho(atual), false);
    if (aGravar.has(atual)) return;
    const periodo = atual;
    aGravar.add(periodo);
    gravando = gravando.then(() => {
      aGravar.delete(periodo);
      return Rascunhos.guarda(periodo);
    }).catch(erro => {
      $('estado-digitar').textContent = 'Os rascunhos não puderam ser guardados neste navegador: ' + erro.message;
    });
  }

  // ---- drawing ----

  function campoDe(registro, k) {
    return tabelas[registro].campos[k - 1];
  }

  // One labelled input (or a Sim/Não choice), its message below it.
  function entrada(id, campo, valor, aoMudar) {
    const caixa = document.createElement('div');
    caixa.className = 'campo';
    const rotulo = document.createElement('label');
    rotulo.htmlFor = id;
    rotulo.textContent = campo.rotulo;
    let e;
    if (campo.escolha) {
      e = document.createElement('select');
      for (const [v, t] of [['1', '1 – Sim'], ['2', '2 – Não']]) e.add(new Option(t, v));
    } else {
      e = document.createElement('input');
      e.type = 'text';
      e.maxLength = Math.max(campo.maximo + 8, 12);  // room for punctuation the library takes out
      if (campo.especie === 'numero' || campo.especie === 'identificador') e.inputMode = campo.decimais > 0 ? 'decimal' : 'numeric';
      if (campo.especie === 'data') e.placeholder = 'DD/MM/AAAA';
      if (campo.decimais > 0) e.placeholder = '0,00';
    }
    e.id = id;
    e.value = valor;
    if (campo.obrigatorio) e.required = true;
    const mensagem = document.createElement('p');
    mensagem.className = 'mensagem';
    mensagem.id = id + '-msg';
    e.setAttribute('aria-describedby', mensagem.id);
    e.addEventListener(campo.escolha ? 'change' : 'input', () => aoMudar(e.value));
    caixa.append(rotulo, e, mensagem);
    return caixa;
  }

  // A fieldset with its legend, or a folded section with its summary.
  function comTitulo(tag, tagDoTitulo, titulo) {
    const e = document.createElement(tag);
    const t = document.createElement(tagDoTitulo);
    t.textContent = titulo;
    e.appendChild(t);
    return e;
  }
  const grupo = (legenda, classe) => Object.assign(comTitulo('fieldset', 'legend', legenda), { className: classe });
  const dobravel = (titulo, aberto) => Object.assign(comTitulo('details', 'summary', titulo), { open: aberto });

  function botao(texto, faz) {
    const b = document.createElement('button');
    b.type = 'button';
    b.textContent = texto;
    b.addEventListener('click', faz);
    return b;
  }

  function desenhaCabecalho() {
    const f = $('cabecalho');
    f.querySelectorAll('.grade').forEach(c => c.remove());
    const grade = document.createElement('div');
    grade.className = 'grade';
    const c = atual.cabecalho;
    [['cnpj', 2], ['inicio', 3], ['fim', 4]].forEach(([chave, k]) => {
      const e = entrada('h-c' + k, campoDe('Registro10_CAT10207', k), c[chave], v => { c[chave] = v; guarda(); });
      e.querySelector('input').dataset.alvo = JSON.stringify({ registro: '10', campo: k });
      grade.appendChild(e);
    });
    f.appendChild(grade);
  }

  function desenhaNota(nota, n) {
    const f = grupo('Nota ' + (n + 1), 'nota');
    f.dataset.nota = n;
    if (!abertas.has(n)) {
      const resumo = document.createElement('p');
      resumo.className = 'resumo-nota';
      resumo.textContent = 'NFVC ' + (nota.campos[2] || '(sem número)') + ', ' + (nota.campos[3] || 'sem data') + ', ' +
        Tavro.inteiro(nota.itens.length) + ' item(ns), total ' + (nota.campos[21] || '0,00');
      f.append(resumo, botao('Abrir nota ' + (n + 1), () => {
        abreNota(n);
        foca(`n${n}-c1`);
      }));
      return f;
    }
    const registro = 'Registro20_CAT9807';
    const campo20 = k => {
      const campo = Object.assign({ escolha: SIM_NAO.includes(k) }, campoDe(registro, k));
      const e = entrada(`n${n}-c${k}`, campo, nota.campos[k - 1], v => {
        nota.campos[k - 1] = v;
        if (SOMA_DOS_ITENS.includes(k) || k === PARCELAS) nota.manuais[k] = v !== '';
        if (k === VENDA_A_PRAZO) {
          preencheAutomaticos(nota);
          desenha();
          document.getElementById(`n${n}-c${k}`).focus();
        }
        guarda();
      });
      e.querySelector('input,select').dataset.alvo = JSON.stringify({ registro: '20', nota: n, campo: k });
      return e;
    };
    const principais = document.createElement('div');
    principais.className = 'grade';
    for (let k = 1; k <= 35; k++)
      if (!ENTREGA.includes(k) && !COMPLEMENTARES.includes(k)) principais.appendChild(campo20(k));
    f.appendChild(principais);
    const entrega = dobravel('Endereço de entrega', nota.campos[24] === '1');
    const grade1 = document.createElement('div');
    grade1.className = 'grade';
    ENTREGA.forEach(k => grade1.appendChild(campo20(k)));
    entrega.appendChild(grade1);
    const complementares = dobravel('Informações complementares', COMPLEMENTARES.some(k => nota.campos[k - 1] !== ''));
    const grade2 = document.createElement('div');
    grade2.className = 'grade';
    COMPLEMENTARES.forEach(k => grade2.appendChild(campo20(k)));
    complementares.appendChild(grade2);
    f.append(entrega, complementares);

    nota.itens.forEach((item, i) => {
      const g = grupo('Item ' + (i + 1), 'item');
      const grade = document.createElement('div');
      grade.className = 'grade';
      for (let k = 1; k <= 8; k++) {
        const e = entrada(`n${n}-i${i}-c${k}`, campoDe('Registro21_CAT9807', k), item[k - 1], v => {
          item[k - 1] = v;
          if (k === 8) {
            preencheAutomaticos(nota);
            for (const s of SOMA_DOS_ITENS) document.getElementById(`n${n}-c${s}`).value = nota.campos[s - 1];
          }
          guarda();
        });
        e.querySelector('input').dataset.alvo = JSON.stringify({ registro: '21', nota: n, item: i, campo: k });
        grade.appendChild(e);
      }
      g.append(grade, botao('Remover item ' + (i + 1), () => {
        nota.itens.splice(i, 1);
        preencheAutomaticos(nota);
        desenha();
        guarda();
      }));
      f.appendChild(g);
    });
    f.appendChild(botao('Adicionar item', () => adicionaItem(n)));

    if (nota.campos[VENDA_A_PRAZO - 1] === '1') {
      nota.parcelas.forEach((parcela, i) => {
        const g = grupo('Parcela ' + (i + 1), 'parcela');
        const grade = document.createElement('div');
        grade.className = 'grade';
        for (let k = 1; k <= 2; k++) {
          const e = entrada(`n${n}-p${i}-c${k}`, campoDe('Registro22_CAT9807', k), parcela[k - 1], v => {
            parcela[k - 1] = v;
            guarda();
          });
          e.querySelector('input').dataset.alvo = JSON.stringify({ registro: '22', nota: n, parcela: i, campo: k });
          grade.appendChild(e);
        }
        g.append(grade, botao('Remover parcela ' + (i + 1), () => {
          nota.parcelas.splice(i, 1);
          preencheAutomaticos(nota);
          desenha();
          guarda();
        }));
        f.appendChild(g);
      });
      f.appendChild(botao('Adicionar parcela', () => adicionaParcela(n)));
    }
    f.appendChild(botao('Remover nota ' + (n + 1), () => {
      if (!confirm('Remover a nota ' + (n + 1) + '?')) return;
      atual.notas.splice(n, 1);
      abertas = new Set([...abertas].filter(x => x !== n).map(x => (x > n ? x - 1 : x)));
      desenha();
      guarda();
    }));
    return f;
  }

  function abreNota(n) {
    if (abertas.has(n)) return;
    abertas.add(n);
    const antiga = document.querySelector(`fieldset.nota[data-nota="${n}"]`);
    if (antiga) antiga.replaceWith(desenhaNota(atual.notas[n], n));
  }

  function abreDeInicio() {
    const total = atual.notas.length;
    abertas = new Set();
    for (let n = Math.max(0, total - ABERTAS_DE_INICIO); n < total; n++) abertas.add(n);
  }

  function desenha() {
    desenhaCabecalho();
    const notas = $('notas');
    notas.replaceChildren(...atual.notas.map(desenhaNota));
    mostraTamanho(estimaTamanho(atual), false);
  }

  function desenhaPeriodos() {
    const s = $('periodo');
    s.replaceChildren(...periodos.map(p => new Option(p.nome, p.id, false, p === atual)));
  }

  // ---- adding ----

  function foca(id) {
    const e = document.getElementById(id);
    if (e) e.focus();
  }

  function adicionaNota() {
    atual.notas.push(novaNota());
    abertas.add(atual.notas.length - 1);
    desenha();
    guarda();
    foca(`n${atual.notas.length - 1}-c3`);
  }

  function adicionaItem(n) {
    const nota = atual.notas[n];
    nota.itens.push(novoItem(nota));
    desenha();
    guarda();
    foca(`n${n}-i${nota.itens.length - 1}-c2`);
  }

  function adicionaParcela(n) {
    const nota = atual.notas[n];
    if (nota.campos[VENDA_A_PRAZO - 1] !== '1') return;
    nota.parcelas.push(['', '']);
    preencheAutomaticos(nota);
    desenha();
    guarda();
    foca(`n${n}-p${nota.parcelas.length - 1}-c1`);
  }

  // ---- the library's messages ----

  // Every message of one call, each with the input it concerns (null: none).
  function mensagensDe(resultado, registro, onde, valores) {
    if (!resultado) return [];
    const r = [];
    if (resultado.caractere)
      r.push({ texto: 'Caractere sem equivalente em Windows-1252: ' + resultado.caractere, id: null });
    // Each error with the field the library says it concerns.
    for (const m of resultado.mensagens) {
      if (m.observacao) continue;
      r.push({ texto: m.texto, id: m.campo > 0 ? onde + '-c' + m.campo : null, campo: m.campo });
    }
    return r;
  }

  function verificaCampo(alvo, elemento) {
    const pedido = Object.assign({ tipo: 'verificar' }, paraExecucao({ cabecalho: atual.cabecalho, notas: [] }));
    if (alvo.registro !== '10') pedido.notas = paraExecucao({ cabecalho: atual.cabecalho, notas: [atual.notas[alvo.nota]] }).notas;
    Tavro.pede(pedido).then(r => {
      if (r.falha) return;
      let lista;
      if (alvo.registro === '10') {
        const e = pedido.cabecalho;
        lista = mensagensDe(r.cabecalho, '10', 'h', ['1,00', e.cnpj, e.inicio, e.fim]);
      } else {
        const n = pedido.notas[0], rn = r.notas[0];
        if (alvo.registro === '20') lista = mensagensDe(rn.nota, '20', `n${alvo.nota}`, n.campos);
        else if (alvo.registro === '21') lista = mensagensDe(rn.itens[alvo.item], '21', `n${alvo.nota}-i${alvo.item}`, n.itens[alvo.item]);
        else lista = mensagensDe(rn.parcelas[alvo.parcela], '22', `n${alvo.nota}-p${alvo.parcela}`, n.parcelas[alvo.parcela]);
      }
      const proprias = lista.filter(m => m.id === elemento.id || (m.id === null && alvo.registro === '10'));
      const caixa = document.getElementById(elemento.id + '-msg');
      if (!caixa) return;
      caixa.textContent = proprias.map(m => m.texto).join(' ');
      elemento.setAttribute('aria-invalid', proprias.length > 0 ? 'true' : 'false');
    });
  }

  // ---- generating ----

  function gera() {
    const pedido = Object.assign({ tipo: 'gerar' }, paraExecucao(atual));
    $('estado-digitar').textContent = 'Gerando o arquivo…';
    $('geracao').hidden = true;
    ultimoArquivo = null;
    const inicio = performance.now();
    Tavro.pede(pedido).then(r => {
      const lista = $('geracao-erros');
      lista.replaceChildren();
      if (r.falha) {
        $('estado-digitar').textContent = r.falha;
        return;
      }
      const erros = [];
      const junta = (rotulo, ms) => ms.forEach(m => erros.push({ rotulo, texto: m.texto, id: m.id }));
      const e = pedido.cabecalho;
      junta('Cabeçalho', mensagensDe(r.cabecalho, '10', 'h', ['1,00', e.cnpj, e.inicio, e.fim]));
      r.notas.forEach((rn, n) => {
        const nota = pedido.notas[n];
        junta(`Nota ${n + 1}`, mensagensDe(rn.nota, '20', `n${n}`, nota.campos));
        rn.itens.forEach((ri, i) => junta(`Nota ${n + 1}, item ${i + 1}`, mensagensDe(ri, '21', `n${n}-i${i}`, nota.itens[i])));
        rn.parcelas.forEach((rp, i) => junta(`Nota ${n + 1}, parcela ${i + 1}`, mensagensDe(rp, '22', `n${n}-p${i}`, nota.parcelas[i])));
      });
      junta('Trailer', mensagensDe(r.trailer, '90', '', []));
      mostraTamanho(r.arquivo.length, true);
      const ms = Tavro.inteiro(Math.round(performance.now() - inicio));
      if (erros.length > 0) {
        $('geracao-titulo').textContent = 'Registros rejeitados: corrija os campos abaixo e gere de novo.';
        for (const erro of erros) {
          const li = document.createElement('li');
          li.append(erro.rotulo + ': ' + erro.texto + ' ');
          if (erro.id) li.appendChild(botao('Ir ao campo', () => {
            const nota = /^n(\d+)/.exec(erro.id);
            if (nota) abreNota(Number(nota[1]));
            const alvo = document.getElementById(erro.id);
            if (!alvo) return;
            const dobrado = alvo.closest('details');
            if (dobrado) dobrado.open = true;
            alvo.focus();
          }));
          lista.appendChild(li);
        }
        if (r.mensagens.length) lista.appendChild(Object.assign(document.createElement('li'), { textContent: r.mensagens.join(' ') }));
        $('baixar').hidden = true;
        // The library refuses what would pass 500,000 bytes (-93): the period must be split.
        const cheio = erros.some(e => e.texto.startsWith('-93 '));
        $('estado-digitar').textContent = 'O arquivo não foi gerado por inteiro (' + ms + ' ms).' +
          (cheio ? ' O período passa de 500 KB: divida-o em dois (um novo período para as últimas notas).' : '');
      } else {
        ultimoArquivo = r.arquivo;
        $('geracao-titulo').textContent = r.achados === 0
          ? 'VIZorudude.txt: conforme'
          : 'VIZorudude.txt: ' + Tavro.inteiro(r.achados) + ' achado(s) do conferidor';
        $('baixar').hidden = false;
        $('estado-digitar').textContent = 'Arquivo gerado em ' + ms + ' ms: ' + Tavro.inteiro(r.arquivo.length) + ' bytes.';
      }
      $('geracao').classList.toggle('conforme', erros.length === 0 && r.achados === 0);
      $('geracao').hidden = false;
      $('geracao-titulo').focus();
    });
  }

  // ---- drafts in and out ----

  function exportaRascunhos() {
    Tavro.baixa(JSON.stringify({ formato: 'tavrolib-rascunhos', versao: 1, periodos }, null, 1),
      'rascunhos-tavrolib.json', 'application/json');
  }

  function importaRascunhos(arquivo) {
    arquivo.text().then(texto => {
      const dados = JSON.parse(texto);
      if (!dados || dados.formato !== 'tavrolib-rascunhos' || !Array.isArray(dados.periodos))
        throw new Error('não é um arquivo de rascunhos do Tavrolib');
      const novos = dados.periodos.map(p => Object.assign(novoPeriodo(String(p.nome || 'Período importado')), {
        cabecalho: Object.assign({ cnpj: '', inicio: '', fim: '' }, p.cabecalho),
        notas: (p.notas || []).map(n => ({ campos: n.campos.slice(0, 35).concat(new Array(35).fill('')).slice(0, 35),
          itens: n.itens || [], parcelas: n.parcelas || [], manuais: n.manuais || {} })),
      }));
      if (novos.length === 0) throw new Error('o arquivo não tem períodos');
      periodos.push(...novos);
      atual = novos[0];
      abreDeInicio();
      return Promise.all(novos.map(p => Rascunhos.guarda(p))).then(() => {
        desenhaPeriodos();
        desenha();
        $('estado-digitar').textContent = Tavro.inteiro(novos.length) + ' período(s) importado(s), ' +
          Tavro.inteiro(novos.reduce((s, p) => s + p.notas.length, 0)) + ' nota(s).';
      });
    }).catch(erro => {
      $('estado-digitar').textContent = 'Os rascunhos não puderam ser importados: ' + erro.message;
    });
  }

  // ---- start ----

  function liga() {
    $('nova-nota').addEventListener('click', adicionaNota);
    $('gerar').addEventListener('click', gera);
    $('baixar').addEventListener('click', () => { if (ultimoArquivo) Tavro.baixa(ultimoArquivo, 'VIZorudude.txt'); });
    $('exportar-registros').addEventListener('click', () => Tavro.baixa(registros(atual), 'registros.txt', 'text/plain;charset=utf-8'));
    $('exportar-rascunhos').addEventListener('click', exportaRascunhos);
    $('importar-rascunhos').addEventListener('change', e => {
      if (e.target.files[0]) importaRascunhos(e.target.files[0]);
      e.target.value = '';
    });
    $('periodo').addEventListener('change', e => {
      atual = periodos.find(p => p.id === e.target.value);
      abreDeInicio();
      desenha();
    });
    $('novo-periodo').addEventListener('click', () => {
      atual = novoPeriodo('Período ' + (periodos.length + 1));
      periodos.push(atual);
      abreDeInicio();
      desenhaPeriodos();
      desenha();
      guarda();
    });
    $('apagar-periodo').addEventListener('click', () => {
      if (!confirm('Apagar o período "' + atual.nome + '" e todas as suas notas?')) return;
      const id = atual.id;
      periodos = periodos.filter(p => p !== atual);
      Rascunhos.apaga(id);
      if (periodos.length === 0) periodos.push(novoPeriodo('Período 1'));
      atual = periodos[0];
      abreDeInicio();
      desenhaPeriodos();
      desenha();
      guarda();
    });

    const tela = $('tela-digitar');
    tela.addEventListener('focusout', e => {
      const alvo = e.target.dataset && e.target.dataset.alvo;
      if (alvo) verificaCampo(JSON.parse(alvo), e.target);
    });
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
      } else if (e.key === 'Enter' && (e.target.tagName === 'INPUT' || e.target.tagName === 'SELECT') && e.target.type !== 'file') {
        // Enter moves on to the next field.
        e.preventDefault();
        const todos = [...tela.querySelectorAll('input:not([type=file]), select')].filter(x => x.offsetParent !== null);
        const proximo = todos[todos.indexOf(e.target) + 1];
        if (proximo) proximo.focus();
      }
    });
  }

  Promise.all([fetch('campos.json').then(r => r.json()), Rascunhos.todos()]).then(([t, guardados]) => {
    tabelas = t;
    periodos = guardados.sort((a, b) => (a.id < b.id ? -1 : 1));
    if (periodos.length === 0) {
      periodos.push(novoPeriodo('Período 1'));
      Rascunhos.guarda(periodos[0]);
    }
    atual = periodos[periodos.length - 1];
    abreDeInicio();
    liga();
    desenhaPeriodos();
    desenha();
    return Tavro.pronto;
  }).then(() => {
    $('estado-digitar').textContent = 'Pronto.';
  }, erro => {
    $('estado-digitar').textContent = 'A tela de digitação não pôde ser carregada: ' + erro.message;
  });
})();
