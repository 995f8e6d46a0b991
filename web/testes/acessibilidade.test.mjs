// Accessibility: axe-core (from npm) in Debian's Chromium finds no serious
// or critical violation on either screen, on a phone-sized and a wide window.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { chromium } from 'playwright-core';

import { paginaEChromium, violacoesGraves } from './apoio.mjs';

const ambiente = paginaEChromium(chromium);

for (const [nome, viewport] of [['phone', { width: 375, height: 812 }], ['wide', { width: 1280, height: 800 }]]) {
  test(`no serious or critical violation on a ${nome} window`, async () => {
    const contexto = await ambiente.navegador.newContext({ locale: 'pt-BR', viewport });
    const pagina = await contexto.newPage();
    for (const tela of ['#conferir', '#digitar']) {
      await pagina.goto(ambiente.origem + '/' + tela);
      await pagina.getByRole('status').first().waitFor();
      await pagina.waitForTimeout(300);
      assert.deepEqual(await violacoesGraves(pagina), [], tela);
    }
    await contexto.close();
  });
}
