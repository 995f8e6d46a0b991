// The page's worker: the library (tavrolib.js and tavrolib.wasm, built from
// the same sources as the native one) over an in-memory file system. It
// loads the module and the two code lists once, then:
//   conferir  writes the file the page sends into that memory, runs
//             ConfereArquivo_NF_Paulista and sends back the number of
//             findings, the report's bytes (Windows-1252, one finding a line,
//             as the native library writes it) and the library's messages;
//   verificar runs a period's header and one invoice through the record
//             exports in a scratch run, for the messages as the shop types;
//   gerar     runs the whole period (header, invoices, trailer) as
//             `tavro gerar` would, then checks the file when every record
//             was accepted.
// Nothing leaves the machine: what the page hands over stays here.
'use strict';

importScripts('tavrolib.js');

const decodifica1252 = new TextDecoder('windows-1252');
let mensagens = [];

// A zero-terminated text in the module's memory; freed by the caller.
function texto(modulo, s) {
  const bytes = new TextEncoder().encode(s);
  const p = modulo._malloc(bytes.length + 1);
  modulo.HEAPU8.set(bytes, p);
  modulo.HEAPU8[p + bytes.length] = 0;
  return p;
}

async function carrega() {
  const modulo = await criaTavrolib({ printErr: t => mensagens.push(t) });
  // The library's messages arrive as Windows-1252 through its handler.
  const tratador = modulo.addFunction(p => {
    let fim = p;
    while (modulo.HEAPU8[fim] !== 0) fim++;
    mensagens.push(decodifica1252.decode(modulo.HEAPU8.slice(p, fim)));
  }, 'vi');
  modulo._DefineTratadorMensagem(tratador);
  modulo.FS.mkdir('/listas');
  for (const nome of ['cfop.res', 'ncm.res']) {
    const resposta = await fetch('listas/' + nome);
    if (!resposta.ok) throw new Error('lista ' + nome + ': ' + resposta.status);
    modulo.FS.writeFile('/listas/' + nome, new Uint8Array(await resposta.arrayBuffer()));
  }
  return modulo;
}

const pronto = carrega();
pronto.then(() => postMessage({ tipo: 'pronto' }),
            erro => postMessage({ tipo: 'falha', mensagem: String(erro && erro.message || erro) }));

onmessage = async evento => {
  let modulo;
  try {
    modulo = await pronto;
  } catch (erro) {
    postMessage({ tipo: 'falha', mensagem: String(erro && erro.message || erro) });
    return;
  }
  const pedido = evento.data;
  if (pedido.tipo === 'verificar' || pedido.tipo === 'gerar') {
    postMessage(Object.assign({ tipo: pedido.tipo, id: pedido.id }, executa(modulo, pedido)));
    return;
  }
  confere(modulo, pedido);
};

// Windows-1252 bytes of a text, zero-terminated; a character the code page
// lacks is refused (thrown with it), never replaced.
const DE_80_A_9F = [0x20AC, 0x81, 0x201A, 0x192, 0x201E, 0x2026, 0x2020, 0x2021, 0x2C6, 0x2030, 0x160, 0x2039,
  0x152, 0x8D, 0x17D, 0x8F, 0x90, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x2DC, 0x2122, 0x161,
  0x203A, 0x153, 0x9D, 0x17E, 0x178];
class SemEquivalente extends Error {}
function para1252(s) {
  const r = new Uint8Array(s.length + 1);
  for (let i = 0; i < s.length; i++) {
    const c = s.charCodeAt(i);
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) { r[i] = c; continue; }
    const b = DE_80_A_9F.indexOf(c);
    if (b < 0) throw new SemEquivalente(s[i]);
    r[i] = 0x80 + b;
  }
  return r;
}

// The Windows-1252 text that starts at `p` in the module's memory.
function textoEm(modulo, p) {
  if (!p) return '';
  let fim = p;
  while (modulo.HEAPU8[fim] !== 0) fim++;
  return decodifica1252.decode(modulo.HEAPU8.subarray(p, fim));
}

// Sends one CAT 98/07 record of type `tipo` with its fields to the run;
// { aceito, erros, observacoes, mensagens } from the record's outcome, each
// message with its code, the field it concerns (0: the record as a whole),
// the field's label and its text; or { caractere } for a text the code
// page lacks.
function registro(modulo, execucao, desfecho, tipo, campos) {
  const ponteiros = [];
  try {
    for (const c of campos) {
      const b = para1252(c == null ? '' : String(c));
      const p = modulo._malloc(b.length);
      modulo.HEAPU8.set(b, p);
      ponteiros.push(p);
    }
  } catch (e) {
    ponteiros.forEach(p => modulo._free(p));
    if (e instanceof SemEquivalente) return { aceito: false, erros: [], observacoes: [], mensagens: [], caractere: e.message };
    throw e;
  }
  const lista = modulo._malloc(4 * Math.max(ponteiros.length, 1));
  ponteiros.forEach((p, i) => { modulo.HEAPU32[(lista >> 2) + i] = p; });
  const aceito = modulo._TavroEnviaRegistro(execucao, 98, tipo, lista, ponteiros.length, desfecho) === 0;
  modulo._free(lista);
  ponteiros.forEach(p => modulo._free(p));
  const r = { aceito, erros: [], observacoes: [], mensagens: [] };
  const m = modulo._malloc(20);  // TavroMensagem: three int32, two pointers
  for (let i = 0; i < modulo._TavroDesfechoQuantidade(desfecho); i++) {
    modulo._TavroDesfechoMensagem(desfecho, i, m);
    const h = m >> 2;
    const mensagem = { codigo: modulo.HEAP32[h], campo: modulo.HEAP32[h + 1], observacao: modulo.HEAP32[h + 2] !== 0,
      rotulo: textoEm(modulo, modulo.HEAPU32[h + 3]), texto: textoEm(modulo, modulo.HEAPU32[h + 4]) };
    r.mensagens.push(mensagem);
    (mensagem.observacao ? r.observacoes : r.erros).push(mensagem.texto);
  }
  modulo._free(m);
  return r;
}

function esvazia(modulo, pasta) {
  try { modulo.FS.mkdir(pasta); } catch (e) { /* there */ }
  for (const n of modulo.FS.readdir(pasta)) if (n !== '.' && n !== '..') modulo.FS.unlink(pasta + '/' + n);
}

// A run of the period: record 10 from the header, then each invoice's
// record 20, its items (21) and its instalments (22), then record 90
// (`verificar`: one invoice, no trailer). The result of every call, and for
// `gerar` the file and, when every record was accepted, the checker's verdict.
function executa(modulo, pedido) {
  const pasta = pedido.tipo === 'gerar' ? '/saida' : '/rascunho';
  esvazia(modulo, pasta);
  mensagens = [];
  const caminho = texto(modulo, pasta), listas = texto(modulo, '/listas');
  const saida = modulo._malloc(4), falha = modulo._malloc(1024);
  const iniciou = modulo._TavroAbreExecucao(caminho, listas, saida, falha, 1024) === 0;
  const execucao = modulo.HEAPU32[saida >> 2], porque = textoEm(modulo, falha);
  [caminho, listas, saida, falha].forEach(p => modulo._free(p));
  if (!iniciou) return { falha: porque || 'A execu\u00e7\u00e3o n\u00e3o p\u00f4de come\u00e7ar.' };
  const desfecho = modulo._TavroCriaDesfecho();
  const envia = (tipo, campos) => registro(modulo, execucao, desfecho, tipo, campos);
  const c = pedido.cabecalho;
  const cabecalho = envia(10, ['1,00', c.cnpj, c.inicio, c.fim]);
  const notas = pedido.notas.map(nota => ({
    nota: envia(20, nota.campos),
    itens: nota.itens.map(item => envia(21, item)),
    parcelas: nota.parcelas.map(parcela => envia(22, parcela)),
  }));
  const trailer = pedido.tipo === 'gerar' ? envia(90, []) : null;
  modulo._TavroLiberaDesfecho(desfecho);
  modulo._TavroFechaExecucao(execucao);
  const r = { cabecalho, notas, trailer, mensagens: [...mensagens] };
  if (pedido.tipo === 'gerar') {
    r.arquivo = modulo.FS.readFile(pasta + '/VIZorudude.txt');
    const todos = [cabecalho, trailer, ...notas.flatMap(n => [n.nota, ...n.itens, ...n.parcelas])];
    if (todos.every(x => x.aceito)) {
      const args = [pasta + '/VIZorudude.txt', '/listas', pasta + '/relatorio.txt'].map(t => texto(modulo, t));
      r.achados = modulo._ConfereArquivo_NF_Paulista(...args);
      args.forEach(p => modulo._free(p));
    }
  }
  return r;
}

function confere(modulo, { id, nome, bytes }) {
  mensagens = [];
  const arquivo = '/conferir/arquivo.txt', relatorio = '/conferir/relatorio.txt';
  try { modulo.FS.mkdir('/conferir'); } catch (e) { /* made by an earlier file */ }
  modulo.FS.writeFile(arquivo, new Uint8Array(bytes));
  const ponteiros = [texto(modulo, arquivo), texto(modulo, '/listas'), texto(modulo, relatorio)];
  const inicio = performance.now();
  const achados = modulo._ConfereArquivo_NF_Paulista(...ponteiros);
  const milissegundos = performance.now() - inicio;
  ponteiros.forEach(p => modulo._free(p));
  let saida = new Uint8Array(0);
  try { saida = modulo.FS.readFile(relatorio); } catch (e) { /* no report: the check failed */ }
  for (const f of [arquivo, relatorio]) {
    try { modulo.FS.unlink(f); } catch (e) { /* not there */ }
  }
  postMessage({ tipo: 'resultado', id, nome, achados, relatorio: saida, mensagens, milissegundos }, [saida.buffer]);
};
