// The page kept in the browser for use offline: a service worker (sw.js)
// keeps every file of one version of the page; after one visit both screens
// open and work with no network. A new version is kept beside the old one
// and used only when the user says so (the "nova versão" notice), so a page
// is always one version whole, never a mix.
'use strict';

(function () {
  if (!('serviceWorker' in navigator) || location.protocol === 'file:') return;
  const aviso = document.getElementById('nova-versao');
  let esperando = null;

  function avisa(trabalhador) {
    esperando = trabalhador;
    aviso.hidden = false;
  }

  navigator.serviceWorker.register('sw.js').then(registro => {
    if (registro.waiting && navigator.serviceWorker.controller) avisa(registro.waiting);
    registro.addEventListener('updatefound', () => {
      const novo = registro.installing;
      novo.addEventListener('statechange', () => {
        // The first version kept is used at once; a later one waits.
        if (novo.state === 'installed' && navigator.serviceWorker.controller) avisa(novo);
      });
    });
  }).catch(() => { /* no service worker here (a private window, a policy): the page works online only */ });

  document.getElementById('usar-nova-versao').addEventListener('click', () => {
    if (esperando) esperando.postMessage('usa-a-nova-versao');
  });
  // The new version took over: the page reloads whole from it.
  let recarregando = false;
  navigator.serviceWorker.addEventListener('controllerchange', () => {
    if (recarregando || !esperando) return;
    recarregando = true;
    location.reload();
  });
})();
