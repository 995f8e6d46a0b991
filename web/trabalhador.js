// The checker's worker: the library (tavrolib.js and tavrolib.wasm, built
// from the same sources as the native one) over an in-memory file system.
// It loads the module and the two code lists once, then for each file the
// page sends writes it into that memory, runs ConfereArquivo_NF_Paulista and
// sends back the number of findings, the report's bytes (Windows-1252, one
// finding a line, as the native library writes it) and the library's
// messages. Nothing leaves the machine: the file is read by the page and
// handed over here.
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
  const { nome, bytes } = evento.data;
  let modulo;
  try {
    modulo = await pronto;
  } catch (erro) {
    postMessage({ tipo: 'falha', mensagem: String(erro && erro.message || erro) });
    return;
  }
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
  postMessage({ tipo: 'resultado', nome, achados, relatorio: saida, mensagens, milissegundos }, [saida.buffer]);
};
