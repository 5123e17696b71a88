// Keeps the page and the core's WebAssembly for use offline: every file is
// fetched from the network when it answers (so a new build is seen at once)
// and from the cache, filled on install and by every fetch, when it does not.
const CACHE = 'qel-page-v1';
const FILES = ['./', 'index.html', 'style.css', 'app.js', 'texts.js', 'player.js', 'silence.js',
  'recorder.js', 'feeder-worklet.js', 'listener-worklet.js', 'qel.js', 'qel.wasm'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name !== CACHE).map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(fetch(event.request).then((response) => {
    const copy = response.clone();
    if (response.ok) caches.open(CACHE).then((cache) => cache.put(event.request, copy));
    return response;
  }).catch(() => caches.match(event.request, { ignoreSearch: true })));
});
