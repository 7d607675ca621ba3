// Keeps the page and the game in a cache, so the installed game starts offline.
const CACHE = "menagerie-@BUILD@";
const SHELL = ["./", "index.html", "shell.js", "menagerie.js", "menagerie.wasm", "menagerie.data",
               "manifest.webmanifest", "icon-192.png", "icon-512.png", "music/list.json",
               "music/worker.js", "music/make_sounds.js", "music/make_sounds.wasm"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(SHELL)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith("menagerie-") && n !== CACHE)
                                      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// From the cache first; anything else of the page's that is fetched later joins it.
self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(event.request, {ignoreSearch: true}).then((hit) => hit || fetch(event.request).then((response) => {
      if (response.ok && new URL(event.request.url).origin === self.location.origin)
        cache.put(event.request, response.clone());
      return response;
    }))));
});
