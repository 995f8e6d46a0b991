// The page in headless Chromium (Debian's, driven by playwright-core), from
// a local server on 127.0.0.1: a damaged file, then a conforming one; the
// table and the saved report against the native library's; no request to
// any other address, and none at all once the page has loaded.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { chromium } from 'playwright-core';

import { chromiumDoSistema, danificado, fixture, RAIZ, relatorioNativo, servePagina } from './apoio.mjs';

const CAPTURA = process.env.TAVRO_CAPTURA || path.join(RAIZ, 'build-web', 'conferidor.png');

let servidor, origem, navegador;

before(async () => {
  servidor = await servePagina();
  origem = servidor.origem;
  navegador = await chromiumDoSistema(chromium);
});

after(async () => {
  await navegador?.close();
  servidor?.fecha();
});

// The rows of the findings' table, as the report's lines would give them.
async function linhasDaTabela(pagina) {
  return pagina.$$eval('#achados tbody tr', trs => trs.map(tr => [...tr.cells].map(td => td.textContent).join('\t')));
}

test('the page checks files on the machine and sends nothing anywhere', async () => {
  const contexto = await navegador.newContext({ acceptDownloads: true, locale: 'pt-BR', viewport: { width: 1100, height: 760 } });
  const pedidos = [];
  contexto.on('request', p => pedidos.push(p.url()));
  const pagina = await contexto.newPage();
  await pagina.goto(origem + '/');
  await pagina.getByRole('status').filter({ hasText: 'Pronto' }).waitFor();
  const carregada = pedidos.filter(u => !u.startsWith('blob:')).length;

  // The damaged sample: its three findings, as the native library reports them.
  await pagina.getByLabel('Arquivo a conferir').setInputFiles(
    { name: 'VIZorudude.txt', mimeType: 'text/plain', buffer: danificado() });
  await pagina.locator('#veredito').filter({ hasText: '3 achados' }).waitFor();
  const nativo = relatorioNativo(danificado());
  const esperadas = nativo.toString('latin1').split('\r\n').filter(l => l)
    .map(l => new TextDecoder('windows-1252').decode(Buffer.from(l, 'latin1')));
  assert.deepEqual(await linhasDaTabela(pagina), esperadas);
  assert.deepEqual(await pagina.$$eval('#resumo tbody tr', trs => trs.map(tr => tr.innerText.replace(/\s+/g, ' '))),
    ['arquivo 1', 'registro 1', 'trailer 1']);
  await pagina.screenshot({ path: CAPTURA, fullPage: true });

  // The saved report is the native one, byte for byte.
  const [baixado] = await Promise.all([pagina.waitForEvent('download'), pagina.getByRole('button', { name: 'Salvar o relat\u00f3rio' }).click()]);
  assert.equal(baixado.suggestedFilename(), 'relatorio-VIZorudude.txt');
  assert.deepEqual(readFileSync(await baixado.path()), nativo);

  // A second file after the first: a conforming one.
  await pagina.getByLabel('Arquivo a conferir').setInputFiles(
    { name: 'cat10207.txt', mimeType: 'text/plain', buffer: fixture('cat10207') });
  await pagina.locator('#veredito').filter({ hasText: 'cat10207.txt: conforme' }).waitFor();
  assert.deepEqual(await linhasDaTabela(pagina), []);

  // Nothing but the page's own files, and nothing at all after loading.
  const fora = pedidos.filter(u => !u.startsWith(origem + '/') && !u.startsWith('blob:' + origem + '/'));
  assert.deepEqual(fora, []);
  assert.equal(pedidos.filter(u => !u.startsWith('blob:')).length, carregada, pedidos.join('\n'));
  await contexto.close();
});
