// Tavrolib for JavaScript: the library built as WebAssembly, with its
// validators and filters as functions, runs of their own whose records
// answer with their outcome as data, and the checker's findings as data.
// In node a run writes into a real folder; in a browser into memory, and
// its three files are read back as bytes.
// In a worker loaded with importScripts (the project's page), `require`
// is the page's own and the whole file stays inside its function.
(function () {
'use strict';

// The kinds of a message (TavroDesfechoTipo), by their value.
const TIPOS_DE_MENSAGEM = ['erro', 'observacao', 'nao_preenchido', 'escrita'];

const REGISTROS = require('./registros.cjs');
const DE_80_A_9F = require('./windows1252.cjs');  // the library's own table
const ESTRUTURAS = require('./estruturas.cjs');    // the header's structures, as this build lays them out
const criaModulo = require('./tavrolib.js');

const NO_NODE = typeof process !== 'undefined' && process.versions != null && process.versions.node != null;
const RAIZ_DO_SISTEMA = '/sistema';  // where node's own file system is mounted in the module's

// Windows-1252, in and out: every text the library reads and writes.
function para1252(texto, onde) {
  const r = new Uint8Array(texto.length + 1);
  for (let i = 0; i < texto.length; i++) {
    const c = texto.charCodeAt(i);
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) { r[i] = c; continue; }
    const b = DE_80_A_9F.indexOf(c);
    if (b < 0) {
      const ponto = texto.codePointAt(i);
      const erro = new RangeError(`${onde}: character not in Windows-1252: ${String.fromCodePoint(ponto)} ` +
        `(U+${ponto.toString(16).toUpperCase().padStart(4, '0')})`);
      erro.caractere = String.fromCodePoint(ponto);  // whole, an emoji's two halves together
      throw erro;
    }
    r[i] = 0x80 + b;
  }
  return r;
}

// The layouts by the header's numbers.
const LEIAUTES = { 98: 'CAT 98/07', 102: 'CAT 102/07' };

// A structure the library filled at `p`: its int32 fields as numbers, its
// texts as strings (Windows-1252).
function le(m, p, nome) {
  const r = {};
  for (const [campo, tipo, deslocamento] of ESTRUTURAS[nome].campos) {
    const h = (p + deslocamento) >> 2;
    r[campo] = tipo === 'int32' ? m.HEAP32[h] : textoEm(m, m.HEAPU32[h]);
  }
  return r;
}

function de1252(bytes) {
  let r = '';
  for (const b of bytes) r += String.fromCharCode(b >= 0x80 && b < 0xA0 ? DE_80_A_9F[b - 0x80] : b);
  return r;
}

// An amount as the library reads it: a string as it is (with the decimal
// comma); an integer number or a BigInt as cents, written with the field's
// decimals ("15,00" for 1500). A number with decimals is refused: a binary
// fraction cannot hold cents.
function valor(v, decimais, onde) {
  if (typeof v === 'number') {
    if (!Number.isSafeInteger(v)) {
      throw new TypeError(`${onde}: an amount is a string ("15,00") or an integer of cents (1500), not ${v}`);
    }
    v = BigInt(v);
  }
  if (typeof v !== 'bigint') return v;
  const negativo = v < 0n;
  const centavos = (negativo ? -v : v).toString().padStart(3, '0');
  const inteiros = centavos.slice(0, -2), fracao = centavos.slice(-2).padEnd(decimais, '0');
  return (negativo ? '-' : '') + inteiros + ',' + fracao;
}

// Loads the module: in node from the .wasm beside this file, in a browser
// or a bundle from `opcoes.wasm` (a URL, or the bytes) or beside the page.
async function carrega(opcoes = {}) {
  const config = {};
  if (opcoes.wasmBinary || (opcoes.wasm instanceof Uint8Array || opcoes.wasm instanceof ArrayBuffer)) {
    config.wasmBinary = opcoes.wasmBinary || opcoes.wasm;
  } else if (NO_NODE && !opcoes.wasm) {
    config.wasmBinary = require('fs').readFileSync(require('path').join(__dirname, 'tavrolib.wasm'));
  } else if (opcoes.wasm) {
    config.locateFile = () => String(opcoes.wasm);
  }
  const mensagens = [];
  const modulo = await criaModulo(config);
  if (NO_NODE) {
    modulo.FS.mkdir(RAIZ_DO_SISTEMA);
    modulo.FS.mount(modulo.FS.filesystems.NODEFS, { root: '/' }, RAIZ_DO_SISTEMA);
  }
  const tratador = modulo.addFunction(p => mensagens.push(textoEm(modulo, p)), 'vi');
  modulo._DefineTratadorMensagem(tratador);
  return new Tavrolib(modulo, mensagens);
}

function textoEm(modulo, p) {
  if (!p) return '';
  let fim = p;
  while (modulo.HEAPU8[fim] !== 0) fim++;
  return de1252(modulo.HEAPU8.subarray(p, fim));
}

// Zero-terminated bytes in the module's memory, freed by `libera`.
function aloca(modulo, bytes, alocados) {
  const p = modulo._malloc(bytes.length);
  modulo.HEAPU8.set(bytes, p);
  alocados.push(p);
  return p;
}
function libera(modulo, alocados) {
  for (const p of alocados) modulo._free(p);
  alocados.length = 0;
}

// A path as the module reaches it: in node, the real one (the system's file
// system is mounted at RAIZ_DO_SISTEMA); in a browser, the module's own.
function caminho(p) {
  if (!NO_NODE) return String(p);
  const path = require('path');
  return RAIZ_DO_SISTEMA + path.resolve(String(p)).split(path.sep).join('/');
}

function utf8(texto) {
  const b = new TextEncoder().encode(String(texto));
  const r = new Uint8Array(b.length + 1);
  r.set(b);
  return r;
}

const VALIDADORES = ['IsVIZorududeDate', 'vCPF', 'vCNPJ', 'vUF', 'vCEP_UF', 'vLeiaute', 'vCST', 'vInd_tipo_frete',
  'vFunc_Reg', 'vxJust', 'vtpNF', 'vSerie_NFVC', 'vEntrega_Domicilio', 'vRealiza_Venda_Prazo', 'vTipo_Receita'];

class Tavrolib {
  constructor(modulo, mensagens) {
    this._modulo = modulo;
    this._mensagens = mensagens;
    for (const nome of VALIDADORES) {
      this[nome] = (...textos) => {
        const alocados = [];
        try {
          const ps = textos.map((t, i) => aloca(modulo, para1252(t == null ? '' : String(t), `${nome}() argument ${i + 1}`), alocados));
          return modulo['_' + nome](...ps) === 1;
        } finally {
          libera(modulo, alocados);
        }
      };
    }
  }

  // The messages the library showed (failed writes) since the last call of this.
  mensagens() { return this._mensagens.splice(0); }

  removeAlfaInvalid(texto) { return this._filtra('_RemoveAlfaInvalid', texto); }
  removeNumInvalid(texto) { return this._filtra('_RemoveNumInvalid', texto); }

  _filtra(nome, texto) {
    const m = this._modulo, alocados = [];
    try {
      const saida = m._malloc(4);
      alocados.push(saida);
      m.HEAPU32[saida >> 2] = 0;
      m[nome](saida, aloca(m, para1252(texto == null ? '' : String(texto), nome.slice(1) + '()'), alocados));
      const p = m.HEAPU32[saida >> 2];
      const r = textoEm(m, p);
      if (p) m._free(p);
      return r;
    } finally {
      libera(m, alocados);
    }
  }

  // A run of its own, writing into `saida` with the code lists of `listas`.
  // In node both are folders. In a browser the run writes into memory and
  // `listas` is { cfop, ncm } with the two lists' bytes. Throws with the
  // library's message when it refuses (a folder another run holds).
  abreExecucao(saida, listas) {
    return new Execucao(this, saida, listas);
  }

  // The checker's findings on a finished file: its bytes (Uint8Array), or
  // in node its path; with the lists' folder (node), the two lists' bytes
  // ({ cfop, ncm }), or null (codes not looked up). Throws when the file or
  // a list cannot be read.
  conferencia(arquivo, listas = null) {
    const m = this._modulo, alocados = [];
    try {
      let pastaListas = listas;
      if (listas != null && typeof listas === 'object' && !(listas instanceof URL)) {
        pastaListas = '/listas-conferencia';
        try { m.FS.mkdir(pastaListas); } catch (e) { /* there */ }
        m.FS.writeFile(pastaListas + '/cfop.res', listas.cfop);
        m.FS.writeFile(pastaListas + '/ncm.res', listas.ncm);
      } else if (listas != null) {
        pastaListas = caminho(listas);
      }
      const pl = pastaListas == null ? 0 : aloca(m, utf8(pastaListas), alocados);
      let c;
      if (arquivo instanceof Uint8Array) {
        const b = aloca(m, arquivo.length ? arquivo : new Uint8Array(1), alocados);
        c = m._TavroConfereBytes(b, arquivo.length, pl);
      } else {
        c = m._TavroConfereArquivo(aloca(m, utf8(caminho(arquivo)), alocados), pl);
      }
      if (!c) throw new Error(`the file could not be checked: ${arquivo instanceof Uint8Array ? 'bytes' : arquivo}`);
      const achados = [];
      const a = m._malloc(ESTRUTURAS.TavroAchado.tamanho);
      alocados.push(a);
      for (let i = 0; i < m._TavroConferenciaQuantidade(c); i++) {
        m._TavroConferenciaAchado(c, i, a);
        achados.push(Object.assign(le(m, a, 'TavroAchado'), { codigo: m._TavroConferenciaCodigo(c, i) }));
      }
      const r = m._malloc(ESTRUTURAS.TavroResumo.tamanho);
      alocados.push(r);
      m._TavroConferenciaResumo(c, r);
      const s = le(m, r, 'TavroResumo');
      m._TavroLiberaConferencia(c);
      const resumo = { reconhecido: s.reconhecido !== 0, leiaute: LEIAUTES[s.leiaute] || '', linhas: s.linhas,
        cnpj: s.cnpj, inicio: s.inicio, fim: s.fim,
        porNatureza: { arquivo: s.achados_arquivo, leiaute: s.achados_leiaute, campo: s.achados_campo,
          registro: s.achados_registro, trailer: s.achados_trailer } };
      return { achados, resumo };
    } finally {
      libera(m, alocados);
    }
  }

  // A spreadsheet of CAT 98/07 invoices (its CSV bytes) as the library
  // reads it: the invoices read whole (each its first row, its record 20's
  // fields, its items' and instalments' rows and fields, as the records
  // take them), how many were refused, the header's three columns, and
  // every problem at its line and column.
  lePlanilha(bytes) {
    const m = this._modulo, alocados = [];
    try {
      const dados = bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes);
      const p = m._TavroLePlanilha(aloca(m, dados.length ? dados : new Uint8Array(1), alocados), dados.length);
      if (!p) throw new Error('the spreadsheet could not be read');
      try {
        const lida = m._malloc(ESTRUTURAS.TavroPlanilhaLida.tamanho);
        alocados.push(lida);
        m._TavroPlanilhaResumo(p, lida);
        const s = le(m, lida, 'TavroPlanilhaLida');
        const reg = m._malloc(ESTRUTURAS.TavroRegistroLido.tamanho);
        alocados.push(reg);
        const valor = (i, c) => {
          const n = m._TavroPlanilhaValor(p, i, c, 0, 0);
          const d = m._malloc(n + 1);
          try {
            m._TavroPlanilhaValor(p, i, c, d, n + 1);
            return de1252(m.HEAPU8.subarray(d, d + n));
          } finally {
            m._free(d);
          }
        };
        const notas = [];
        for (let i = 0; i < s.registros; i++) {
          m._TavroPlanilhaRegistro(p, i, reg);
          const r = le(m, reg, 'TavroRegistroLido');
          const campos = Array.from({ length: r.campos }, (_, c) => valor(i, c + 1));
          if (r.tipo === 20) notas.push({ linha: r.linha, campos, itens: [], parcelas: [] });
          else notas[r.nota][r.tipo === 21 ? 'itens' : 'parcelas'].push({ linha: r.linha, campos });
        }
        const problemas = [];
        const x = m._malloc(ESTRUTURAS.TavroProblema.tamanho);
        alocados.push(x);
        for (let i = 0; i < s.problemas; i++) {
          m._TavroPlanilhaProblema(p, i, x);
          problemas.push(le(m, x, 'TavroProblema'));
        }
        return { notas, recusadas: s.recusadas, cabecalho: { cnpj: s.cnpj, inicio: s.inicio, fim: s.fim }, problemas };
      } finally {
        m._TavroLiberaPlanilha(p);
      }
    } finally {
      libera(m, alocados);
    }
  }

  // The spreadsheet's template: its row of column names (UTF-8 bytes with
  // the byte-order mark, ";", CR LF), as `tavro modelo-planilha` writes it.
  modeloPlanilha() {
    const m = this._modulo;
    const n = m._TavroModeloPlanilha(0, 0);
    const d = m._malloc(n + 1);
    try {
      m._TavroModeloPlanilha(d, n + 1);
      return m.HEAPU8.slice(d, d + n);
    } finally {
      m._free(d);
    }
  }

  // The checker's findings on a finished file, as conferencia() finds them.
  confere(arquivo, listas = null) {
    return this.conferencia(arquivo, listas).achados;
  }
}

// The checker's report of those findings, as ConfereArquivo_NF_Paulista
// writes it: Windows-1252, a finding a line (line, type, field, label,
// kind, message, tab between them), each ending in CR LF.
function relatorio(achados) {
  const linhas = achados.map(a => [a.linha, a.tipo, a.campo > 0 ? a.campo : '', a.rotulo, a.natureza, a.mensagem]
    .join('\t') + '\r\n');
  const t = linhas.join('');
  const r = new Uint8Array(t.length);
  for (let i = 0; i < t.length; i++) {
    const c = t.charCodeAt(i);
    r[i] = c < 0x100 && !(c >= 0x80 && c < 0xA0) ? c : 0x80 + DE_80_A_9F.indexOf(c);
  }
  return r;
}

let memorias = 0;  // folders of runs held in memory, one each

class Execucao {
  constructor(tavro, saida, listas) {
    const m = tavro._modulo;
    this._tavro = tavro;
    const alocados = [];
    try {
      if (NO_NODE) {
        this._pasta = caminho(saida);
        this._listas = caminho(listas);
      } else {
        // In memory: a folder of the module's own, and the lists given.
        this._pasta = `/execucoes/${++memorias}`;
        this._listas = `/listas/${memorias}`;
        for (const p of ['/execucoes', '/listas', this._pasta, this._listas]) {
          try { m.FS.mkdir(p); } catch (e) { /* there */ }
        }
        m.FS.writeFile(this._listas + '/cfop.res', listas.cfop);
        m.FS.writeFile(this._listas + '/ncm.res', listas.ncm);
      }
      const execucao = m._malloc(4), mensagem = m._malloc(1024);
      alocados.push(execucao, mensagem);
      const r = m._TavroAbreExecucao(aloca(m, utf8(this._pasta), alocados), aloca(m, utf8(this._listas), alocados),
        execucao, mensagem, 1024);
      if (r !== 0) throw new Error(textoEm(m, mensagem) || 'the run could not start');
      this._execucao = m.HEAPU32[execucao >> 2];
      m._TavroDefineNumeros(this._execucao, 1);  // amounts in the Brazilian form, whatever the system
      this._desfecho = m._TavroCriaDesfecho();
    } finally {
      libera(m, alocados);
    }
    for (const r of REGISTROS) {
      this[r.exportacao.toLowerCase()] = campos => this._envia(r, campos);
    }
  }

  // Sends a record by its export's name ("Registro20_CAT9807"), its fields
  // as an array in order or as an object of the header's names.
  registro(exportacao, campos) {
    const r = REGISTROS.find(x => x.exportacao.toLowerCase() === String(exportacao).toLowerCase());
    if (!r) throw new TypeError(`unknown record: ${exportacao}`);
    return this._envia(r, campos);
  }

  _envia(r, campos = []) {
    if (!this._execucao) throw new Error(`${r.exportacao.toLowerCase()}(): this run has ended`);
    const m = this._tavro._modulo, alocados = [];
    const nomes = r.campos.map(c => c.nome);
    let valores;
    if (Array.isArray(campos)) {
      if (campos.length !== nomes.length) {
        throw new TypeError(`${r.exportacao}: ${nomes.length} fields expected, ${campos.length} given`);
      }
      valores = campos;
    } else {
      const demais = Object.keys(campos).filter(k => !nomes.includes(k));
      if (demais.length) throw new TypeError(`${r.exportacao}: no field named ${demais.join(', ')}`);
      valores = nomes.map(n => campos[n]);
    }
    try {
      const ps = valores.map((v, i) => {
        const c = r.campos[i], onde = `${r.exportacao}(): ${c.nome}`;
        if (c.decimais != null) v = valor(v, c.decimais, onde);
        if (v != null && typeof v !== 'string') throw new TypeError(`${onde}: a string or null, not ${typeof v}`);
        try {
          return aloca(m, para1252(v == null ? '' : v, onde), alocados);
        } catch (e) {
          if (e instanceof RangeError) e.campo = i + 1;  // which field holds it, from 1
          throw e;
        }
      });
      const lista = m._malloc(4 * Math.max(ps.length, 1));
      alocados.push(lista);
      ps.forEach((p, i) => { m.HEAPU32[(lista >> 2) + i] = p; });
      const resultado = m._TavroEnviaRegistro(this._execucao, r.leiaute, r.tipo, lista, ps.length, this._desfecho);
      const mensagens = [];
      const msg = m._malloc(ESTRUTURAS.TavroMensagem.tamanho);
      alocados.push(msg);
      for (let i = 0; i < m._TavroDesfechoQuantidade(this._desfecho); i++) {
        m._TavroDesfechoMensagem(this._desfecho, i, msg);
        const lida = le(m, msg, 'TavroMensagem');
        mensagens.push({ codigo: lida.codigo, campo: lida.campo, observacao: lida.observacao !== 0,
          rotulo: lida.rotulo, texto: lida.texto,
          tipo: TIPOS_DE_MENSAGEM[m._TavroDesfechoTipo(this._desfecho, i)] || 'erro' });
      }
      if (resultado === -2) {
        // A wrong call wrote nothing; the outcome holds its reason when there is one.
        const razao = mensagens.length ? mensagens[0].texto : 'the library refused the call (wrong record or fields)';
        throw new Error(`${r.exportacao.toLowerCase()}(): ${razao}`);
      }
      // The bytes its line takes in the file (written or not), as the library measures it.
      return { aceito: resultado === 0, mensagens, bytes: m._TavroDesfechoBytes(this._desfecho) };
    } finally {
      libera(m, alocados);
    }
  }

  // A type's counters so far (10 to 90), as the log will write them.
  contagem(tipo) {
    const m = this._tavro._modulo;
    const c = m._malloc(ESTRUTURAS.TavroContagem.tamanho);
    try {
      if (!this._execucao || m._TavroContagemDoTipo(this._execucao, tipo, c) !== 0) {
        throw new RangeError(`not a record type of an open run: ${tipo}`);
      }
      const lida = le(m, c, 'TavroContagem');
      return { aceitos: lida.aceitos, comObservacoes: lida.com_observacoes, rejeitados: lida.rejeitados };
    } finally {
      m._free(c);
    }
  }

  // Ends the run (its log is written). In a browser, returns the three
  // files' bytes (null for a file the run did not make) and lets them go.
  fecha() {
    if (!this._execucao) return null;
    const m = this._tavro._modulo;
    m._TavroFechaExecucao(this._execucao);
    m._TavroLiberaDesfecho(this._desfecho);
    this._execucao = this._desfecho = 0;
    if (NO_NODE) return null;
    const le = nome => {
      try { return m.FS.readFile(`${this._pasta}/${nome}`); } catch (e) { return null; }
    };
    const r = { arquivo: le('VIZorudude.txt'), erros: le('erro_VIZorudude.txt'), log: le('log_VIZorudude.txt') };
    for (const p of [this._pasta, this._listas]) {
      for (const n of m.FS.readdir(p)) if (n !== '.' && n !== '..') m.FS.unlink(`${p}/${n}`);
      m.FS.rmdir(p);
    }
    return r;
  }
}

// In node, the folder of the code lists that come with the package.
const LISTAS = NO_NODE ? require('path').join(__dirname, 'listas') : null;

module.exports = { carrega, relatorio, REGISTROS, LISTAS };
})();
