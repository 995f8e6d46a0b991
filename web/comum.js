// What both screens share: the worker that runs the library, asked through
// Tavro.pede(pedido) (a promise of its answer), and Tavro.pronto, settled
// once the library and its lists are loaded.
'use strict';

window.Tavro = (function () {
  const trabalhador = new Worker('trabalhador.js');
  const esperando = new Map();
  let proximo = 1, aoCarregar, aoFalhar;
  const pronto = new Promise((resolve, reject) => { aoCarregar = resolve; aoFalhar = reject; });

  trabalhador.onmessage = evento => {
    const m = evento.data;
    if (m.tipo === 'pronto') return aoCarregar();
    if (m.tipo === 'falha' && m.id === undefined) return aoFalhar(new Error(m.mensagem));
    const espera = esperando.get(m.id);
    esperando.delete(m.id);
    if (espera) espera(m);
  };

  function pede(pedido, transferidos) {
    return new Promise(resolve => {
      const id = proximo++;
      esperando.set(id, resolve);
      trabalhador.postMessage(Object.assign({ id }, pedido), transferidos || []);
    });
  }

  function inteiro(n) {
    return n.toLocaleString('pt-BR');
  }

  // A file offered for download, as the browser saves it.
  function baixa(bytes, nome, tipo) {
    const a = document.createElement('a');
    a.href = URL.createObjectURL(new Blob([bytes], { type: tipo || 'text/plain' }));
    a.download = nome;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 0);
  }

  return { pronto, pede, inteiro, baixa };
})();
