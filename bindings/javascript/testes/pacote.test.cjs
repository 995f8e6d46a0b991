// The installed package from CommonJS: both samples written into real
// folders, byte-equal to the fixtures; validators and filters.
'use strict';
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { test } = require('node:test');

const { carrega, LISTAS } = require('tavrolib');

const RAIZ = process.env.TAVRO_RAIZ;
const FIXTURES = path.join(RAIZ, 'tests', 'fixtures');

// The sample's record lines, from the one copy of the sample data.
function registros(leiaute) {
  return execFileSync(path.join(RAIZ, 'build', 'bin', 'tavro'), ['exemplo', '--registros', leiaute])
    .toString('utf8').split('\n').filter(l => l);
}

test('both samples into real folders give the fixtures', async () => {
  const tavro = await carrega();
  for (const [leiaute, pasta] of [['102', 'cat10207'], ['98', 'cat9807']]) {
    const saida = fs.mkdtempSync(path.join(os.tmpdir(), 'São Paulo '));
    const nf = tavro.abreExecucao(saida, LISTAS);
    for (const linha of registros(leiaute)) {
      const [tipo, ...campos] = linha.split('|');
      const exportacao = `Registro${tipo}_CAT${tipo === '10' || leiaute === '102' ? '10207' : '9807'}`;
      const r = nf.registro(exportacao, tipo === '90' ? [] : campos.map(c => c || null));
      assert.equal(r.aceito, true, linha);
    }
    nf.fecha();
    for (const nome of ['VIZorudude.txt', 'log_VIZorudude.txt'])
      assert.deepEqual(fs.readFileSync(path.join(saida, nome)), fs.readFileSync(path.join(FIXTURES, pasta, nome)), nome);
    assert.equal(fs.existsSync(path.join(saida, 'erro_VIZorudude.txt')), false);
  }
});

test('validators, filters and amounts', async () => {
  const tavro = await carrega();
  assert.equal(tavro.vCPF('529.982.247-25'), true);
  assert.equal(tavro.vCEP_UF('01310100', 'RJ'), false);
  assert.equal(tavro.removeNumInvalid('R$ 1.234,56'), '1234,56');
  const saida = fs.mkdtempSync(path.join(os.tmpdir(), 'tavro-js-'));
  const nf = tavro.abreExecucao(saida, LISTAS);
  nf.registro10_cat10207(['1,00', '11222333000181', '01/12/2026', '31/12/2026']);
  assert.equal(nf.registro22_cat9807({ valor_parcela: 1500n, data_vencimento: '12/01/2027' }).aceito, true);
  assert.throws(() => nf.registro22_cat9807({ valor_parcela: 15.5, data_vencimento: '12/01/2027' }), /integer of cents/);
  assert.throws(() => nf.registro22_cat9807({ valor: '1,00' }), /no field named valor/);
  assert.throws(() => nf.registro21_cat9807(['1', '', '1', 'Caf\u00e9 \u2603', 'un', '1', '1', '1']),
    e => e instanceof RangeError && /U\+2603/.test(e.message) && e.caractere === '\u2603' && e.campo === 4);
  assert.throws(() => nf.registro21_cat9807(['1', '', '1', 'S\u00e3o Paulo \u{1F600}', 'un', '1', '1', '1']),
    e => e.caractere === '\u{1F600}' && e.campo === 4);
  nf.fecha();
  assert.match(fs.readFileSync(path.join(saida, 'VIZorudude.txt'), 'latin1'), /\r\n22\|15,00\|12\/01\/2027\r\n/);
});
