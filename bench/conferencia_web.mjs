// The checker's page against `tavro conferir` on a CAT 102/07 file of
// 100,000 lines (a benchmark, never a test): medians of 3. The page's times
// are the worker's own (the library's call) and the page's whole round, as
// it shows it, from the file picked to the table drawn (the test driver's
// handing of the file to the browser is not in either).
//   node bench/conferencia_web.mjs    (after scripts/web.sh and the default build; run by bench/roda.sh)
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, statSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import path from 'node:path';

import { chromiumDoSistema, LISTAS, RAIZ, servePagina } from '../web/testes/apoio.mjs';

const { chromium } = createRequire(path.join(RAIZ, 'web', 'package.json'))('playwright-core');
const tavro = path.join(RAIZ, 'build', 'bin', 'tavro');
const pasta = mkdtempSync(path.join(tmpdir(), 'tavro-bench-web-'));
const mediana = v => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

// 100,000 lines as `tavro gerar` writes them from the benchmark's records.
const registros = execFileSync('python3', [path.join(RAIZ, 'bench', 'gera_registros.py'), '100000',
  path.join(LISTAS, 'ncm.res')], { maxBuffer: 1 << 30 });
execFileSync(tavro, ['gerar', '-', '--saida', path.join(pasta, 's'), '--quiet'], { input: registros });
const arquivo = path.join(pasta, 's', 'VIZorudude.txt');
const bytes = readFileSync(arquivo);
const linhas = bytes.toString('latin1').split('\r\n').length - 1;

const nativo = [];
for (let i = 0; i < 3; i++) {
  const inicio = process.hrtime.bigint();
  spawnSync(tavro, ['conferir', arquivo, '--listas', LISTAS], { stdio: 'ignore' });
  nativo.push(Number(process.hrtime.bigint() - inicio) / 1e6);
}

const servidor = await servePagina();
const navegador = await chromiumDoSistema(chromium);
const pagina = await navegador.newPage();
await pagina.goto(servidor.origem + '/');
await pagina.getByRole('status').filter({ hasText: 'Pronto' }).waitFor();
const chamada = [], volta = [];
for (let i = 0; i < 3; i++) {
  await pagina.getByLabel('Arquivo a conferir').setInputFiles({ name: `grande${i}.txt`, mimeType: 'text/plain', buffer: bytes });
  await pagina.locator('#veredito').filter({ hasText: `grande${i}.txt` }).waitFor({ timeout: 120000 });
  const estado = await pagina.getByRole('status').innerText();
  volta.push(Number(estado.match(/Conferido em ([\d.]+) ms/)[1].replace(/\./g, '')));
  chamada.push(Number(await pagina.locator('#resultado').getAttribute('data-milissegundos')));
}
await navegador.close();
servidor.fecha();

const ms = v => `${Math.round(mediana(v)).toLocaleString('en')} ms`;
console.log(`CAT 102/07, ${linhas.toLocaleString('en')} lines, ${(statSync(arquivo).size / 1e6).toFixed(1)} MB`);
console.log(`  tavro conferir (native, whole process): ${ms(nativo)}`);
console.log(`  page, the library's call in the worker: ${ms(chamada)}`);
console.log(`  page, file picked to table drawn:       ${ms(volta)}`);
