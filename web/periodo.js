// The typing screen's data: a period (its header and its CAT 98/07
// invoices, each with its items and instalments, every field a text as the
// shop typed it), the values the page offers (an item's total, the
// invoice's totals, the number of instalments, the item numbers), the
// amounts' and dates' forms as they are typed, and the records as
// `tavro gerar` reads them. No drawing here: the same functions run in the
// browser and in node's tests.
'use strict';

(function () {
  // The fields the page computes with, named by their labels in the
  // library's tables (campos.json): their numbers (from 1), and each
  // record's count of fields, are read from the tables (configura), so the
  // page follows them instead of positions of its own.
  const ROTULOS = {
    Registro20_CAT9807: {
      serie: 'Série da NFVC', numero: 'Número da NFVC', emissao: 'Data de emissão',
      produtos: 'Valor total dos produtos', desconto: 'Valor total do desconto', frete: 'Valor total do frete',
      seguro: 'Valor total do seguro', outras: 'Outras despesas acessórias', total: 'Valor Total da NFVC',
      entrega: 'Realiza entrega em domicílio', vendaAPrazo: 'Realiza venda a prazo',
      parcelas: 'Quantidade de parcelas nas vendas a prazo',
    },
    Registro21_CAT9807: {
      numeroDoItem: 'Número do Item', tipoDeReceita: 'Tipo de receita', descricao: 'Descrição da mercadoria',
      unidade: 'Unidade de comercialização', quantidade: 'Quantidade', unitario: 'Valor Unitário',
      totalDoItem: 'Valor Total',
    },
  };
  const F = {};  // filled by configura: F.total, F.quantidade, ..., F.campos20, F.campos21, F.campos22

  // The number of the field of that label in that record of the tables.
  function numeroDe(tabelas, exportacao, rotulo) {
    const k = tabelas[exportacao].campos.findIndex(c => c.rotulo === rotulo) + 1;
    if (k === 0) throw new Error(`campos.json: ${exportacao} não tem o campo "${rotulo}"`);
    return k;
  }

  function configura(tabelas) {
    for (const [exportacao, campos] of Object.entries(ROTULOS))
      for (const [chave, rotulo] of Object.entries(campos)) F[chave] = numeroDe(tabelas, exportacao, rotulo);
    F.campos20 = tabelas.Registro20_CAT9807.campos.length;
    F.campos21 = tabelas.Registro21_CAT9807.campos.length;
    F.campos22 = tabelas.Registro22_CAT9807.campos.length;
  }

  function novoPeriodo(nome) {
    return { id: String(Date.now()) + '-' + Math.random().toString(36).slice(2, 8), nome,
      cabecalho: { cnpj: '', inicio: '', fim: '' }, notas: [] };
  }

  function novaNota() {
    const campos = new Array(F.campos20).fill('');
    campos[F.serie - 1] = '1';
    for (const k of [F.desconto, F.frete, F.seguro, F.outras]) campos[k - 1] = '0,00';
    campos[F.entrega - 1] = '2';
    campos[F.vendaAPrazo - 1] = '2';
    campos[F.parcelas - 1] = '0';
    return { campos, itens: [], parcelas: [], manuais: {}, totaisDigitados: [] };
  }

  function novoItem(nota) {
    const item = new Array(F.campos21).fill('');
    item[F.numeroDoItem - 1] = String(nota.itens.length + 1);
    item[F.tipoDeReceita - 1] = '1';
    item[F.unidade - 1] = 'un';
    item[F.quantidade - 1] = '1';
    return item;
  }

  // A period from drafts (this page's or an older one's): every field a
  // text, as many fields to an invoice, an item and an instalment as the
  // records have.
  function deRascunho(p) {
    const textos = (lista, n) => Array.from({ length: n }, (_, i) => (lista && lista[i] != null ? String(lista[i]) : ''));
    const periodo = {
      id: typeof p.id === 'string' && p.id ? p.id : novoPeriodo('').id,
      nome: String(p.nome || 'Período importado'),
      cabecalho: Object.assign({ cnpj: '', inicio: '', fim: '' }, p.cabecalho),
      notas: (Array.isArray(p.notas) ? p.notas : []).map(n => ({
        campos: textos(n.campos, F.campos20),
        itens: (n.itens || []).map(i => textos(i, F.campos21)),
        parcelas: (n.parcelas || []).map(x => textos(x, F.campos22)),
        manuais: Object.assign({}, n.manuais),
        // Older drafts do not say: a total other than quantity times price was typed.
        totaisDigitados: (n.itens || []).map((item, i) => (n.totaisDigitados ? Boolean(n.totaisDigitados[i])
          : Boolean(item && item[F.totalDoItem - 1] && item[F.totalDoItem - 1] !== totalDoItem(textos(item, F.campos21))))),
      })),
    };
    periodo.notas.forEach(numeraItens);
    return periodo;
  }

  // Nothing typed in it: what a new browser starts with.
  function vazio(p) {
    return p.notas.length === 0 && !p.cabecalho.cnpj && !p.cabecalho.inicio && !p.cabecalho.fim;
  }

  // Imported periods join the list: one of the same id replaces its old
  // self, the empty periods (a new browser's "Período 1") give way, and a
  // name already taken gets a number. Returns the new list and the periods
  // imported.
  function juntaImportados(periodos, importados) {
    let lista = periodos.filter(x => !vazio(x) || importados.some(p => p.id === x.id));
    const juntos = [];
    for (const p of importados) {
      const mesmo = lista.findIndex(x => x.id === p.id);
      if (mesmo >= 0) {
        lista[mesmo] = p;
      } else {
        const nomes = new Set(lista.map(x => x.nome));
        for (let n = 2; nomes.has(p.nome); n++) p.nome = p.nome.replace(/ \(\d+\)$/, '') + ` (${n})`;
        lista.push(p);
      }
      juntos.push(p);
    }
    return { periodos: lista, importados: juntos };
  }

  // ---- amounts ----

  // An amount in the files' form or as typed ("1.234,56", "12,5", "3") as a
  // BigInt of 10^-casas units; null when it is not such an amount.
  function unidades(texto, casas) {
    const t = String(texto == null ? '' : texto).trim();
    const m = /^(-?)(\d{1,3}(?:\.\d{3})+|\d+)(?:,(\d*))?$/.exec(t);
    if (!m) return null;
    const fracao = m[3] || '';
    if (fracao.length > casas) return null;
    const v = BigInt(m[2].replace(/\./g, '') + fracao.padEnd(casas, '0'));
    return m[1] ? -v : v;
  }

  // `valor` units of 10^-escala written with `casas` decimals, rounded half
  // away from zero (as the library rounds amounts), thousands grouped.
  function escreve(valor, escala, casas, agrupa = true) {
    const negativo = valor < 0n;
    let v = negativo ? -valor : valor;
    if (escala > casas) {
      const d = 10n ** BigInt(escala - casas);
      v = (v + d / 2n) / d;
    } else {
      v *= 10n ** BigInt(casas - escala);
    }
    const digitos = v.toString().padStart(casas + 1, '0');
    let inteiros = digitos.slice(0, digitos.length - casas);
    if (agrupa) inteiros = inteiros.replace(/\B(?=(\d{3})+(?!\d))/g, '.');
    return (negativo && v !== 0n ? '-' : '') + inteiros + (casas > 0 ? ',' + digitos.slice(digitos.length - casas) : '');
  }

  // An item's total: quantity (three decimals) times unit price (two),
  // rounded to cents; '' while either is missing or unreadable.
  function totalDoItem(item) {
    const q = unidades(item[F.quantidade - 1], 3), u = unidades(item[F.unitario - 1], 2);
    return q === null || u === null ? '' : escreve(q * u, 5, 2);
  }

  // The values the page offers unless the shop typed its own: each item's
  // total, the products' sum, the invoice's total (products less discount,
  // plus freight, insurance and other expenses) and the number of
  // instalments.
  function preencheAutomaticos(nota) {
    nota.itens.forEach((item, i) => {
      if (!nota.totaisDigitados[i]) item[F.totalDoItem - 1] = totalDoItem(item);
    });
    if (nota.itens.length > 0 && !nota.manuais[F.produtos]) {
      const partes = nota.itens.map(i => unidades(i[F.totalDoItem - 1], 2));
      if (partes.every(p => p !== null)) nota.campos[F.produtos - 1] = escreve(partes.reduce((a, b) => a + b, 0n), 2, 2);
    }
    if (!nota.manuais[F.total]) {
      const v = k => unidades(nota.campos[k - 1], 2);
      const partes = [F.produtos, F.desconto, F.frete, F.seguro, F.outras].map(v);
      if (partes.every(p => p !== null)) {
        const [p, d, f, s, o] = partes;
        nota.campos[F.total - 1] = escreve(p - d + f + s + o, 2, 2);
      }
    }
    if (!nota.manuais[F.parcelas])
      nota.campos[F.parcelas - 1] = nota.campos[F.vendaAPrazo - 1] === '1' ? String(nota.parcelas.length) : '0';
  }

  // The page gives the items their numbers, in their order.
  function numeraItens(nota) {
    nota.itens.forEach((item, i) => { item[F.numeroDoItem - 1] = String(i + 1); });
  }

  function removeItem(nota, i) {
    nota.itens.splice(i, 1);
    nota.totaisDigitados.splice(i, 1);
    numeraItens(nota);
    preencheAutomaticos(nota);
  }

  // ---- forms as typed ----

  // A date typed as digits takes its slashes as it grows ("10122026"
  // becomes "10/12/2026"); a date typed with its own slashes is left alone.
  function formaDeData(texto) {
    // The page's slashes, and perhaps a digit just typed after them.
    if (!/^\d*$/.test(texto) && !/^\d{2}\/(\d{0,3}|\d{2}\/\d*)$/.test(texto)) return texto;
    const d = texto.replace(/\//g, '');
    if (d.length > 8) return texto;
    // A slash the shop has just typed after the day or the month stays.
    const barra = texto.endsWith('/') && (d.length === 2 || d.length === 4) ? '/' : '';
    return [d.slice(0, 2), d.slice(2, 4), d.slice(4)].filter(Boolean).join('/') + barra;
  }

  // An amount typed with digits and at most one comma gets its thousands
  // points as it grows ("1234,5" shows "1.234,5"). The points in `texto`
  // must be the page's own: the screen stops calling this once the shop
  // types a point, and leaves the value for the library to judge.
  function formaDeValor(texto) {
    // The page's points sit in threes (four after the last: a digit just typed).
    const dapagina = /^\d+(,\d*)?$/.test(texto) || /^\d{1,3}(\.\d{3})*(\.\d{4})?(,\d*)?$/.test(texto);
    const m = dapagina && /^(\d+)(,\d*)?$/.exec(texto.replace(/\./g, ''));
    if (!m) return texto;
    return m[1].replace(/^0+(?=\d)/, '').replace(/\B(?=(\d{3})+(?!\d))/g, '.') + (m[2] || '');
  }

  // An amount on leaving its field, with its decimals: "12,5" -> "12,50",
  // "1.250" (points the page put) -> "1.250,00". Anything else as typed.
  function valorCompleto(texto, casas) {
    const v = unidades(texto, casas);
    return v === null || texto.trim() === '' ? texto : escreve(v, casas, casas);
  }

  // ---- a period too large for one file, in two ----

  // "DD/MM/AAAA" as a comparable number, or null.
  const diaDe = d => /^\d\d\/\d\d\/\d{4}$/.test(d) ? Number(d.slice(6) + d.slice(3, 5) + d.slice(0, 2)) : null;
  const escreveDia = data => [String(data.getUTCDate()).padStart(2, '0'), String(data.getUTCMonth() + 1).padStart(2, '0'),
    data.getUTCFullYear()].join('/');
  function diaSeguinte(d) {
    const data = new Date(Date.UTC(Number(d.slice(6)), Number(d.slice(3, 5)) - 1, Number(d.slice(0, 2)) + 1));
    return escreveDia(data);
  }

  // The period in two by issue date: the invoices up to the middle one's
  // date, and those after it, each part's header dates cut there (every
  // invoice stays within its file's period). Null when it cannot be cut so:
  // an invoice without a valid date, or every invoice on one day.
  function divide(periodo) {
    const datas = periodo.notas.map(n => diaDe(n.campos[F.emissao - 1]));
    if (periodo.notas.length < 2 || datas.some(d => d === null)) return null;
    const ordenadas = [...datas].sort((a, b) => a - b);
    let corte = ordenadas[Math.floor((ordenadas.length - 1) / 2)];
    if (corte === ordenadas[ordenadas.length - 1]) {
      // The middle day is the last: cut before it instead.
      const antes = ordenadas.filter(d => d < corte);
      if (antes.length === 0) return null;
      corte = antes[antes.length - 1];
    }
    const dia = periodo.notas[datas.indexOf(corte)].campos[F.emissao - 1];
    const parte = (sufixo, notas, inicio, fim) => Object.assign(novoPeriodo(periodo.nome + sufixo),
      { cabecalho: Object.assign({}, periodo.cabecalho, { inicio, fim }), notas });
    return [
      parte(' (1ª parte)', periodo.notas.filter((_, i) => datas[i] <= corte), periodo.cabecalho.inicio, dia),
      parte(' (2ª parte)', periodo.notas.filter((_, i) => datas[i] > corte), diaSeguinte(dia), periodo.cabecalho.fim),
    ];
  }

  // ---- the records ----

  // A value as it goes to the library and into the records file: no field
  // separator and no line break inside it, so that both give the same bytes.
  const limpo = v => String(v == null ? '' : v).replace(/[|]/g, '').replace(/[\r\n]+/g, ' ');

  function paraExecucao(periodo) {
    return {
      cabecalho: { cnpj: limpo(periodo.cabecalho.cnpj), inicio: limpo(periodo.cabecalho.inicio), fim: limpo(periodo.cabecalho.fim) },
      notas: periodo.notas.map(n => ({
        campos: n.campos.map(limpo),
        itens: n.itens.map(i => i.map(limpo)),
        parcelas: n.campos[F.vendaAPrazo - 1] === '1' ? n.parcelas.map(p => p.map(limpo)) : [],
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

  const api = { novoPeriodo, novaNota, novoItem, deRascunho, vazio, juntaImportados, unidades, escreve, totalDoItem,
    preencheAutomaticos, numeraItens, removeItem, formaDeData, formaDeValor, valorCompleto, paraExecucao, registros,
    configura, numeroDe, divide, F };
  if (typeof module === 'object' && module.exports) module.exports = api;
  else self.Periodo = api;
})();
