// Keeps the whole game in one cache per version, so that after one visit it
// starts without the network. `make web` names the cache after what it built
// (the mark below), so a new version is a new cache: it is filled in full
// while the old one still serves, then the old one goes, and a page never
// gets a new script beside an old wasm. The remote configuration is asked of
// the network first; offline, the copy of the last visit stands in.
const CACHE = "twinwalls-{{{ CACHE }}}";
const FILES = [
  "./", "twinwalls.js", "twinwalls.wasm", "twinwalls.data", "remote-config.json",
  "manifest.webmanifest", "icon.svg", "icon-180.png", "icon-192.png", "icon-512.png",
];
const FRESH_FIRST = new Set(["remote-config.json"]);

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Past the browser's HTTP cache: the files of this version, not of the last.
    await cache.addAll(FILES.map((f) => new Request(f, { cache: "reload" })));
    await self.skipWaiting();
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name !== CACHE && name.startsWith("twinwalls-")) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== "GET" || url.origin !== self.location.origin) return;
  const name = url.pathname.slice(new URL(self.registration.scope).pathname.length);
  // Only the game's own files: anything else (a favicon the browser guesses
  // at, another page of the site) goes to the network as if there were no worker.
  const page = name === "" || name === "index.html";
  if (!page && !FILES.includes(name)) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const key = page ? "./" : request;
    if (FRESH_FIRST.has(name)) {
      try {
        const answer = await fetch(request);
        if (answer.ok) await cache.put(request, answer.clone());
        return answer;
      } catch (e) {
        const kept = await cache.match(request);
        if (kept) return kept;
        throw e;
      }
    }
    return (await cache.match(key, { ignoreSearch: page })) ?? fetch(request);
  })());
});
