// The shop's drafts in the browser's own storage (IndexedDB): one record per
// period, saved at every change, so that closing the tab, reloading or a
// crash loses nothing. Nothing is sent anywhere.
'use strict';

window.Rascunhos = (function () {
  const BANCO = 'tavrolib-notas', LOJA = 'periodos';
  let banco = null;

  function abre() {
    if (banco) return Promise.resolve(banco);
    return new Promise((resolve, reject) => {
      const pedido = indexedDB.open(BANCO, 1);
      pedido.onupgradeneeded = () => pedido.result.createObjectStore(LOJA, { keyPath: 'id' });
      pedido.onsuccess = () => resolve(banco = pedido.result);
      pedido.onerror = () => reject(pedido.error);
    });
  }

  function operacao(modo, faz) {
    return abre().then(b => new Promise((resolve, reject) => {
      const t = b.transaction(LOJA, modo);
      const r = faz(t.objectStore(LOJA));
      t.oncomplete = () => resolve(r && r.result);
      t.onerror = () => reject(t.error);
    }));
  }

  return {
    todos: () => operacao('readonly', l => l.getAll()),
    guarda: periodo => operacao('readwrite', l => l.put(periodo)),
    apaga: id => operacao('readwrite', l => l.delete(id)),
  };
})();
