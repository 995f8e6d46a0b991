// The service worker of the page: it keeps every file of this version of
// the page (one cache, named by the version and the files' digest) and
// serves them from there, so that after one visit the page works offline.
// A new version is kept beside the old and takes over only when the page
// asks (the user chose "Usar a nova versão"); the old one is then dropped.
'use strict';

const VERSAO = '@VERSAO_DA_PAGINA@';  // written by scripts/web.sh
const GUARDADO = 'tavrolib-pagina-' + VERSAO;
const ARQUIVOS = ['./', 'index.html', 'estilo.css', 'comum.js', 'guarda.js', 'pagina.js', 'rascunhos.js', 'periodo.js',
  'mensagens.js', 'digitar.js', 'trabalhador.js', 'tavrolib.js', 'tavrolib.wasm', 'tavrolib-api.js', 'registros.js',
  'windows1252.js', 'estruturas.js', 'campos.json', 'listas/cfop.res', 'listas/ncm.res', 'manifest.webmanifest',
  'icone.svg'];

self.addEventListener('install', evento => {
  evento.waitUntil(caches.open(GUARDADO).then(c => c.addAll(ARQUIVOS)));
});

self.addEventListener('activate', evento => {
  evento.waitUntil(caches.keys()
    .then(nomes => Promise.all(nomes.filter(n => n.startsWith('tavrolib-pagina-') && n !== GUARDADO)
      .map(n => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', evento => {
  const pedido = evento.request;
  if (pedido.method !== 'GET' || new URL(pedido.url).origin !== self.location.origin) return;
  // This version's copy, else the network (a file not kept, such as a download's blob).
  evento.respondWith(caches.open(GUARDADO)
    .then(c => c.match(pedido, { ignoreSearch: true }))
    .then(guardado => guardado || fetch(pedido)));
});

self.addEventListener('message', evento => {
  if (evento.data === 'usa-a-nova-versao') self.skipWaiting();
});
