// What the page's tests share: the project's folders, the damaged sample,
// the native library's report for a file, and the module loaded in node.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before } from 'node:test';
import { fileURLToPath } from 'node:url';

export const RAIZ = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
export const PAGINA = path.join(RAIZ, 'build-web', 'pagina');
export const FIXTURES = path.join(RAIZ, 'tests', 'fixtures');
export const LISTAS = path.join(RAIZ, 'data');

export function fixture(leiaute) {
  return readFileSync(path.join(FIXTURES, leiaute, 'VIZorudude.txt'));
}

// The CAT 98/07 sample with a CEP of another state (Rio de Janeiro's), a
// lone LF after the item and a trailer one cent off.
export function danificado() {
  let t = fixture('cat9807').toString('latin1');
  t = t.replace('|01310100|', '|20040002|').replace('1,00\r\n22|', '1,00\n22|')
    .replace('90|00001|00001|00001|15,00', '90|00001|00001|00001|15,01');
  return Buffer.from(t, 'latin1');
}

// The report the native library (build/lib/libtavrolib.so) writes for `bytes`.
export function relatorioNativo(bytes) {
  const pasta = mkdtempSync(path.join(tmpdir(), 'tavro-web-'));
  const arquivo = path.join(pasta, 'VIZorudude.txt'), relatorio = path.join(pasta, 'relatorio.txt');
  writeFileSync(arquivo, bytes);
  execFileSync('/usr/bin/python3', ['-c', `
import ctypes, sys
lib = ctypes.CDLL(sys.argv[1])
lib.ConfereArquivo_NF_Paulista(*(a.encode() for a in sys.argv[2:5]))
`, path.join(RAIZ, 'build', 'lib', 'libtavrolib.so'), arquivo, LISTAS, relatorio]);
  return readFileSync(relatorio);
}

// The module as the worker uses it, in node: its memory file system holds
// the lists; confere(bytes) gives { achados, relatorio, mensagens }.
export async function modulo() {
  const require = createRequire(import.meta.url);
  const criaTavrolib = require(path.join(PAGINA, 'tavrolib.js'));
  const mensagens = [];
  const m = await criaTavrolib({
    wasmBinary: readFileSync(path.join(PAGINA, 'tavrolib.wasm')),  // node 20 cannot fetch a file URL
    printErr: t => mensagens.push(t),
  });
  const decodifica = new TextDecoder('windows-1252');
  m._DefineTratadorMensagem(m.addFunction(p => {
    let fim = p;
    while (m.HEAPU8[fim] !== 0) fim++;
    mensagens.push(decodifica.decode(m.HEAPU8.slice(p, fim)));
  }, 'vi'));
  m.FS.mkdir('/listas');
  for (const n of ['cfop.res', 'ncm.res']) m.FS.writeFile('/listas/' + n, readFileSync(path.join(LISTAS, n)));
  const texto = s => {
    const b = Buffer.from(s + '\0', 'utf8');
    const p = m._malloc(b.length);
    m.HEAPU8.set(b, p);
    return p;
  };
  return {
    confere(bytes, nome = '/arquivo.txt') {
      mensagens.length = 0;
      if (bytes) m.FS.writeFile(nome, bytes);
      const args = [nome, '/listas', '/relatorio.txt'].map(texto);
      const achados = m._ConfereArquivo_NF_Paulista(...args);
      args.forEach(p => m._free(p));
      let relatorio = null;
      try { relatorio = Buffer.from(m.FS.readFile('/relatorio.txt')); m.FS.unlink('/relatorio.txt'); } catch (e) { /* none */ }
      return { achados, relatorio, mensagens: [...mensagens] };
    },
  };
}

const TIPOS = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.res': 'application/octet-stream', '.txt': 'text/plain',
  '.json': 'application/json', '.webmanifest': 'application/manifest+json', '.svg': 'image/svg+xml' };

// The page's folder (or `pasta`, a copy of it) served on 127.0.0.1 (a free
// port), as any static server would: { origem, fecha }.
export async function servePagina(pasta = PAGINA) {
  const servidor = createServer((pedido, resposta) => {
    const nome = path.normalize(decodeURIComponent(new URL(pedido.url, 'http://x').pathname)).replace(/^\/+/, '');
    const arquivo = path.join(pasta, nome === '' ? 'index.html' : nome);
    try {
      const corpo = readFileSync(arquivo);
      resposta.writeHead(200, { 'Content-Type': TIPOS[path.extname(arquivo)] || 'application/octet-stream' });
      resposta.end(corpo);
    } catch (e) {
      resposta.writeHead(404);
      resposta.end();
    }
  });
  await new Promise(pronto => servidor.listen(0, '127.0.0.1', pronto));
  return { origem: `http://127.0.0.1:${servidor.address().port}`, fecha: () => servidor.close() };
}

// For a test file's whole run: the page served and Debian's Chromium,
// in `ambiente.origem` and `ambiente.navegador`, closed after the tests.
export function paginaEChromium(chromium) {
  const ambiente = {};
  before(async () => {
    ambiente.servidor = await servePagina();
    ambiente.origem = ambiente.servidor.origem;
    ambiente.navegador = await chromiumDoSistema(chromium);
  });
  after(async () => {
    await ambiente.navegador?.close();
    ambiente.servidor?.fecha();
  });
  return ambiente;
}

// Debian's Chromium, headless (as root it needs --no-sandbox).
export function chromiumDoSistema(chromium) {
  return chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });
}

// ---- the typing screen ----

export const CAPTURAS = process.env.TAVRO_CAPTURAS || path.join(RAIZ, 'build-web');

// A new tab of `contexto` on the typing screen, once it is ready.
export async function abreDigitar(ambiente, contexto) {
  const pagina = await contexto.newPage();
  await pagina.goto(ambiente.origem + '/#digitar');
  await pagina.locator('#estado-digitar').filter({ hasText: 'Pronto.' }).waitFor();
  return pagina;
}

// Types into the field of that label within `onde`, then leaves it.
export async function digita(onde, rotulo, valor) {
  const campo = onde.getByLabel(rotulo, { exact: true });
  await campo.fill(valor);
  await campo.blur();
}

// The bytes the button downloads (`toque`: tapped, as on a phone).
export async function baixa(pagina, botao, toque = false) {
  const alvo = pagina.getByRole('button', { name: botao });
  const [baixado] = await Promise.all([pagina.waitForEvent('download'), toque ? alvo.tap() : alvo.click()]);
  return readFileSync(await baixado.path());
}

// What `tavro conferir --csv` (the default build's) writes for these files,
// each named as given and checked from a folder of their own.
export function tavroConferirCsv(arquivos) {
  const pasta = mkdtempSync(path.join(tmpdir(), 'tavro-conferir-'));
  for (const a of arquivos) writeFileSync(path.join(pasta, a.name), a.buffer);
  try {
    return execFileSync(path.join(RAIZ, 'build', 'bin', 'tavro'), ['conferir', ...arquivos.map(a => a.name),
      '--listas', LISTAS, '--csv'], { cwd: pasta }).toString('utf8');
  } catch (e) {
    return e.stdout.toString('utf8');  // status 1: some file has findings
  }
}

// `tavro gerar` (the default build's) on `entrada` written to a file of its
// own, with the options before it: the file it writes and what it says. A
// status of 1 (some record or invoice refused) throws unless `recusas` allows it.
function gera(entrada, nome, opcoes = [], recusas = false) {
  const pasta = mkdtempSync(path.join(tmpdir(), 'tavro-gerar-'));
  writeFileSync(path.join(pasta, nome), entrada);
  let dito;
  try {
    dito = execFileSync(path.join(RAIZ, 'build', 'bin', 'tavro'), ['gerar', ...opcoes, path.join(pasta, nome),
      '--saida', path.join(pasta, 's'), '--listas', LISTAS], { encoding: 'utf8' });
  } catch (e) {
    if (e.status !== 1 || !recusas) throw e;
    dito = e.stdout;
  }
  return { arquivo: readFileSync(path.join(pasta, 's', 'VIZorudude.txt')), dito };
}

// What `tavro gerar` writes from a records file.
export function tavroGerar(registros) {
  return gera(registros, 'registros.txt').arquivo;
}

// What `tavro gerar --planilha` writes from a spreadsheet, and what it says.
export function tavroGerarPlanilha(csv) {
  return gera(csv, 'vendas.csv', ['--planilha'], true);
}

// The template `tavro modelo-planilha` writes.
export function tavroModeloPlanilha() {
  return execFileSync(path.join(RAIZ, 'build', 'bin', 'tavro'), ['modelo-planilha']);
}

// The serious and critical violations axe-core (from npm) finds on the page
// as it stands, one line each.
export async function violacoesGraves(pagina) {
  await pagina.addScriptTag({ path: createRequire(import.meta.url).resolve('axe-core/axe.min.js') });
  return pagina.evaluate(async () => {
    const r = await window.axe.run(document);
    return r.violations.filter(v => v.impact === 'serious' || v.impact === 'critical')
      .map(v => `${v.id} (${v.impact}): ${v.nodes.slice(0, 3).map(n => n.target.join(' ')).join(', ')}`);
  });
}
