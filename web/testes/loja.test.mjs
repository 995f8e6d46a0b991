// A shop clerk at a desk, in headless Chromium: the messages follow every
// field they depend on and come from each record's outcome, the list of
// rejected records names invoices and fields, a character the file cannot
// hold is refused at its field, the result belongs to the period on screen,
// and the periods, item numbers and drafts behave.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { chromium } from 'playwright-core';

import { abreDigitar, baixa, digita, paginaEChromium } from './apoio.mjs';

const ambiente = paginaEChromium(chromium);

async function abre() {
  const contexto = await ambiente.navegador.newContext({ acceptDownloads: true, viewport: { width: 1200, height: 900 } });
  return abreDigitar(ambiente, contexto);
}

// Waits until the message of field `id` reads `texto` ('' for none).
async function mensagem(pagina, id, texto) {
  await pagina.waitForFunction(([i, t]) => document.getElementById(i + '-msg').textContent === t, [id, texto]);
  return pagina.locator('#' + id).getAttribute('aria-invalid');
}

// A header and one invoice of one item that the library accepts.
async function periodoValido(pagina, numero = '101') {
  const cabecalho = pagina.getByRole('group', { name: 'Cabe\u00e7alho' });
  await digita(cabecalho, 'CNPJ do emitente', '11222333000181');
  await digita(cabecalho, 'Data de in\u00edcio', '01/12/2026');
  await digita(cabecalho, 'Data de fim', '31/12/2026');
  await pagina.getByRole('button', { name: 'Adicionar nota' }).click();
  const nota = pagina.getByRole('group', { name: 'Nota 1' });
  await digita(nota, 'N\u00famero da NFVC', numero);
  await digita(nota, 'Data de emiss\u00e3o', '10/12/2026');
  await nota.getByRole('button', { name: 'Adicionar item' }).click();
  const item = nota.getByRole('group', { name: 'Item 1' });
  await digita(item, 'Descri\u00e7\u00e3o da mercadoria', 'Caf\u00e9');
  await digita(item, 'Quantidade', '2');
  await digita(item, 'Valor Unit\u00e1rio', '12,50');
  return nota;
}

async function gera(pagina) {
  await pagina.getByRole('button', { name: 'Gerar arquivo' }).click();
  await pagina.locator('#geracao').waitFor();
  return pagina.locator('#geracao-titulo').textContent();
}

test('a reversed period: correcting either date clears the message', async () => {
  const pagina = await abre();
  const cabecalho = pagina.getByRole('group', { name: 'Cabe\u00e7alho' });
  await digita(cabecalho, 'Data de in\u00edcio', '31/12/2026');
  await digita(cabecalho, 'Data de fim', '01/12/2026');
  assert.equal(await mensagem(pagina, 'h-c4', 'A data de in\u00edcio \u00e9 posterior \u00e0 data de fim.'), 'true');
  assert.equal(await pagina.locator('#h-c3').getAttribute('aria-invalid'), 'true');
  await digita(cabecalho, 'Data de in\u00edcio', '01/11/2026');
  assert.equal(await mensagem(pagina, 'h-c4', ''), 'false');
  assert.equal(await pagina.locator('#h-c3').getAttribute('aria-invalid'), 'false');
  await pagina.context().close();
});

test('a CEP of another state: correcting the UF clears the CEP message', async () => {
  const pagina = await abre();
  const nota = await periodoValido(pagina);
  await nota.getByText('Destinat\u00e1rio e endere\u00e7o').click();
  await digita(nota, 'UF', 'SP');
  await digita(nota, 'CEP', '20040002');
  assert.equal(await mensagem(pagina, 'n0-c14', 'O CEP n\u00e3o \u00e9 de um endere\u00e7o da UF informada.'), 'true');
  await digita(nota, 'UF', 'RJ');
  assert.equal(await mensagem(pagina, 'n0-c14', ''), 'false');
  await pagina.context().close();
});

test('the same wrong amount in two fields: each field gets its own message', async () => {
  const pagina = await abre();
  const nota = await periodoValido(pagina);
  const item = nota.getByRole('group', { name: 'Item 1' });
  await digita(item, 'Valor Unit\u00e1rio', '4.9');
  await digita(item, 'Valor Total', '4.9');
  const texto = 'Valor inv\u00e1lido: use a v\u00edrgula para os centavos (por exemplo, 12,50).';
  assert.equal(await mensagem(pagina, 'n0-i0-c7', texto), 'true');
  assert.equal(await mensagem(pagina, 'n0-i0-c8', texto), 'true');
  assert.equal(await pagina.locator('#n0-i0-c7').inputValue(), '4.9', 'a point the shop typed stays');
  await pagina.context().close();
});

test('the rejected list names the invoice by its number and the field by its label, one line a fault', async () => {
  const pagina = await abre();
  const nota = await periodoValido(pagina, '102');
  await digita(nota, 'CPF ou CNPJ do Destinat\u00e1rio', '12345678910');
  await nota.getByRole('button', { name: 'Adicionar item' }).click();
  const item = nota.getByRole('group', { name: 'Item 2' });
  await digita(item, 'Descri\u00e7\u00e3o da mercadoria', 'P\u00e3o');
  await digita(item, 'Valor Unit\u00e1rio', '1,00');
  assert.match(await gera(pagina), /^Registros rejeitados/);
  const linhas = await pagina.locator('#geracao-erros > li').allInnerTexts();
  assert.equal(linhas.length, 1, linhas.join('\n'));
  assert.match(linhas[0], /^NFVC 102, CPF ou CNPJ do Destinat\u00e1rio: CPF ou CNPJ inv\u00e1lido: confira os n\u00fameros\. Ir ao campo/);
  await pagina.getByRole('button', { name: 'Ir ao campo' }).click();
  assert.equal(await pagina.evaluate(() => document.activeElement.id), 'n0-c6');
  await pagina.context().close();
});

test('a character the file cannot hold is refused at its field, whole, and the other messages stay', async () => {
  const pagina = await abre();
  const nota = await periodoValido(pagina);
  await digita(nota, 'CPF ou CNPJ do Destinat\u00e1rio', '12345678910');
  await mensagem(pagina, 'n0-c6', 'CPF ou CNPJ inv\u00e1lido: confira os n\u00fameros.');
  await nota.getByText('Destinat\u00e1rio e endere\u00e7o').click();
  await digita(nota, 'Munic\u00edpio', 'S\u00e3o Paulo \u{1F600}');
  const recusa = 'O caractere \u201c\u{1F600}\u201d n\u00e3o pode ir para o arquivo (que s\u00f3 aceita os do Windows-1252): troque-o ou apague-o.';
  assert.equal(await mensagem(pagina, 'n0-c12', recusa), 'true');
  assert.equal(await mensagem(pagina, 'n0-c6', 'CPF ou CNPJ inv\u00e1lido: confira os n\u00fameros.'), 'true');
  await gera(pagina);
  const linhas = await pagina.locator('#geracao-erros > li').allInnerTexts();
  assert.ok(linhas.some(l => l.startsWith('NFVC 101, Munic\u00edpio: ' + recusa)), linhas.join('\n'));
  await pagina.context().close();
});

test('the result belongs to the period on screen: another period or a change withdraws it', async () => {
  const pagina = await abre();
  const nota = await periodoValido(pagina);
  assert.equal(await gera(pagina), 'VIZorudude.txt: conforme');
  await pagina.getByRole('button', { name: 'Novo per\u00edodo' }).click();
  assert.equal(await pagina.locator('#geracao').isHidden(), true);
  assert.equal(await pagina.getByRole('button', { name: 'Baixar VIZorudude.txt' }).isVisible(), false);
  await pagina.getByLabel('Per\u00edodo', { exact: true }).selectOption({ label: 'Per\u00edodo 1' });
  assert.equal(await pagina.locator('#geracao').isHidden(), true, 'the earlier result is not shown again');
  assert.equal(await gera(pagina), 'VIZorudude.txt: conforme');
  await nota.getByLabel('N\u00famero da NFVC', { exact: true }).fill('1011');
  assert.equal(await pagina.locator('#geracao').isHidden(), true);
  await pagina.context().close();
});

test('periods renamed, items numbered by the page, drafts imported once and selected', async () => {
  const pagina = await abre();
  const nota = await periodoValido(pagina);
  await digita(pagina.locator('.periodo'), 'Nome do per\u00edodo', 'Dezembro de 2026');
  assert.deepEqual(await pagina.locator('#periodo option').allTextContents(), ['Dezembro de 2026']);
  // Two items, the first removed after confirming: the other becomes item 1.
  await nota.getByRole('button', { name: 'Adicionar item' }).click();
  await digita(nota.getByRole('group', { name: 'Item 2' }), 'Descri\u00e7\u00e3o da mercadoria', 'P\u00e3o');
  assert.equal(await nota.getByLabel('N\u00famero do Item').count(), 0);
  await nota.getByRole('button', { name: 'Remover item 1' }).click();
  await nota.getByRole('button', { name: 'Cancelar' }).click();
  assert.equal(await nota.getByRole('group', { name: /^Item/ }).count(), 2);
  await nota.getByRole('button', { name: 'Remover item 1' }).click();
  await nota.getByRole('button', { name: 'Remover', exact: true }).click();
  assert.equal(await nota.getByRole('group', { name: /^Item/ }).count(), 1);
  assert.equal(await nota.getByRole('group', { name: 'Item 1' }).getByLabel('Descri\u00e7\u00e3o da mercadoria').inputValue(), 'P\u00e3o');
  await pagina.getByText('Avan\u00e7ado (para o contador)').click();
  const rascunhos = JSON.parse((await baixa(pagina, 'Exportar rascunhos (JSON)')).toString('utf8'));
  assert.equal(rascunhos.periodos[0].notas[0].itens[0][0], '1');

  // In another browser: the empty first period gives way, and a second
  // import of the same drafts replaces them.
  const outra = await abre();
  for (let vez = 0; vez < 2; vez++) {
    await outra.getByLabel('Importar rascunhos (JSON)').setInputFiles(
      { name: 'rascunhos.json', mimeType: 'application/json', buffer: Buffer.from(JSON.stringify(rascunhos)) });
    await outra.locator('#estado-digitar').filter({ hasText: 'importado' }).waitFor();
    await outra.locator('#estado-digitar').evaluate(e => { e.textContent = ''; });
  }
  assert.deepEqual(await outra.locator('#periodo option').allTextContents(), ['Dezembro de 2026']);
  assert.equal(await outra.locator('#periodo').inputValue(), rascunhos.periodos[0].id);
  assert.equal(await outra.getByRole('group', { name: 'Nota 1' }).getByLabel('N\u00famero da NFVC').inputValue(), '101');
  await outra.context().close();
  await pagina.context().close();
});

test('every control shows its focus, the drafts\u2019 import among them', async () => {
  const pagina = await abre();
  await pagina.getByText('Avan\u00e7ado (para o contador)').click();
  await pagina.getByRole('button', { name: 'Exportar rascunhos (JSON)' }).focus();
  await pagina.keyboard.press('Tab');
  assert.equal(await pagina.evaluate(() => document.activeElement.id), 'importar-rascunhos');
  const contorno = await pagina.locator('label[for=importar-rascunhos]').evaluate(e => getComputedStyle(e).outlineStyle);
  assert.equal(contorno, 'solid');
  await pagina.context().close();
});
