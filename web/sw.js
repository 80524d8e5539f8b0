// The page's offline copy: every file the page needs, kept under a name that changes with the
// build (make web writes the list), so a new build replaces the old copy whole.
const CACHE = /*KW_CACHE*/'kindlewood-dev'/*KW_CACHE_END*/;
const FILES = /*KW_SW_FILES*/['./']/*KW_SW_FILES_END*/;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('kindlewood-') && n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  if (request.mode === 'navigate') {
    // The page itself from the network when there is one (a new build shows at once), else
    // the kept copy.
    event.respondWith(fetch(request).catch(() =>
      caches.open(CACHE).then((cache) => cache.match('./', { ignoreSearch: true }))));
    return;
  }
  // The files named by their content never change: the kept copy first.
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(request, { ignoreSearch: true }).then((kept) => kept || fetch(request))));
});
