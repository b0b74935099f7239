// The site's service worker: on the first visit it stores every file of the build, and from
// then on it answers from that copy, so that the game starts with no network. The copy is named
// after the build's content (site.version, set by bundle.mjs above); a new build installs its
// own copy and removes every older one.
'use strict';

const prefix = 'vortelan-';
const cacheName = `${prefix}${site.version}`;

self.addEventListener('install', (event) => {
  event.waitUntil(
    (async () => {
      const cache = await caches.open(cacheName);
      // Past the browser's HTTP cache, so that a new build never stores an old file.
      await cache.addAll(site.files.map((file) => new Request(file, { cache: 'reload' })));
      await self.skipWaiting();
    })(),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    (async () => {
      for (const name of await caches.keys()) {
        if (name.startsWith(prefix) && name !== cacheName) await caches.delete(name);
      }
      await self.clients.claim();
    })(),
  );
});

self.addEventListener('fetch', (event) => {
  const { request } = event;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    (async () => {
      const cache = await caches.open(cacheName);
      // The page's options (?audio=script, ...) are the same files.
      const hit = await cache.match(request, { ignoreSearch: true });
      if (hit) return hit;
      return fetch(request);
    })(),
  );
});
