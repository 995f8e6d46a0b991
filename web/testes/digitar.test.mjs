// The typing screen in headless Chromium, from a local server on 127.0.0.1:
// a header and two invoices typed through their labelled fields (one with
// three items, one on credit with two instalments), the library's messages
// for a wrong CPF and an impossible date, the drafts found again after a
// reload, and the file generated and downloaded: byte for byte what `tavro
// gerar` writes from the records the page exports and what `tavro gerar
// --planilha` writes from a spreadsheet of the same invoices, "conforme", and no
// request to any other address. Then 2,000 invoices imported as drafts.
import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';

import { chromium } from 'playwright-core';

import { CAPTURAS, abreDigitar, baixa, digita, paginaEChromium, tavroGerar, tavroGerarPlanilha,
  tavroModeloPlanilha } from './apoio.mjs';

const ambiente = paginaEChromium(chromium);

// A records file (as "Exportar registros" gives it) as a spreadsheet with
// the template's columns: record 10's values and each invoice's record 20
// on its first row, then an item and an instalment a row. UTF-8.
function planilhaDe(registros) {
  const modelo = tavroModeloPlanilha().toString('utf8');
  const colunas = modelo.replace(/^\ufeff/, '').trim().split(';').length;
  const linhas = registros.toString('utf8').trim().split('\n').map(l => l.split('|'));
  const cabecalho = linhas.find(l => l[0] === '10').slice(2);
  const notas = [];
  for (const [tipo, ...campos] of linhas) {
    if (tipo === '20') notas.push({ campos, itens: [], parcelas: [] });
    else if (tipo === '21') notas.at(-1).itens.push(campos);
    else if (tipo === '22') notas.at(-1).parcelas.push(campos);
  }
  const vazios = n => new Array(n).fill('');
  const celulas = [];
  notas.forEach((nota, n) => {
    for (let k = 0; k < Math.max(nota.itens.length, nota.parcelas.length, 1); k++) {
      const linha = [...(n === 0 && k === 0 ? cabecalho : vazios(3)), ...(k === 0 ? nota.campos : vazios(35)),
        ...(nota.itens[k] || vazios(8)), ...(nota.parcelas[k] || vazios(2))];
      assert.equal(linha.length, colunas);
      celulas.push(linha.join(';'));
    }
  });
  return Buffer.from(modelo + celulas.join('\r\n') + '\r\n', 'utf8');
}
const abre = contexto => abreDigitar(ambiente, contexto);

test('a shop types two invoices and gets the file tavro gerar writes', async () => {
  const contexto = await ambiente.navegador.newContext({ acceptDownloads: true, viewport: { width: 1200, height: 900 } });
  const pedidos = [];
  contexto.on('request', p => pedidos.push(p.url()));
  let pagina = await abre(contexto);

  const cabecalho = pagina.getByRole('group', { name: 'Cabe\u00e7alho' });
  await digita(cabecalho, 'CNPJ do emitente', '11.222.333/0001-81');
  await digita(cabecalho, 'Data de in\u00edcio', '01/12/2026');
  await digita(cabecalho, 'Data de fim', '31/12/2026');

  // Invoice 1: a wrong CPF first, three items.
  await pagina.getByRole('button', { name: 'Adicionar nota' }).click();
  const nota1 = pagina.getByRole('group', { name: 'Nota 1' });
  await digita(nota1, 'N\u00famero da NFVC', '101');
  await digita(nota1, 'Data de emiss\u00e3o', '10/12/2026');
  await digita(nota1, 'CPF ou CNPJ do Destinat\u00e1rio', '529.982.247-26');
  const cpf = nota1.getByLabel('CPF ou CNPJ do Destinat\u00e1rio', { exact: true });
  await pagina.locator('#n0-c6-msg').filter({ hasText: 'CPF ou CNPJ inv\u00e1lido' }).waitFor();
  assert.equal(await pagina.locator('#n0-c6-msg').textContent(), 'CPF ou CNPJ inv\u00e1lido: confira os n\u00fameros.');
  assert.equal(await pagina.locator('#n0-c6-det').textContent(), '-18   CNPJ ou CPF Inv\u00e1lido :: 52998224726');
  assert.equal(await cpf.getAttribute('aria-invalid'), 'true');
  await digita(nota1, 'CPF ou CNPJ do Destinat\u00e1rio', '529.982.247-25');
  await pagina.waitForFunction(() => document.getElementById('n0-c6').getAttribute('aria-invalid') === 'false');
  await nota1.getByText('Destinat\u00e1rio e endere\u00e7o').click();
  await digita(nota1, 'Nome do destinat\u00e1rio', 'Jo\u00e3o da Concei\u00e7\u00e3o');
  const itens = [['Caf\u00e9 torrado 500 g', '2,000', '12,50', '25,00'], ['A\u00e7\u00facar 1 kg', '1,000', '4,90', '4,90'],
    ['P\u00e3o franc\u00eas', '0,750', '16,00', '12,00']];
  for (const [i, [descricao, quantidade, unitario, total]] of itens.entries()) {
    await nota1.getByRole('button', { name: 'Adicionar item' }).click();
    const item = nota1.getByRole('group', { name: `Item ${i + 1}` });
    await digita(item, 'Descri\u00e7\u00e3o da mercadoria', descricao);
    await digita(item, 'Quantidade', quantidade);
    await digita(item, 'Valor Unit\u00e1rio', unitario);
    await digita(item, 'Valor Total', total);
  }
  // The invoice's totals are offered as the sum of its items.
  assert.equal(await nota1.getByLabel('Valor Total da NFVC', { exact: true }).inputValue(), '41,90');

  // Invoice 2: an impossible date first, on credit in two instalments.
  await pagina.getByRole('button', { name: 'Adicionar nota' }).click();
  const nota2 = pagina.getByRole('group', { name: 'Nota 2' });
  await digita(nota2, 'N\u00famero da NFVC', '102');
  await digita(nota2, 'Data de emiss\u00e3o', '31/02/2026');
  await pagina.locator('#n1-c4-msg').filter({ hasText: 'Inv\u00e1lida' }).waitFor();
  assert.equal(await pagina.locator('#n1-c4-msg').textContent(), 'Data de emiss\u00e3o inv\u00e1lida (DD/MM/AAAA).');
  assert.equal(await pagina.locator('#n1-c4-det').textContent(), '-16   Data de emiss\u00e3o Inv\u00e1lida (DD/MM/AAAA) :: 31/02/2026');
  await digita(nota2, 'Data de emiss\u00e3o', '11/12/2026');
  await pagina.waitForFunction(() => document.getElementById('n1-c4').getAttribute('aria-invalid') === 'false');
  // From the keyboard: Enter moves to the next field, Alt+I adds an item.
  await nota2.getByLabel('N\u00famero da NFVC', { exact: true }).focus();
  await pagina.keyboard.press('Enter');
  assert.equal(await pagina.evaluate(() => document.activeElement.id), 'n1-c4');
  await pagina.keyboard.press('Alt+i');
  assert.equal(await pagina.evaluate(() => document.activeElement.id), 'n1-i0-c4');
  const item = nota2.getByRole('group', { name: 'Item 1' });
  await digita(item, 'Descri\u00e7\u00e3o da mercadoria', 'Liquidificador');
  await digita(item, 'Quantidade', '1,000');
  await digita(item, 'Valor Unit\u00e1rio', '1.234,56');
  await digita(item, 'Valor Total', '1.234,56');
  await nota2.getByLabel('Realiza venda a prazo', { exact: true }).selectOption('1');
  for (const [i, [valor, data]] of [['617,28', '10/01/2027'], ['617,28', '10/02/2027']].entries()) {
    await pagina.getByRole('group', { name: 'Nota 2' }).getByRole('button', { name: 'Adicionar parcela' }).click();
    const parcela = pagina.getByRole('group', { name: 'Nota 2' }).getByRole('group', { name: `Parcela ${i + 1}` });
    await digita(parcela, 'Valor da parcela', valor);
    await digita(parcela, 'Data de vencimento da parcela', data);
  }
  await digita(pagina.getByRole('group', { name: 'Nota 2' }), 'Pre\u00e7o \u00e0 vista', '1.234,56');
  await digita(pagina.getByRole('group', { name: 'Nota 2' }), 'Pre\u00e7o final', '1.234,56');
  await pagina.screenshot({ path: path.join(CAPTURAS, 'digitar-formulario.png'), fullPage: true });

  // A reload finds every draft.
  await pagina.close();
  pagina = await abre(contexto);
  const n2 = pagina.getByRole('group', { name: 'Nota 2' });
  assert.equal(await pagina.getByRole('group', { name: 'Nota 1' }).getByLabel('CPF ou CNPJ do Destinat\u00e1rio', { exact: true }).inputValue(),
    '529.982.247-25');
  assert.equal(await n2.getByRole('group', { name: 'Parcela 2' }).getByLabel('Data de vencimento da parcela').inputValue(), '10/02/2027');
  assert.equal(await pagina.getByRole('group', { name: 'Nota 1' }).getByRole('group', { name: 'Item 3' })
    .getByLabel('Descri\u00e7\u00e3o da mercadoria').inputValue(), 'P\u00e3o franc\u00eas');

  // The records, then the file: the same bytes as tavro gerar's.
  await pagina.getByText('Avan\u00e7ado (para o contador)').click();
  const registros = await baixa(pagina, 'Exportar registros (tavro gerar)');
  await pagina.getByRole('button', { name: 'Gerar arquivo' }).click();
  await pagina.locator('#geracao-titulo').filter({ hasText: 'conforme' }).waitFor();
  assert.equal(await pagina.locator('#geracao-titulo').textContent(), 'VIZorudude.txt: conforme');
  const arquivo = await baixa(pagina, 'Baixar VIZorudude.txt');
  assert.deepEqual(arquivo, tavroGerar(registros));
  assert.match(arquivo.toString('utf8'), /\r\n21\|1\|\|1\|Caf\u00e9 torrado 500 g\|un\|2,000\|12,50\|25,00\r\n/);
  // The same invoices kept in a spreadsheet (the template's columns, an
  // invoice's columns on its first row, an item and an instalment a row):
  // tavro gerar --planilha writes the file the typing gave.
  assert.deepEqual(tavroGerarPlanilha(planilhaDe(registros)).arquivo, arquivo);
  // The gauge tells the file's own size.
  assert.equal(await pagina.locator('#tamanho-texto').textContent(),
    `${(Math.floor(arquivo.length / 100) / 10).toLocaleString('pt-BR', { minimumFractionDigits: 1 })} KB de 500 KB ` +
    `(${arquivo.length.toLocaleString('pt-BR')} bytes)`);
  await pagina.screenshot({ path: path.join(CAPTURAS, 'digitar-resultado.png'), fullPage: false });

  const fora = pedidos.filter(u => !u.startsWith(ambiente.origem + '/') && !u.startsWith('blob:' + ambiente.origem + '/'));
  assert.deepEqual(fora, []);
  await contexto.close();
});

// Enter goes to the next field the user sees: never into a folded section.
test('Enter skips the fields of folded sections', async () => {
  const contexto = await ambiente.navegador.newContext({ viewport: { width: 1200, height: 900 } });
  const pagina = await abre(contexto);
  await pagina.getByRole('button', { name: 'Adicionar nota' }).click();
  await pagina.getByRole('button', { name: 'Adicionar nota' }).click();
  const nota = pagina.getByRole('group', { name: 'Nota 2' });
  await nota.getByText('Destinat\u00e1rio e endere\u00e7o').click();
  for (let i = 1; i <= 2; i++) {
    await nota.getByRole('button', { name: 'Adicionar item' }).click();
    await nota.getByRole('group', { name: `Item ${i}` }).waitFor();
  }
  const campos = [
    nota.getByLabel('Realiza venda a prazo', { exact: true }),  // the folded "Mais dados da nota" follows
    nota.getByLabel('Telefone', { exact: true }),               // the folded "Entrega em domic\u00edlio" follows
    nota.getByRole('group', { name: 'Item 1' }).getByLabel('Valor Total', { exact: true }),  // item 2 follows
  ];
  for (const campo of campos) {
    await campo.focus();
    const antes = await pagina.evaluate(() => document.activeElement.id);
    await pagina.keyboard.press('Enter');
    const depois = await pagina.evaluate(() => {
      const a = document.activeElement;
      return { id: a.id, escondido: Boolean(a.closest('details:not([open])')) };
    });
    assert.notEqual(depois.id, antes, `Enter on ${antes} left the focus where it was`);
    assert.equal(depois.escondido, false, `Enter on ${antes} went to ${depois.id}, in a folded section`);
  }
  // A screen reader hears the plain message; the library's line, with its
  // code, only when the screen shows the codes.
  const descricao = () => pagina.evaluate(() => document.getElementById('n1-c4').getAttribute('aria-describedby'));
  assert.equal(await descricao(), 'n1-c4-msg');
  await pagina.getByText('Avan\u00e7ado (para o contador)').click();
  await pagina.getByLabel('Mostrar o c\u00f3digo e o texto da biblioteca em cada mensagem').check();
  assert.equal(await descricao(), 'n1-c4-msg n1-c4-det');
  await pagina.getByLabel('Mostrar o c\u00f3digo e o texto da biblioteca em cada mensagem').uncheck();
  assert.equal(await descricao(), 'n1-c4-msg');
  await contexto.close();
});

// A period of `quantas` invoices of one item each (the n-th issued on
// emissao(n)), imported as drafts: the page once they are all in.
async function importaPeriodo(nome, quantas, emissao) {
  const nota = n => ({
    campos: ['1', '', String(n), emissao(n), '', '52998224725', 'Cliente n\u00famero ' + n + ' de uma loja de bairro',
      'Rua das Flores', String(n % 900 + 1), '', 'Centro', 'S\u00e3o Paulo', 'SP', '01310100', '',
      '57,40', '0,00', '0,00', '0,00', '0,00', '', '57,40', '', '', '2', '', '', '', '', '', '', '2', '', '', '0'],
    itens: [['1', 'P' + n, '1', 'Mercadoria de uso dom\u00e9stico', 'un', '2,000', '28,70', '57,40']],
    parcelas: [], manuais: {},
  });
  const rascunhos = { formato: 'tavrolib-rascunhos', versao: 1, periodos: [{ nome,
    notas: Array.from({ length: quantas }, (_, i) => nota(i + 1)),
    cabecalho: { cnpj: '11222333000181', inicio: '01/12/2026', fim: '31/12/2026' } }] };
  const contexto = await ambiente.navegador.newContext({ acceptDownloads: true });
  const pagina = await abre(contexto);
  await pagina.getByLabel('Importar rascunhos (JSON)').setInputFiles(
    { name: 'rascunhos.json', mimeType: 'application/json', buffer: Buffer.from(JSON.stringify(rascunhos)) });
  await pagina.locator('#estado-digitar').filter({ hasText: String(quantas).replace(/\B(?=(\d{3})+$)/g, '.') + ' nota(s)' })
    .waitFor({ timeout: 60000 });
  return { contexto, pagina };
}

test('2,000 imported invoices make a file near the size limit', async t => {
  const { contexto, pagina } = await importaPeriodo('Dezembro', 2000, () => '10/12/2026');
  await pagina.getByRole('button', { name: 'Gerar arquivo' }).click();
  await pagina.locator('#geracao').waitFor({ timeout: 60000 });
  assert.equal(await pagina.locator('#geracao-titulo').textContent(), 'VIZorudude.txt: conforme',
    (await pagina.locator('#geracao-erros').textContent()).slice(0, 1000));
  const tamanho = await pagina.locator('#tamanho-texto').textContent();
  const bytes = Number(tamanho.match(/^[\d.]+,\d KB de 500 KB \(([\d.]+) bytes\)$/)[1].replace(/\./g, ''));
  assert.ok(bytes > 400000 && bytes <= 500000, tamanho);
  t.diagnostic(await pagina.locator('#estado-digitar').textContent());
  await contexto.close();
});

// A period past the 500 KB limit is told so before "Gerar arquivo", as the
// size it would have with every record written; generating explains the
// same instead of listing records; the period splits in two by issue date.
test('a period past the limit is told before generating, and splits in two', async () => {
  const { contexto, pagina } = await importaPeriodo('Grande', 2200, n => String(n % 28 + 1).padStart(2, '0') + '/12/2026');
  // Before generating: the size of the whole period, past the limit.
  await pagina.locator('#tamanho-texto').filter({ hasText: 'O per\u00edodo n\u00e3o cabe em um arquivo' })
    .waitFor({ timeout: 60000 });
  assert.match(await pagina.locator('#tamanho-texto').textContent(), /ele teria 5\d\d,\d KB, e o limite \u00e9 de 500 KB/);
  // Generating says the same, not a list of refused records.
  await pagina.getByRole('button', { name: 'Gerar arquivo' }).click();
  await pagina.locator('#geracao').waitFor({ timeout: 60000 });
  assert.match(await pagina.locator('#geracao-titulo').textContent(), /^O per\u00edodo n\u00e3o cabe em um arquivo/);
  assert.equal(await pagina.locator('#geracao-erros li').count(), 1);
  assert.equal(await pagina.locator('#baixar').isHidden(), true);
  // Split by issue date: each part fits, and the first generates whole.
  await pagina.getByRole('button', { name: 'Dividir o per\u00edodo em dois pela data de emiss\u00e3o' }).click();
  await pagina.locator('#estado-digitar').filter({ hasText: 'Per\u00edodo dividido' }).waitFor({ timeout: 60000 });
  assert.deepEqual(await pagina.$$eval('#periodo option', os => os.map(o => o.textContent)),
    ['Grande (1\u00aa parte)', 'Grande (2\u00aa parte)']);
  await pagina.locator('#tamanho-texto').filter({ hasText: 'KB de 500 KB' }).waitFor({ timeout: 60000 });
  await pagina.getByRole('button', { name: 'Gerar arquivo' }).click();
  await pagina.locator('#geracao-titulo').filter({ hasText: 'VIZorudude.txt: conforme' }).waitFor({ timeout: 60000 });
  await contexto.close();
});
