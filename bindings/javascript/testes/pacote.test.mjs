// The installed package as an ECMAScript module: an outcome's field, the
// checker's findings on a damaged file, two runs at once in two folders.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';

import tavrolib, { carrega, LISTAS } from 'tavrolib';

const FIXTURES = path.join(process.env.TAVRO_RAIZ, 'tests', 'fixtures');
const pasta = () => fs.mkdtempSync(path.join(os.tmpdir(), 'tavro-js-'));
const tavro = await carrega();

test('the default export is the same API', () => {
  assert.equal(tavrolib.carrega, carrega);
});

test("a wrong CPF's outcome names its field", () => {
  const nf = tavro.abreExecucao(pasta(), LISTAS);
  nf.registro10_cat10207(['1,00', '11222333000181', '01/12/2026', '31/12/2026']);
  const campos = Object.fromEntries(tavrolib.REGISTROS.find(r => r.exportacao === 'Registro20_CAT9807').campos
    .map(c => [c.nome, null]));
  Object.assign(campos, { serie: '1', numero: '1', data_emissao: '10/12/2026', cpf_cnpj: '529.982.247-24',
    valor_produtos: '15,00', valor_desconto: 0, valor_frete: 0, valor_seguro: 0, outras_despesas: 0,
    valor_total: 1500, entrega_domicilio: '1', venda_prazo: '1' });
  const r = nf.registro20_cat9807(campos);
  assert.equal(r.aceito, false);
  assert.deepEqual(r.mensagens, [{ codigo: -18, campo: 6, observacao: false, rotulo: 'CPF ou CNPJ do Destinat\u00e1rio',
    texto: '-18   CNPJ ou CPF Inv\u00e1lido :: 52998224724', tipo: 'erro' }]);
  nf.fecha();
});

test("the checker's findings on a damaged file", () => {
  const bytes = Buffer.from(fs.readFileSync(path.join(FIXTURES, 'cat9807', 'VIZorudude.txt'), 'latin1')
    .replace('|123456789|', '|1234567890|'), 'latin1');
  assert.deepEqual(tavro.confere(new Uint8Array(bytes), LISTAS), [{ linha: 2, tipo: '20', campo: 3,
    rotulo: 'N\u00famero da NFVC', natureza: 'campo', mensagem: '-91   Valor maior que o tamanho do campo :: 1234567890',
    codigo: -91 }]);
  assert.deepEqual(tavro.confere(path.join(FIXTURES, 'cat9807', 'VIZorudude.txt'), LISTAS), []);
  // What the file is, as the library tells it.
  assert.deepEqual(tavro.conferencia(new Uint8Array(bytes), LISTAS).resumo, { reconhecido: true, leiaute: 'CAT 98/07',
    linhas: 5, cnpj: '11222333000181', inicio: '10/10/2007', fim: '17/10/2007',
    porNatureza: { arquivo: 0, leiaute: 0, campo: 1, registro: 0, trailer: 0 } });
  assert.equal(tavro.conferencia(new Uint8Array(Buffer.from('qualquer coisa\r\n'))).resumo.reconhecido, false);
});

test('two runs at once in two folders', () => {
  const a = pasta(), b = pasta();
  const na = tavro.abreExecucao(a, LISTAS), nb = tavro.abreExecucao(b, LISTAS);
  assert.throws(() => tavro.abreExecucao(a, LISTAS), /Outra execu\u00e7\u00e3o est\u00e1 em andamento/);
  for (const nf of [na, nb]) nf.registro10_cat10207(['1,00', '11222333000181', '01/12/2026', '31/12/2026']);
  na.registro22_cat9807(['1,00', '12/01/2027']);
  nb.registro22_cat9807(['2,00', '12/01/2027']);
  na.fecha();
  nb.fecha();
  assert.match(fs.readFileSync(path.join(a, 'VIZorudude.txt'), 'latin1'), /22\|1,00\|/);
  assert.match(fs.readFileSync(path.join(b, 'VIZorudude.txt'), 'latin1'), /22\|2,00\|/);
});

test("a spreadsheet's invoices, as the library reads them", () => {
  const csv = 'N\u00famero da NFVC;Descri\u00e7\u00e3o da mercadoria;Valor Unit\u00e1rio;Valor da parcela\r\n' +
    '7;P\u00e3o;1.234,5;\r\n;;;10,00\r\n8;Bolo;12.5;\r\n';
  const lida = tavro.lePlanilha(new Uint8Array(Buffer.from(csv, 'utf8')));
  assert.equal(lida.recusadas, 1);
  assert.equal(lida.notas.length, 1);
  assert.deepEqual([lida.notas[0].linha, lida.notas[0].campos[2], lida.notas[0].itens, lida.notas[0].parcelas],
    [2, '7', [{ linha: 2, campos: ['1', '', '', 'P\u00e3o', '', '', '1234,50', ''] }], [{ linha: 3, campos: ['10,00', ''] }]]);
  assert.deepEqual(lida.problemas, [{ linha: 4, coluna: 3, rotulo: 'Valor Unit\u00e1rio', nota: '8',
    mensagem: 'Valor inv\u00e1lido: "12.5". Use a v\u00edrgula nos decimais, como em 1.234,56.' }]);
  const modelo = tavro.modeloPlanilha();
  assert.deepEqual([...modelo.subarray(0, 3)], [0xEF, 0xBB, 0xBF]);
  assert.deepEqual(tavro.lePlanilha(modelo).problemas, []);
});
