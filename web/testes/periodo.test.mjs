// The typing screen's data and messages in node: the values the page
// offers (rounded as the library rounds amounts), dates and amounts formed
// as they are typed, drafts imported without duplicates, and messages in
// plain words with the rejected list naming invoices and fields.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { test } from 'node:test';

import { PAGINA, RAIZ } from './apoio.mjs';

const require = createRequire(import.meta.url);
const P = require(path.join(RAIZ, 'web', 'periodo.js'));
const M = require(path.join(RAIZ, 'web', 'mensagens.js'));
const tabelas = JSON.parse(readFileSync(path.join(PAGINA, 'campos.json'), 'utf8'));
P.configura(tabelas);
M.configura(tabelas);

const item = (quantidade, unitario, total = '') => ['1', '', '1', 'x', 'un', quantidade, unitario, total];

test('an item total is quantity times unit price, rounded half away from zero', () => {
  for (const [q, u, esperado] of [
    ['0,750', '16,00', '12,00'], ['0,500', '0,25', '0,13'], ['0,500', '0,05', '0,03'], ['3', '1.234,56', '3.703,68'],
    ['1,001', '999.999,99', '1.000.999,99'], ['', '1,00', ''], ['2', '1.00', ''], ['1,0001', '1,00', ''],
  ]) assert.equal(P.totalDoItem(item(q, u)), esperado, `${q} x ${u}`);
});

test('the invoice offers its totals unless the shop typed its own', () => {
  const nota = P.novaNota();
  nota.itens.push(item('2', '12,50'), item('0,750', '16,00'));
  nota.totaisDigitados.push(false, true);
  nota.itens[1][7] = '11,99';
  nota.campos[17] = '5,00';  // freight
  P.preencheAutomaticos(nota);
  assert.equal(nota.itens[0][7], '25,00');
  assert.equal(nota.itens[1][7], '11,99');
  assert.equal(nota.campos[15], '36,99');
  assert.equal(nota.campos[21], '41,99');
  P.removeItem(nota, 0);
  assert.deepEqual([nota.itens[0][0], nota.itens[0][7], nota.campos[15]], ['1', '11,99', '11,99']);
  // An older draft's typed total survives: it differs from quantity times price.
  const velha = P.deRascunho({ nome: 'x', notas: [{ campos: [], itens: [item('3', '0,33', '1,00'), item('3', '0,33', '0,99')] }] });
  assert.deepEqual(velha.notas[0].totaisDigitados, [true, false]);
});

test('dates and amounts take their form as typed, or stay as typed', () => {
  for (const [digitado, forma] of [['1', '1'], ['101', '10/1'], ['10/', '10/'], ['1012', '10/12'], ['10/122', '10/12/2'], ['10/12/20', '10/12/20'], ['10122026', '10/12/2026'],
    ['10/12/2026', '10/12/2026'], ['1/12/2026', '1/12/2026'], ['101220261', '101220261'], ['10-12', '10-12']])
    assert.equal(P.formaDeData(digitado), forma, digitado);
  for (const [digitado, forma] of [['1234,5', '1.234,5'], ['1.2345', '12.345'], ['4.9', '4.9'], ['12.50', '12.50'], ['1.23', '1.23'], ['1.23456', '1.23456'], ['0,5', '0,5'], ['4.9x', '4.9x'], ['1,2,3', '1,2,3']])
    assert.equal(P.formaDeValor(digitado), forma, digitado);
  for (const [digitado, casas, final] of [['12,5', 2, '12,50'], ['1.250', 2, '1.250,00'], ['2', 3, '2,000'], ['4.9', 2, '4.9'],
    ['12,345', 2, '12,345'], ['', 2, '']])
    assert.equal(P.valorCompleto(digitado, casas), final, digitado);
});

test('imported drafts replace their old selves and never duplicate a period', () => {
  const vazio = P.novoPeriodo('Período 1');
  const dezembro = Object.assign(P.novoPeriodo('Dezembro'), { notas: [P.novaNota()] });
  const importado = id => P.deRascunho({ id, nome: 'Período 1', notas: [{ campos: ['1', '', '7'] }] });
  let r = P.juntaImportados([vazio, dezembro], [importado('a')]);
  assert.deepEqual(r.periodos.map(p => p.nome), ['Dezembro', 'Período 1']);
  r = P.juntaImportados(r.periodos, [importado('a')]);
  assert.equal(r.periodos.length, 2, 'the same period again replaces itself');
  const outro = Object.assign(importado('b'), { nome: 'Dezembro' });
  r = P.juntaImportados(r.periodos, [outro]);
  assert.deepEqual(r.periodos.map(p => p.nome), ['Dezembro', 'Período 1', 'Dezembro (2)']);
  assert.equal(r.importados[0], outro);
});

const m = (codigo, campo, texto, extra = {}) =>
  Object.assign({ codigo, campo, observacao: false, texto, tipo: 'erro' }, extra);

test('messages in plain words, without code or value', () => {
  for (const [registro, mensagem, simples] of [
    ['20', m(-16, 4, '-16   Data de emissão Inválida (DD/MM/AAAA) :: 31/02/2026'), 'Data de emissão inválida (DD/MM/AAAA).'],
    ['20', m(-2, 3, '-2   O Registro20 campo "Número da NFVC" não foi preenchido, verifique', { tipo: 'nao_preenchido' }),
      'Preencha este campo.'],
    // A blank instalment date: the blank field's message and the date's, one code and field, told by kind.
    ['22', m(-2, 2, '-2   O Registro22 campo "Data de vencimento da parcela" não foi preenchido, verifique',
      { tipo: 'nao_preenchido' }), 'Preencha este campo.'],
    ['22', m(-2, 2, '-2   Data de vencimento da parcela Inválida :: '), 'Data de vencimento da parcela Inválida.'],
    ['20', m(-19, 14, '-19   Código de Endereçamento Postal Inválida: 20040002'), 'O CEP não é de um endereço da UF informada.'],
    ['21', m(-94, 7, '-94   Valor numérico inválido :: 4.9'), 'Valor inválido: use a vírgula para os centavos (por exemplo, 12,50).'],
    ['20', m(-90, 4, '-90   Data de emissão fora do período do arquivo: 01/12/2026 a 31/12/2026'),
      'A data de emissão está fora do período do arquivo (as datas de início e fim do cabeçalho).'],
    ['90', m(-1020, 0, '-2 Registro20 obrigatório :: O arquivo deve conter pelo menos 1 registro deste tipo'),
      'O período não tem nenhuma nota.'],
    ['20', m(0, 12, '', { caracteres: ['\u{1F600}'] }),
      'O caractere “\u{1F600}” não pode ir para o arquivo (que só aceita os do Windows-1252): troque-o ou apague-o.'],
  ]) {
    assert.equal(M.simples(registro, mensagem), simples, mensagem.texto);
    assert.doesNotMatch(M.simples(registro, mensagem), /-\d+ |::/);
  }
  // The period's two dates: either may be the wrong one.
  assert.deepEqual(M.lugar('10', m(-92, 0, '-92   Data Inicial posterior à Data Final')), { campo: 4, marca: [4, 3] });
});

test('the rejected list names each invoice by its number and each field by its label, one line a fault', () => {
  const pedido = { notas: [{ campos: ['1', '', '102'] }, { campos: ['1', '', ''] }] };
  const resposta = {
    cabecalho: { aceito: true, mensagens: [] },
    notas: [
      { nota: { aceito: false, mensagens: [m(-18, 6, '-18   CNPJ ou CPF Inválido :: 12345678910')] },
        itens: [{ aceito: false, mensagens: [m(-99, 0, '-99   Registro20 da NF rejeitado: este registro não foi gravado')] },
          { aceito: false, mensagens: [m(-99, 0, '-99   ...'), m(-94, 8, '-94   Valor numérico inválido :: 4.9')] }],
        parcelas: [] },
      { nota: { aceito: true, mensagens: [m(-1, 3, 'obs', { observacao: true })] }, itens: [], parcelas: [] },
    ],
    trailer: { aceito: true, mensagens: [m(-1020, 0, '-2 Registro20 obrigatório :: O arquivo deve conter pelo menos 1 registro deste tipo'),
      m(-1022, 0, '-4 Registro22 obrigatório :: O arquivo deve conter pelo menos 1 registro deste tipo')] },
  };
  assert.deepEqual(M.rejeitados(tabelas, pedido, resposta).map(l => [l.onde, l.rotulo, l.texto, l.alvo]), [
    ['NFVC 102', 'CPF ou CNPJ do Destinatário', 'CPF ou CNPJ inválido: confira os números.', { campo: 6, registro: '20', nota: 0 }],
    ['NFVC 102, item 2', 'Valor Total', 'Valor inválido: use a vírgula para os centavos (por exemplo, 12,50).',
      { campo: 8, registro: '21', nota: 0, item: 1 }],
    ['Arquivo', '', 'Nenhuma nota tem parcela.', null],
  ]);
});

test('the page finds its fields by their labels: a field added to the tables moves them', () => {
  const outras = structuredClone(tabelas);
  outras.Registro20_CAT9807.campos.splice(1, 0, { rotulo: 'Campo novo', especie: 'texto', maximo: 10, decimais: 0 });
  try {
    P.configura(outras);
    assert.deepEqual([P.F.serie, P.F.numero, P.F.total, P.F.parcelas, P.F.campos20], [1, 4, 23, 36, 36]);
    const nota = P.novaNota();
    assert.equal(nota.campos.length, 36);
    assert.deepEqual([nota.campos[0], nota.campos[25], nota.campos[32]], ['1', '2', '2']);  // serie, delivery, credit
  } finally {
    P.configura(tabelas);
  }
  assert.throws(() => P.numeroDe(tabelas, 'Registro20_CAT9807', 'Não existe'), /não tem o campo "Não existe"/);
});

test('a period too large for one file splits in two by issue date, each within its own dates', () => {
  const periodo = Object.assign(P.novoPeriodo('Dezembro'),
    { cabecalho: { cnpj: '11222333000181', inicio: '01/12/2026', fim: '31/12/2026' } });
  const nota = data => { const n = P.novaNota(); n.campos[P.F.emissao - 1] = data; return n; };
  periodo.notas = ['20/12/2026', '01/12/2026', '05/12/2026', '05/12/2026'].map(nota);
  const [a, b] = P.divide(periodo);
  assert.deepEqual([a.nome, a.cabecalho.inicio, a.cabecalho.fim, a.notas.map(n => n.campos[P.F.emissao - 1])],
    ['Dezembro (1ª parte)', '01/12/2026', '05/12/2026', ['01/12/2026', '05/12/2026', '05/12/2026']]);
  assert.deepEqual([b.nome, b.cabecalho.inicio, b.cabecalho.fim, b.notas.map(n => n.campos[P.F.emissao - 1])],
    ['Dezembro (2ª parte)', '06/12/2026', '31/12/2026', ['20/12/2026']]);
  assert.equal(b.cabecalho.cnpj, '11222333000181');
  // The middle day is the last one: cut before it.
  periodo.notas = ['30/12/2026', '31/12/2026', '31/12/2026'].map(nota);
  assert.deepEqual(P.divide(periodo).map(p => p.notas.length), [1, 2]);
  // One day only, or a date that does not read: no cut by date.
  periodo.notas = ['10/12/2026', '10/12/2026'].map(nota);
  assert.equal(P.divide(periodo), null);
  periodo.notas = ['10/12/2026', '31/02'].map(nota);
  assert.equal(P.divide(periodo), null);
});
