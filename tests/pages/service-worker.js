self.addEventListener('install', () => self.skipWaiting());
self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));
self.addEventListener('fetch', (event) => {
  if (new URL(event.request.url).pathname === '/served-by-the-worker') event.respondWith(new Response('served'));
});
self.addEventListener('message', (event) => event.source.postMessage('service ' + (event.data + 1)));
