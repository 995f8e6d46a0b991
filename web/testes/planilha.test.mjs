// Invoices from a spreadsheet on the typing screen, in headless Chromium: a
// shop's CSV of three invoices (Windows-1252, as a spreadsheet set for
// Brazil saves it), one with a bad amount and a bad date. The page shows
// both problems at their line and column before anything changes, imports
// the two good invoices as a period of their own (the period typed before
// keeps its data), and the file it generates is byte for byte what `tavro
// gerar --planilha` writes from the same spreadsheet, which names the same
// two problems. "Baixar modelo" gives `tavro modelo-planilha`'s bytes.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { chromium } from 'playwright-core';

import { abreDigitar, baixa, digita, paginaEChromium, tavroGerarPlanilha, tavroModeloPlanilha,
  violacoesGraves } from './apoio.mjs';

const ambiente = paginaEChromium(chromium);

const COLUNAS = ['CNPJ do emitente', 'Data de início', 'Data de fim', 'Série da NFVC', 'Número da NFVC',
  'Data de emissão', 'Valor total dos produtos', 'Valor total do desconto', 'Valor total do frete',
  'Valor total do seguro', 'Outras despesas acessórias', 'Valor Total da NFVC', 'Realiza entrega em domicílio',
  'Realiza venda a prazo', 'Quantidade de parcelas nas vendas a prazo', 'Tipo de receita', 'Descrição da mercadoria',
  'Unidade de comercialização', 'Quantidade', 'Valor Unitário', 'Valor Total'];
const LINHAS = [
  '11.222.333/0001-81;01/12/2026;31/12/2026;1;201;02/12/2026;29,90;0,00;0,00;0,00;0,00;29,90;2;2;0;1;Café torrado 500 g;un;2;12,50;25,00',
  ';;;;201;;;;;;;;;;;1;Açúcar 1 kg;un;1;4,90;4,90',
  ';;;1;202;03/12/2026;16,00;0,00;0,00;0,00;0,00;16,00;2;2;0;1;Pão francês;kg;1;4.90;4,90',
  ';;;;202;30/02/2026;;;;;;;;;;1;Bolo;un;1;11,10;11,10',
  ';;;1;203;04/12/2026;7,50;0,00;0,00;0,00;0,00;7,50;2;2;0;1;Suco de laranja;un;1;7,50;7,50',
];
const CSV = Buffer.from([COLUNAS.join(';'), ...LINHAS].join('\r\n') + '\r\n', 'latin1');

test('a spreadsheet of three invoices: two imported, one refused at its line and column', async () => {
  const contexto = await ambiente.navegador.newContext({ acceptDownloads: true, viewport: { width: 1200, height: 900 } });
  const pagina = await abreDigitar(ambiente, contexto);
  // What the shop typed before the spreadsheet.
  await digita(pagina.getByRole('group', { name: 'Cabeçalho' }), 'CNPJ do emitente', '99.999.999/0001-91');

  assert.deepEqual(await baixa(pagina, 'Baixar modelo'), tavroModeloPlanilha());

  await pagina.locator('#importar-planilha').setInputFiles({ name: 'vendas.csv', mimeType: 'text/csv', buffer: CSV });
  const previa = pagina.getByRole('region', { name: 'vendas.csv: 2 nota(s) para importar, 1 recusada(s)' });
  await previa.waitFor();
  const problemas = [
    'Linha 4, coluna 20 (Valor Unitário), nota 202: Valor inválido: "4.90". Use a vírgula nos decimais, como em 1.234,56.',
    'Linha 5, coluna 6 (Data de emissão), nota 202: Data inválida: "30/02/2026". Use DD/MM/AAAA, como em 31/01/2026.',
  ];
  assert.deepEqual(await previa.getByRole('listitem').allTextContents(), problemas);
  assert.deepEqual(await violacoesGraves(pagina), []);
  // Nothing changed yet: one period, as typed.
  assert.deepEqual(await pagina.locator('#periodo option').allTextContents(), ['Período 1']);

  await previa.getByRole('button', { name: 'Importar 2 nota(s) como um novo período' }).click();
  await pagina.locator('#estado-digitar').filter({ hasText: 'importada' }).waitFor();
  assert.equal(await pagina.locator('#estado-digitar').textContent(),
    '2 nota(s) importada(s) da planilha para o período "vendas".');
  assert.equal(await previa.isHidden(), true);
  assert.deepEqual(await pagina.locator('#periodo option').allTextContents(), ['Período 1', 'vendas']);
  assert.equal(await pagina.getByRole('group', { name: 'Nota 2' }).getByLabel('Número da NFVC', { exact: true }).inputValue(),
    '203');
  assert.equal(await pagina.getByRole('group', { name: 'Nota 3' }).count(), 0);

  await pagina.getByRole('button', { name: 'Gerar arquivo' }).click();
  await pagina.locator('#geracao-titulo').filter({ hasText: 'conforme' }).waitFor();
  const arquivo = await baixa(pagina, 'Baixar VIZorudude.txt');
  const tavro = tavroGerarPlanilha(CSV);
  assert.deepEqual(arquivo, tavro.arquivo);
  for (const p of problemas) {
    const [, linha, coluna, resto] = /^Linha (\d+), coluna (\d+) \(([^)]*)\), nota 202: /.exec(p);
    assert.ok(tavro.dito.includes(`linha ${linha}, coluna ${coluna} (${resto}), nota 202 não enviada: ${p.split(': ').slice(1).join(': ')}`),
      tavro.dito);
  }

  // The period typed before is as it was.
  await pagina.locator('#periodo').selectOption({ label: 'Período 1' });
  assert.equal(await pagina.getByRole('group', { name: 'Cabeçalho' }).getByLabel('CNPJ do emitente', { exact: true }).inputValue(),
    '99.999.999/0001-91');
  await contexto.close();
});

test('a spreadsheet with a column of no field imports nothing and says why', async () => {
  const contexto = await ambiente.navegador.newContext();
  const pagina = await abreDigitar(ambiente, contexto);
  await pagina.locator('#importar-planilha').setInputFiles({ name: 'caixa.csv', mimeType: 'text/csv',
    buffer: Buffer.from('Número da NFVC;Vendedor\r\n1;Ana\r\n', 'utf8') });
  const previa = pagina.getByRole('region', { name: 'caixa.csv: 0 nota(s) para importar' });
  await previa.waitFor();
  assert.deepEqual(await previa.getByRole('listitem').allTextContents(),
    ['Linha 1, coluna 2: Coluna desconhecida: "Vendedor". O nome de cada coluna é o rótulo de um campo, como no modelo.']);
  assert.equal(await previa.getByRole('button', { name: /Importar/ }).count(), 0);
  await previa.getByRole('button', { name: 'Cancelar' }).click();
  assert.equal(await pagina.locator('#estado-digitar').textContent(), 'Nada foi importado.');
  assert.deepEqual(await pagina.locator('#periodo option').allTextContents(), ['Período 1']);
  await contexto.close();
});
