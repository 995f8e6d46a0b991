// The typing screen's messages: each record's outcome (as the worker hands
// it over: every message with its code, its field and the library's own
// text) said in plain Portuguese at the field it concerns, the fields it
// depends on, and the list of rejected records of a whole period. The
// library's text, code included, stays with each message for the
// accountant. No drawing here: the same functions run in node's tests.
'use strict';

(function () {
  const EXPORTACAO = { '10': 'Registro10_CAT10207', '20': 'Registro20_CAT9807', '21': 'Registro21_CAT9807',
    '22': 'Registro22_CAT9807', '90': 'Registro90_CAT9807' };

  // A message that concerns several fields (by their labels): shown at the
  // first one listed, marking them all, so that correcting any of them
  // clears it.
  const DEPENDE_DE = {
    '10:-92': ['Data de fim', 'Data de início'],  // the start after the end: either date may be wrong
    '20:-19': ['CEP', 'UF'],                       // a CEP of another state: the CEP or the UF
  };
  let DEPENDE = {};     // the same as field numbers, once the tables are read (configura)
  let DESCRITAS = {};   // what each check's message says, by record, code and field (from the tables)
  let numeroDaNFVC = 0;  // record 20's field of the invoice's number

  function configura(tabelas) {
    const numero = (registro, rotulo) => {
      const k = tabelas[EXPORTACAO[registro]].campos.findIndex(c => c.rotulo === rotulo) + 1;
      if (k === 0) throw new Error(`campos.json: ${EXPORTACAO[registro]} não tem o campo "${rotulo}"`);
      return k;
    };
    DEPENDE = {};
    for (const [chave, rotulos] of Object.entries(DEPENDE_DE))
      DEPENDE[chave] = rotulos.map(r => numero(chave.split(':')[0], r));
    numeroDaNFVC = numero('20', 'Número da NFVC');
    DESCRITAS = {};
    for (const [registro, exportacao] of Object.entries(EXPORTACAO)) {
      for (const d of (tabelas[exportacao] && tabelas[exportacao].mensagens) || [])
        if (!d.nao_preenchido) DESCRITAS[`${registro}:${d.codigo}:${d.campo}`] = d.descricao;
    }
  }

  // Plain words where the library's own would puzzle a shop; the others
  // say what the library's tables say of the check (its text without the
  // code and without the value typed).
  const COMUNS = {
    '-90': 'A data de emissão está fora do período do arquivo (as datas de início e fim do cabeçalho).',
    '-91': 'O valor é maior do que o campo comporta.',
    '-93': 'O arquivo passaria de 500 KB: divida o período em dois (um novo período para as últimas notas).',
    '-94': 'Valor inválido: use a vírgula para os centavos (por exemplo, 12,50).',
    '-95': 'Use só números neste campo.',
    '-96': 'Este registro é do outro leiaute.',
    '-97': 'Não foi possível gravar no arquivo.',
    '-98': 'O arquivo já tem o máximo de registros deste tipo.',
    '-99': 'Não gravado: a nota deste item foi rejeitada.',
  };
  const PROPRIAS = {
    '10:-6': 'CNPJ inválido: confira os números.',
    '10:-92': 'A data de início é posterior à data de fim.',
    '20:-12': 'Escolha a série 1, 2 ou 3.',
    '20:-16': 'Data de emissão inválida (DD/MM/AAAA).',
    '20:-15': 'UF inválida: use a sigla do estado (por exemplo, SP).',
    '20:-18': 'CPF ou CNPJ inválido: confira os números.',
    '20:-19': 'O CEP não é de um endereço da UF informada.',
    '21:-7': 'Escolha o tipo de receita 1, 2 ou 3.',
  };
  const FALTA_DO_TIPO = { '10': 'Falta o cabeçalho do período (CNPJ e datas).', '20': 'O período não tem nenhuma nota.',
    '21': 'Nenhuma nota tem item.', '22': 'Nenhuma nota tem parcela.' };

  // One message in plain Portuguese.
  // The record type a file lacks, from the library's code of that message
  // (-1000 less the type: TAVRO_CODIGO_TIPO_AUSENTE), or null.
  function tipoAusente(m) {
    return m.codigo <= -1000 ? String(-1000 - m.codigo) : null;
  }

  function simples(registro, m) {
    if (m.caracteres) {
      const quais = m.caracteres.map(c => `“${c}”`).join(', ');
      return (m.caracteres.length > 1 ? `Os caracteres ${quais} não podem` : `O caractere ${quais} não pode`) +
        ' ir para o arquivo (que só aceita os do Windows-1252): troque-o ou apague-o.';
    }
    if (m.tipo === 'nao_preenchido') return 'Preencha este campo.';
    const falta = tipoAusente(m);
    if (falta) return FALTA_DO_TIPO[falta] || 'Falta no arquivo um registro ' + falta + '.';
    const codigo = String(m.codigo);
    if (PROPRIAS[registro + ':' + codigo]) return PROPRIAS[registro + ':' + codigo];
    if (COMUNS[codigo]) return COMUNS[codigo];
    const descrita = DESCRITAS[`${registro}:${codigo}:${m.campo}`];
    return descrita ? descrita + '.' : m.texto;
  }

  // Where a message is shown (its field, 0: the record) and which fields it marks.
  function lugar(registro, m) {
    const grupo = DEPENDE[registro + ':' + m.codigo];
    if (grupo) return { campo: grupo[0], marca: grupo };
    return { campo: m.campo, marca: m.campo > 0 ? [m.campo] : [] };
  }

  // A record's outcome as the screen keeps it: its errors, each placed.
  function doDesfecho(registro, desfecho) {
    if (!desfecho) return [];
    return desfecho.mensagens.filter(m => !m.observacao).map(m => Object.assign(
      { codigo: m.codigo, texto: simples(registro, m), biblioteca: m.texto || '' }, lugar(registro, m)));
  }

  // An invoice's outcome as the screen keeps it: its own messages, and its
  // items' and instalments'. An item or instalment of a rejected invoice is
  // not wrong itself: the "not written" its invoice gives it is dropped.
  function daNota(rn) {
    const rejeitada = rn.nota && !rn.nota.aceito;
    const filho = (registro, d) => doDesfecho(registro, d).filter(m => !(rejeitada && m.codigo === -99));
    return { nota: doDesfecho('20', rn.nota), itens: rn.itens.map(d => filho('21', d)),
      parcelas: rn.parcelas.map(d => filho('22', d)) };
  }

  function rotuloDe(tabelas, registro, campo) {
    const t = tabelas && tabelas[EXPORTACAO[registro]];
    return campo > 0 && t && t.campos[campo - 1] ? t.campos[campo - 1].rotulo : '';
  }

  // Every fault of a period's run, one line each: the invoice by its NFVC
  // number, the field by its label. An item or instalment of a rejected
  // invoice is not a fault of its own (the invoice's are listed).
  // Each line: { onde, rotulo, texto, biblioteca, alvo } (alvo: the record
  // and field to go to, or null).
  function rejeitados(tabelas, pedido, resposta) {
    const linhas = [];
    const junta = (onde, registro, mensagens, alvo) => {
      for (const m of mensagens) {
        linhas.push({ onde, rotulo: rotuloDe(tabelas, registro, m.campo), texto: m.texto, biblioteca: m.biblioteca,
          alvo: m.campo > 0 && alvo ? Object.assign({ campo: m.campo }, alvo) : null });
      }
    };
    junta('Cabeçalho', '10', doDesfecho('10', resposta.cabecalho), { registro: '10' });
    resposta.notas.forEach((rn, n) => {
      const numero = pedido.notas[n].campos[numeroDaNFVC - 1];
      const nome = numero ? 'NFVC ' + numero : `Nota ${n + 1} (sem número)`;
      const d = daNota(rn);
      junta(nome, '20', d.nota, { registro: '20', nota: n });
      d.itens.forEach((ms, i) => junta(`${nome}, item ${i + 1}`, '21', ms, { registro: '21', nota: n, item: i }));
      d.parcelas.forEach((ms, i) => junta(`${nome}, parcela ${i + 1}`, '22', ms, { registro: '22', nota: n, parcela: i }));
    });
    // A type the file lacks because its records were rejected is no fault of
    // its own: theirs are listed.
    const enviados = new Set(['10']);
    resposta.notas.forEach(rn => {
      enviados.add('20');
      if (rn.itens.length) enviados.add('21');
      if (rn.parcelas.length) enviados.add('22');
    });
    junta('Arquivo', '90', doDesfecho('90', resposta.trailer).filter(m => {
      const falta = tipoAusente(m);
      return !(falta && enviados.has(falta));
    }), null);
    return linhas;
  }

  const api = { configura, simples, lugar, doDesfecho, daNota, rejeitados, rotuloDe };
  if (typeof module === 'object' && module.exports) module.exports = api;
  else self.Mensagens = api;
})();
