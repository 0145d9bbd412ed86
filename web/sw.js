// The page's service worker: every file of one build, kept as one set under that build's version,
// so that after one visit the game starts and plays with no network. A new build is fetched in the
// background and waits: it takes over only once every tab of the game has closed (the next
// launch), never under a game in progress. The stored progress (IndexedDB, localStorage) is not
// the worker's and is never touched. The build writes VERSION and FILES (engine/backend/web/WebWorker.cmake).
'use strict';

const VERSION = '@VERSION@';
const FILES = ['@FILES@'];
const CACHE = 'vantor-' + VERSION;
const PREFIX = 'vantor-';

self.addEventListener('install', (event) => {
  // Checked with the server: a copy in the browser's HTTP cache may be the last build's.
  event.waitUntil(caches.open(CACHE).then((cache) =>
    cache.addAll(FILES.map((name) => new Request(name, { cache: 'no-cache' })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith(PREFIX) && n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The page itself (whatever its query string) and its files from the set; anything else, and a
// file the set lacks, from the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  const page = request.mode === 'navigate';
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(page ? './' : request, { ignoreSearch: page }).then((hit) => hit || fetch(request))));
});
