// A shop owner on a phone (375 x 812, touch), in headless Chromium: dates
// and amounts typed key by key with the numeric keypad's keys only, an
// item's total offered as quantity times price, a plain message that stays
// until its field is corrected, an item removed after confirming, every
// control at least 44 x 44 CSS pixels, no keyboard hints, and the file
// downloaded byte for byte what `tavro gerar` writes from the records the
// page exports. Takes the README's screenshots of the phone's screen.
import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';

import { chromium } from 'playwright-core';

import { CAPTURAS, abreDigitar, baixa, paginaEChromium, tavroGerar } from './apoio.mjs';

const ambiente = paginaEChromium(chromium);

// Taps the field and types `valor` key by key; a date or an amount only
// with what the numeric keypad has (digits and the comma).
async function tecla(onde, rotulo, valor) {
  const campo = onde.getByLabel(rotulo, { exact: true });
  const teclado = await campo.getAttribute('inputmode');
  if (teclado === 'numeric' || teclado === 'decimal') assert.match(valor, teclado === 'numeric' ? /^\d*$/ : /^[\d,]*$/, rotulo);
  await campo.tap();
  await campo.pressSequentially(valor);
  await campo.blur();
  return campo;
}

// Every visible control narrower or shorter than 44 CSS pixels.
const pequenos = pagina => pagina.evaluate(() => [...document.querySelectorAll('button, input, select, summary, a, label.botao')]
  .filter(e => e.checkVisibility() && !e.classList.contains('escondido'))
  .map(e => ({ e, r: e.getBoundingClientRect() }))
  .filter(({ r }) => r.width < 44 || r.height < 44)
  .map(({ e, r }) => `${e.tagName} ${e.id || e.textContent.trim()} ${Math.round(r.width)}x${Math.round(r.height)}`));

test('an invoice of two items typed on a phone', async () => {
  const contexto = await ambiente.navegador.newContext({ acceptDownloads: true, viewport: { width: 375, height: 812 },
    isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
  const pagina = await abreDigitar(ambiente, contexto);
  assert.equal(await pagina.locator('.so-teclado').first().isVisible(), false, 'no keyboard hints on a phone');

  const cabecalho = pagina.getByRole('group', { name: 'Cabe\u00e7alho' });
  await tecla(cabecalho, 'CNPJ do emitente', '11222333000181');
  assert.equal(await (await tecla(cabecalho, 'Data de in\u00edcio', '01122026')).inputValue(), '01/12/2026');
  await tecla(cabecalho, 'Data de fim', '31122026');

  await pagina.getByRole('button', { name: 'Adicionar nota' }).tap();
  const nota = pagina.getByRole('group', { name: 'Nota 1' });
  await tecla(nota, 'N\u00famero da NFVC', '101');
  assert.equal(await (await tecla(nota, 'Data de emiss\u00e3o', '10122026')).inputValue(), '10/12/2026');
  await tecla(nota, 'CPF ou CNPJ do Destinat\u00e1rio', '12345678910');
  const erro = pagina.locator('#n0-c6-msg');
  await erro.filter({ hasText: 'CPF ou CNPJ inv\u00e1lido: confira os n\u00fameros.' }).waitFor();
  assert.equal(await pagina.locator('#n0-c6-det').isVisible(), false, 'the code is for the accountant, when asked');

  for (const [i, [descricao, quantidade, unitario, total]] of [['Caf\u00e9 torrado', '2', '12,50', '25,00'],
    ['A\u00e7\u00facar', '0,750', '1234,5', '925,88'], ['Errado', '1', '1', '1,00']].entries()) {
    await nota.getByRole('button', { name: 'Adicionar item' }).tap();
    const item = nota.getByRole('group', { name: `Item ${i + 1}` });
    await tecla(item, 'Descri\u00e7\u00e3o da mercadoria', descricao);
    await item.getByLabel('Quantidade', { exact: true }).fill('');  // a new item's quantity is 1
    await tecla(item, 'Quantidade', quantidade);
    await tecla(item, 'Valor Unit\u00e1rio', unitario);
    assert.equal(await item.getByLabel('Valor Total', { exact: true }).inputValue(), total, descricao);
    // The CPF's message stays while the CPF is wrong.
    assert.equal(await erro.textContent(), 'CPF ou CNPJ inv\u00e1lido: confira os n\u00fameros.');
  }
  assert.equal(await nota.getByRole('group', { name: 'Item 2' }).getByLabel('Valor Unit\u00e1rio').inputValue(), '1.234,50');
  await nota.getByRole('button', { name: 'Remover item 3' }).tap();
  await pagina.screenshot({ path: path.join(CAPTURAS, 'telefone-remover.png') });
  await nota.getByRole('button', { name: 'Remover', exact: true }).tap();
  assert.equal(await nota.getByRole('group', { name: /^Item/ }).count(), 2);
  assert.equal(await nota.getByLabel('Valor Total da NFVC', { exact: true }).inputValue(), '950,88');

  await nota.getByLabel('CPF ou CNPJ do Destinat\u00e1rio', { exact: true }).fill('');
  await tecla(nota, 'CPF ou CNPJ do Destinat\u00e1rio', '52998224725');
  await pagina.waitForFunction(() => document.getElementById('n0-c6-msg').textContent === '');
  await pagina.locator('#n0-c3').scrollIntoViewIfNeeded();
  await pagina.screenshot({ path: path.join(CAPTURAS, 'telefone-nota.png') });
  assert.deepEqual(await pequenos(pagina), []);

  await pagina.getByText('Avan\u00e7ado (para o contador)').tap();
  const registros = await baixa(pagina, 'Exportar registros (tavro gerar)', true);
  await pagina.getByRole('button', { name: 'Gerar arquivo' }).tap();
  await pagina.locator('#geracao-titulo').filter({ hasText: 'conforme' }).waitFor();
  assert.equal(await pagina.locator('#estado-digitar .so-teclado').isVisible(), false, 'no timing on a phone');
  assert.deepEqual(await pequenos(pagina), []);
  const arquivo = await baixa(pagina, 'Baixar VIZorudude.txt', true);
  assert.deepEqual(arquivo, tavroGerar(registros));
  assert.match(arquivo.toString('utf8'), /\r\n21\|2\|\|1\|A\u00e7\u00facar\|un\|0,750\|1234,50\|925,88\r\n/);
  await pagina.screenshot({ path: path.join(CAPTURAS, 'telefone-resultado.png') });
  await contexto.close();
});
