// The page's worker: the library through the npm package's own API
// (tavrolib-api.js, over tavrolib.js and tavrolib.wasm, built from the same
// sources as the native one), in memory. It loads the module and the two
// code lists once, then:
//   conferir  checks the file the page sends and sends back the number of
//             findings, the report's bytes (Windows-1252, one finding a line,
//             as the native library writes it) and the library's messages;
//   verificar runs a period's header and one invoice through a run of its
//             own, for each record's outcome as the shop types;
//   gerar     runs the whole period (header, invoices, trailer) as
//             `tavro gerar` would, then checks the file when every record
//             was accepted;
//   tamanho   runs the whole period and tells the size its file would have
//             with every record written (and the bytes actually written);
//   planilha  reads a spreadsheet of invoices (CSV bytes) as the library
//             reads it for `tavro gerar --planilha`: the invoices read whole,
//             and each problem at its line and column;
//   modelo    the spreadsheet's template, as `tavro modelo-planilha` writes it.
// Nothing leaves the machine: what the page hands over stays here.
'use strict';

// The package's files are CommonJS: each is read with a `module` of its own,
// and the API's `require` is given the files it asks for.
const Tavrolib = (() => {
  const carregados = {};
  const le = arquivo => {
    self.module = { exports: {} };
    self.exports = self.module.exports;
    importScripts(arquivo);
    return self.module.exports;
  };
  carregados['./registros.cjs'] = le('registros.js');
  carregados['./windows1252.cjs'] = le('windows1252.js');
  carregados['./estruturas.cjs'] = le('estruturas.js');
  carregados['./tavrolib.js'] = le('tavrolib.js');
  self.require = nome => carregados[nome];
  const api = le('tavrolib-api.js');
  delete self.module;
  delete self.exports;
  return api;
})();

async function inicia() {
  const tavro = await Tavrolib.carrega({ wasm: 'tavrolib.wasm' });
  const listas = {};
  for (const nome of ['cfop', 'ncm']) {
    const resposta = await fetch('listas/' + nome + '.res');
    if (!resposta.ok) throw new Error('lista ' + nome + '.res: ' + resposta.status);
    listas[nome] = new Uint8Array(await resposta.arrayBuffer());
  }
  return { tavro, listas };
}

const pronto = inicia();
pronto.then(() => postMessage({ tipo: 'pronto' }),
            erro => postMessage({ tipo: 'falha', mensagem: String(erro && erro.message || erro) }));

onmessage = async evento => {
  let biblioteca;
  try {
    biblioteca = await pronto;
  } catch (erro) {
    postMessage({ tipo: 'falha', mensagem: String(erro && erro.message || erro) });
    return;
  }
  const pedido = evento.data;
  if (pedido.tipo === 'verificar' || pedido.tipo === 'gerar' || pedido.tipo === 'tamanho') {
    postMessage(Object.assign({ tipo: pedido.tipo, id: pedido.id }, executa(biblioteca, pedido)));
    return;
  }
  if (pedido.tipo === 'planilha') {
    // Whatever happens, an answer: the page waits for one.
    try {
      postMessage({ tipo: 'planilha', id: pedido.id, lida: biblioteca.tavro.lePlanilha(new Uint8Array(pedido.bytes)) });
    } catch (e) {
      postMessage({ tipo: 'planilha', id: pedido.id, falha: String(e && e.message || e) });
    }
    return;
  }
  if (pedido.tipo === 'modelo') {
    const bytes = biblioteca.tavro.modeloPlanilha();
    postMessage({ tipo: 'modelo', id: pedido.id, bytes }, [bytes.buffer]);
    return;
  }
  if (pedido.tipo === 'relatorio') {
    // The report of findings the page holds, as the checker writes it.
    const bytes = Tavrolib.relatorio(pedido.lista);
    postMessage({ tipo: 'relatorio', id: pedido.id, bytes }, [bytes.buffer]);
    return;
  }
  confere(biblioteca, pedido);
};

// One record's outcome: { aceito, erros, observacoes, mensagens }, each
// message with the field it concerns. A character the file cannot hold is
// a message of its field ({ caracteres }, each whole); the record is then sent without
// it, for the other fields' messages, and counts as rejected.
function registro(nf, exportacao, campos) {
  const semCaber = [];
  let r;
  for (;;) {
    try {
      r = nf.registro(exportacao, campos);
      break;
    } catch (e) {
      if (!(e instanceof RangeError && e.caractere && e.campo)) throw e;
      const ja = semCaber.find(m => m.campo === e.campo);
      if (ja) ja.caracteres.push(e.caractere);
      else semCaber.push({ codigo: 0, campo: e.campo, observacao: false, rotulo: '', texto: '', caracteres: [e.caractere] });
      campos = campos.slice();
      campos[e.campo - 1] = campos[e.campo - 1].split(e.caractere).join('');
    }
  }
  const mensagens = semCaber.concat(r.mensagens);
  return { aceito: r.aceito && semCaber.length === 0, mensagens, bytes: r.bytes,
    erros: mensagens.filter(m => !m.observacao).map(m => m.texto || m.caracteres.join(' ')),
    observacoes: mensagens.filter(m => m.observacao).map(m => m.texto) };
}

// A run of the period: record 10 from the header, then each invoice's
// record 20, its items (21) and its instalments (22), then record 90
// (`verificar`: one invoice, no trailer). The result of every call, and for
// `gerar` the file and, when every record was accepted, the checker's verdict.
function executa({ tavro, listas }, pedido) {
  tavro.mensagens();
  let nf;
  try {
    nf = tavro.abreExecucao(null, listas);
  } catch (e) {
    return { falha: e.message || 'A execu\u00e7\u00e3o n\u00e3o p\u00f4de come\u00e7ar.' };
  }
  const c = pedido.cabecalho;
  const cabecalho = registro(nf, 'Registro10_CAT10207', ['1,00', c.cnpj, c.inicio, c.fim]);
  const notas = pedido.notas.map(nota => ({
    nota: registro(nf, 'Registro20_CAT9807', nota.campos),
    itens: nota.itens.map(item => registro(nf, 'Registro21_CAT9807', item)),
    parcelas: nota.parcelas.map(parcela => registro(nf, 'Registro22_CAT9807', parcela)),
  }));
  const trailer = pedido.tipo !== 'verificar' ? registro(nf, 'Registro90_CAT9807', []) : null;
  const arquivos = nf.fecha();
  // The file's size if every record were written: its mark and each
  // record's line, as the library measures it, accepted or not.
  const todos = [cabecalho, trailer, ...notas.flatMap(n => [n.nota, ...n.itens, ...n.parcelas])].filter(Boolean);
  const tamanho = 3 + todos.reduce((s, x) => s + (x.bytes || 0), 0);
  if (pedido.tipo === 'tamanho') return { tamanho, gravados: arquivos.arquivo ? arquivos.arquivo.length : 0 };
  const r = { cabecalho, notas, trailer, tamanho, mensagens: tavro.mensagens() };
  if (pedido.tipo === 'gerar') {
    r.arquivo = arquivos.arquivo || new Uint8Array(0);
    if (todos.every(x => x.aceito)) r.achados = tavro.confere(r.arquivo, listas).length;
  }
  return r;
}

function confere({ tavro, listas }, { id, nome, bytes }) {
  tavro.mensagens();
  const inicio = performance.now();
  // The findings as data and the file's summary as the library tells it
  // (who and when, its layout and lines, whether it is a file of the
  // programme at all); the report is made when the user saves it.
  let achados = -1, lista = [], resumo = { reconhecido: false, leiaute: '', linhas: 0, cnpj: '', inicio: '', fim: '' };
  const mensagens = [];
  try {
    ({ achados: lista, resumo } = tavro.conferencia(new Uint8Array(bytes), listas));
    achados = lista.length;
  } catch (e) {
    mensagens.push(e.message);
  }
  const milissegundos = performance.now() - inicio;
  postMessage(Object.assign({ tipo: 'resultado', id, nome, achados, lista, mensagens, milissegundos }, resumo));
}
