// Accessibility: axe-core (from npm) in Debian's Chromium finds no serious
// or critical violation on either screen, on a phone-sized and a wide window.
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { test } from 'node:test';

import { chromium } from 'playwright-core';

import { paginaEChromium } from './apoio.mjs';

const AXE = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

const ambiente = paginaEChromium(chromium);

for (const [nome, viewport] of [['phone', { width: 375, height: 812 }], ['wide', { width: 1280, height: 800 }]]) {
  test(`no serious or critical violation on a ${nome} window`, async () => {
    const contexto = await ambiente.navegador.newContext({ locale: 'pt-BR', viewport });
    const pagina = await contexto.newPage();
    for (const tela of ['#conferir', '#digitar']) {
      await pagina.goto(ambiente.origem + '/' + tela);
      await pagina.getByRole('status').first().waitFor();
      await pagina.waitForTimeout(300);
      await pagina.addScriptTag({ path: AXE });
      const violacoes = await pagina.evaluate(async () => {
        const r = await window.axe.run(document);
        return r.violations.filter(v => v.impact === 'serious' || v.impact === 'critical')
          .map(v => `${v.id} (${v.impact}): ${v.nodes.slice(0, 3).map(n => n.target.join(' ')).join(', ')}`);
      });
      assert.deepEqual(violacoes, [], tela);
    }
    await contexto.close();
  });
}
