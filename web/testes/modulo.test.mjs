// The WebAssembly module in node: the same verdicts and report bytes as the
// native library.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { danificado, fixture, modulo, relatorioNativo } from './apoio.mjs';

const m = await modulo();

test('both fixtures conform', () => {
  for (const leiaute of ['cat10207', 'cat9807']) {
    const r = m.confere(fixture(leiaute));
    assert.equal(r.achados, 0, leiaute);
    assert.equal(r.relatorio.length, 0, leiaute);
  }
});

test('a damaged file gives the native report byte for byte', () => {
  const r = m.confere(danificado());
  assert.equal(r.achados, 3);
  const nativo = relatorioNativo(danificado());
  assert.deepEqual(r.relatorio, nativo);
  assert.match(r.relatorio.toString('latin1'), /\tCEP\tregistro\t-19 /);
});

test('a missing file gives -1 and its message', () => {
  const r = m.confere(null, '/nao-existe.txt');
  assert.equal(r.achados, -1);
  assert.equal(r.relatorio, null);
  assert.deepEqual(r.mensagens, ['Erro. O arquivo a conferir n\u00e3o foi encontrado ou n\u00e3o p\u00f4de ser lido: /nao-existe.txt']);
});
