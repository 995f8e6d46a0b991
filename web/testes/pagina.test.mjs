// The page in headless Chromium (Debian's, driven by playwright-core), from
// a local server on 127.0.0.1: a damaged file, then a conforming one; the
// table and the saved report against the native library's; no request to
// any other address, and none at all once the page has loaded.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { chromium } from 'playwright-core';

import { danificado, fixture, RAIZ, relatorioNativo, paginaEChromium, tavroConferirCsv } from './apoio.mjs';

const CAPTURA = process.env.TAVRO_CAPTURA || path.join(RAIZ, 'build-web', 'conferidor.png');

const ambiente = paginaEChromium(chromium);

// The rows of the findings' table, as the report's lines would give them.
async function linhasDaTabela(pagina) {
  return pagina.$$eval('#achados tbody tr', trs => trs.map(tr => [...tr.cells].map(td => td.textContent).join('\t')));
}

test('the page checks files on the machine and sends nothing anywhere', async () => {
  const contexto = await ambiente.navegador.newContext({ acceptDownloads: true, locale: 'pt-BR', viewport: { width: 1100, height: 760 } });
  const pedidos = [];
  contexto.on('request', p => pedidos.push(p.url()));
  const pagina = await contexto.newPage();
  await pagina.goto(ambiente.origem + '/');
  await pagina.getByRole('status').filter({ hasText: 'Pronto' }).waitFor();
  const carregada = pedidos.filter(u => !u.startsWith('blob:')).length;

  // The damaged sample: its three findings, as the native library reports them.
  await pagina.getByLabel('Arquivos a conferir').setInputFiles(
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
  assert.equal(baixado.suggestedFilename(), 'relatorio-11222333000181-20071010-20071017.txt');
  assert.deepEqual(readFileSync(await baixado.path()), nativo);

  // A second file after the first: a conforming one.
  await pagina.getByLabel('Arquivos a conferir').setInputFiles(
    { name: 'cat10207.txt', mimeType: 'text/plain', buffer: fixture('cat10207') });
  await pagina.locator('#veredito').filter({ hasText: 'cat10207.txt: conforme' }).waitFor();
  assert.deepEqual(await linhasDaTabela(pagina), []);

  // Nothing but the page's own files, and nothing at all after loading.
  const fora = pedidos.filter(u => !u.startsWith(ambiente.origem + '/') && !u.startsWith('blob:' + ambiente.origem + '/'));
  assert.deepEqual(fora, []);
  assert.equal(pedidos.filter(u => !u.startsWith('blob:')).length, carregada, pedidos.join('\n'));
  await contexto.close();
});

// An accountant's batch: three files picked at once, then three dropped;
// a row per file with its CNPJ, period, layout and verdict (the damaged one
// and a file of no layout say so), each row opening its findings, and the
// summary saved as CSV.
test('many files at once, picked and dropped', async () => {
  const contexto = await ambiente.navegador.newContext({ acceptDownloads: true, locale: 'pt-BR', viewport: { width: 1100, height: 760 } });
  const pagina = await contexto.newPage();
  await pagina.goto(ambiente.origem + '/');
  await pagina.getByRole('status').filter({ hasText: 'Pronto' }).waitFor();
  const arquivos = [
    { name: 'cliente-a.txt', mimeType: 'text/plain', buffer: fixture('cat9807') },
    { name: 'cliente-b.txt', mimeType: 'text/plain', buffer: danificado() },
    { name: 'notas.txt', mimeType: 'text/plain', buffer: Buffer.from('lista de compras\r\n') },
  ];
  const linhas = async () => pagina.$$eval('#arquivos tbody tr',
    trs => trs.map(tr => [...tr.cells].slice(0, 6).map(td => td.textContent).join(' | ')));
  const esperadas = [
    'cliente-a.txt | 11222333000181 | 10/10/2007 a 17/10/2007 | CAT 98/07 | conforme | 0',
    'cliente-b.txt | 11222333000181 | 10/10/2007 a 17/10/2007 | CAT 98/07 | com achados | 3',
    /^notas\.txt \| — \| — \| — \| não é um arquivo da Nota Fiscal Paulista \| \d+$/,
  ];
  const confere = async () => {
    await pagina.getByRole('status').filter({ hasText: '3 arquivos conferidos' }).waitFor();
    const obtidas = await linhas();
    assert.equal(obtidas.length, 3);
    assert.equal(obtidas[0], esperadas[0]);
    assert.equal(obtidas[1], esperadas[1]);
    assert.match(obtidas[2], esperadas[2]);
  };
  await pagina.getByLabel('Arquivos a conferir').setInputFiles(arquivos);
  await confere();
  await pagina.getByRole('button', { name: 'Ver achados de cliente-b.txt' }).click();
  await pagina.locator('#veredito').filter({ hasText: 'cliente-b.txt: 3 achados' }).waitFor();

  // The same three dropped on the area.
  await pagina.evaluate(() => { document.querySelector('#arquivos tbody').replaceChildren(); });
  const transferencia = await pagina.evaluateHandle(lista => {
    const dt = new DataTransfer();
    for (const a of lista) dt.items.add(new File([new Uint8Array(a.bytes)], a.name, { type: 'text/plain' }));
    return dt;
  }, arquivos.map(a => ({ name: a.name, bytes: [...a.buffer] })));
  await pagina.locator('#soltar').dispatchEvent('drop', { dataTransfer: transferencia });
  await confere();

  const [csv] = await Promise.all([pagina.waitForEvent('download'),
    pagina.getByRole('button', { name: 'Salvar o resumo (CSV)' }).click()]);
  assert.equal(csv.suggestedFilename(), 'resumo-conferencia.csv');
  const texto = readFileSync(await csv.path(), 'utf8');
  assert.ok(texto.includes('cliente-b.txt;11222333000181;10/10/2007;17/10/2007;CAT 98/07;5;3;com achados\r\n'), texto);
  // The columns, words and line ends of `tavro conferir --csv`, byte for byte.
  assert.equal(texto, tavroConferirCsv(arquivos));
  await contexto.close();
});
