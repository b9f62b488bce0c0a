// The page's service worker: the page works with no network once it has been loaded. Its
// files are kept when the worker is installed, and every file the page fetches from its
// own site is fetched from the server first and kept; only when the server cannot be
// reached does the kept copy answer. So a new version of the page is used as soon as it is
// served, and a page that was loaded once loads again offline.
const store = 'moppler-kib';
const pageFiles = ['./', 'index.html', 'page.js', 'page.css', 'kib.js', 'kib.wasm',
  'manifest.webmanifest', 'icon-192.png', 'icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(store);
    await cache.addAll(pageFiles);
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    try {
      const response = await fetch(request);
      if (response.ok) {
        const cache = await caches.open(store);
        await cache.put(request, response.clone());
      }
      return response;
    } catch (error) {
      // The page's own options are in its address: any kept index.html will do.
      const kept = await caches.match(request, { ignoreSearch: true });
      if (kept) return kept;
      throw error;
    }
  })());
});
