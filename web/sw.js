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
// A configuration is held to what the game takes of one: the worker's own
// fetch of it ends within MOST_MS, body and all (past the page's own
// deadline, which tells the player), or as soon as the page gives it up,
// and a copy is kept only of a body within MOST_BYTES, read as it comes: a
// server that sends without end or never answers holds nothing for long.
const MOST_BYTES = 1 << 20;
const MOST_MS = 15000;

function fetchBounded(request, pageSignal) {
  const control = new AbortController();
  setTimeout(() => control.abort(), MOST_MS);
  if (pageSignal) pageSignal.addEventListener("abort", () => control.abort());
  return fetch(request, { signal: control.signal });
}

// Keeps `answer` under `key` if its whole body arrives within the limits.
async function keepBounded(cache, key, answer) {
  const reader = answer.body.getReader();
  try {
    const chunks = [];
    let size = 0;
    for (;;) {
      const step = await reader.read();
      if (step.done) break;
      size += step.value.length;
      if (size > MOST_BYTES) {
        reader.cancel().catch(() => {});
        return;
      }
      chunks.push(step.value);
    }
    await cache.put(key, new Response(new Blob(chunks), { status: answer.status, headers: answer.headers }));
  } catch {
    // given up, out of time, or the connection lost: nothing kept
  }
}

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Past the browser's HTTP cache: the files of this version, not of the last.
    await cache.addAll(FILES.filter((f) => !FRESH_FIRST.has(f)).map((f) => new Request(f, { cache: "reload" })));
    // A configuration that cannot be had now is kept from the next visit's fetch.
    for (const f of FRESH_FIRST) {
      try {
        const answer = await fetchBounded(new Request(f, { cache: "reload" }));
        if (answer.ok) await keepBounded(cache, f, answer);
      } catch {
        // the game starts with its own settings until then
      }
    }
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
        const answer = await fetchBounded(request, request.signal);
        // The page has the answer as it comes; the copy is kept beside it.
        if (answer.ok) event.waitUntil(keepBounded(cache, request, answer.clone()));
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
