// The page when something around it is wrong: a second tab on the same
// store, a store the game cannot keep, a game that cannot be fetched, a
// remote configuration too large or too slow.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import { Page, kBootMs, kHomeScene, report, sleep, until } from './support.mjs';

// One tab at a time on the store: a second one says why and does not start,
// and the first plays on.
export async function secondTab(page, browser, url) {
  const name = 'a second tab is refused';
  const tab = await browser.newPage();
  try {
    let started = false;
    tab.on('console', (m) => { started ||= m.text().startsWith('[info] loaded scene'); });
    await tab.goto(url, { waitUntil: 'load', timeout: kBootMs });
    const shown = await until(() => tab.evaluate(() => {
      const f = document.getElementById('failure');
      return f && !f.hidden ? f.textContent : null;
    }), 10_000, 200);
    await sleep(500);
    const refused = !!shown && /already open in another tab/.test(shown) && !started;
    await tab.close();
    await page.page.bringToFront();
    const before = (await page.dump()).time;
    await sleep(500);
    const going = (await page.dump()).time > before;
    report(name, refused && going, !shown ? 'the second tab showed no message'
      : started ? 'the second tab started a game on the same store'
        : going ? `"${shown}"; the first tab plays on` : 'the first tab stopped');
  } catch (e) {
    await tab.close().catch(() => {});
    report(name, false, e.message);
  }
}

// A page whose game cannot be fetched says so on the page and in the console.
export async function checkMissingWasm(browser, url) {
  const name = 'a missing wasm is reported';
  const context = await browser.createBrowserContext();
  try {
    const tab = await context.newPage();
    const page = new Page(tab, await tab.createCDPSession());
    await tab.goto(url, { waitUntil: 'load', timeout: kBootMs });
    const shown = await until(() => page.peek(`(() => {
      const f = document.getElementById('failure');
      return f && !f.hidden && getComputedStyle(f).display !== 'none' ? f.textContent : null;
    })()`), 15_000, 200);
    // The page's own line, not the browser's note of the 404.
    const logged = page.errors.some((e) =>
      e.startsWith('console error:') && !/Failed to load resource/.test(e));
    const lines = shown ? shown.split('\n').length : 0;
    report(name, !!shown && lines === 1 && logged, shown
      ? `"${shown}"${logged ? '' : ', but no console error'}`
      : 'no message on the page within 15 s');
  } finally {
    await context.close();
  }
}

// A store the game cannot keep, planted in the page's IndexedDB between two
// visits (a folder where the file goes, then a damaged file): the home screen
// tells the player so, in one short notice.
export async function checkStoreNotice(browser, url) {
  const name = 'a store that cannot be kept is told on the home screen';
  const cases = [
    { what: 'a folder in its place', mode: 0o40755, contents: null,
      text: 'Your progress cannot be saved in this browser.' },
    { what: 'a damaged file', mode: 0o100644, contents: 'not json',
      text: 'Your saved game could not be read, so it was set aside and you start afresh.' },
  ];
  const context = await browser.createBrowserContext();
  const seen = [];
  try {
    const tab = await context.newPage();
    await tab.setViewport({ width: 412, height: 915, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
    const page = new Page(tab, await tab.createCDPSession());
    // The page away (a JSON file) has no icon of its own: the browser's guess
    // at one is answered here, not by the server.
    await tab.setRequestInterception(true);
    tab.on('request', (r) => (r.url().endsWith('/favicon.ico') ? r.respond({ status: 204 }) : r.continue()));
    const notice = () => page.peek(`(() => {
      const n = document.getElementById('notice');
      return n && !n.hidden ? n.textContent : '';
    })()`);
    await tab.goto(url, { waitUntil: 'load', timeout: kBootMs });
    if (!await page.waitForLine(`[info] loaded scene "${kHomeScene}"`, kBootMs)) {
      return report(name, false, 'the first visit never reached the home screen');
    }
    await sleep(1000);
    if (await notice()) return report(name, false, `a notice with a store that works: "${await notice()}"`);
    for (const c of cases) {
      // Away to another page of the site, so that the game's last save is in
      // before the planted entry replaces it.
      await tab.goto(url + 'remote-config.json', { waitUntil: 'load', timeout: kBootMs });
      await sleep(1500);
      await tab.evaluate(async (mode, contents) => {
        const folder = '/home/web_user/.local/share/twinwalls';
        const db = await new Promise((ok, no) => {
          const r = indexedDB.open(folder);
          r.onsuccess = () => ok(r.result);
          r.onerror = () => no(r.error);
        });
        const tx = db.transaction(['FILE_DATA'], 'readwrite');
        const entry = { timestamp: new Date(), mode };
        if (contents !== null) entry.contents = new TextEncoder().encode(contents);
        tx.objectStore('FILE_DATA').put(entry, folder + '/prefs.json');
        await new Promise((ok) => { tx.oncomplete = ok; });
        db.close();
      }, c.mode, c.contents);
      const from = page.log.length;
      await tab.goto(url, { waitUntil: 'load', timeout: kBootMs });
      if (!await page.waitForLine(`[info] loaded scene "${kHomeScene}"`, kBootMs, from)) {
        return report(name, false, `${c.what}: no home screen`);
      }
      const shown = await until(notice, 5000, 200);
      if (shown !== c.text) return report(name, false, `${c.what}: "${shown ?? ''}", not "${c.text}"`);
      seen.push(`${c.what}: "${shown}"`);
    }
    report(name, true, seen.join('; '));
  } catch (e) {
    report(name, false, e.message);
  } finally {
    await context.close();
  }
}

// ------------------------------------------------- the remote configuration

const kMiB = 1 << 20;

// Sends `total` bytes, a chunk each 10 ms (about 3 MiB a second): slow
// enough for the page to take each as it comes, so that little piles up in
// the sockets' buffers (megabytes on a loopback) and the bytes sent when the
// connection closes are about those the page had read; a busy machine's
// slower page is allowed a few MiB over. Notes that count in `seen`.
function sendFor(res, total, chunk, seen) {
  let sent = 0;
  let closed = false;
  res.on('close', () => {
    closed = true;
    seen.push(sent);
  });
  (function pump() {
    if (closed) return;
    if (sent >= total) return void res.end();
    const n = Math.min(chunk.length, total - sent);
    sent += n;
    const next = () => setTimeout(pump, 10);
    if (res.write(n === chunk.length ? chunk : chunk.subarray(0, n))) next();
    else res.once('drain', next);
  })();
}

// The server's side of each case: what it sends for remote-config.json, and
// `seen`, the bytes it had sent of each answer when its connection closed.
// `worker`: on a second visit, the service worker between the page and the
// server; `closes`: the connection is closed within 20 s all the same.
function configAnswers(dir) {
  const chunk = Buffer.alloc(32 * 1024, 'x');
  const stream = (total, headers) => (seen) => (req, res) => {
    res.writeHead(200, { 'Content-Type': 'application/json', 'Cache-Control': 'no-cache', ...headers });
    sendFor(res, total, chunk, seen);
  };
  const gzip = (body) => () => (req, res) => {
    res.writeHead(200, { 'Content-Type': 'application/json', 'Content-Encoding': 'gzip',
      'Content-Length': body.length, 'Cache-Control': 'no-cache' });
    res.end(body);
  };
  const silent = (seen) => (req, res) => res.on('close', () => seen.push(0));
  const config = fs.readFileSync(path.join(dir, 'remote-config.json'));
  const failed = '[info] Fetch failed for unknown reason';
  const tooLarge = 'the body is larger than 1 MiB';
  const outOfTime = 'the answer did not arrive within 10 s';
  // The first case is the ordinary boot the others' memory is held to.
  return [
    { what: 'an ordinary configuration, gzipped', warning: null,
      ends: '[info] Remote data loaded and ready', answer: gzip(zlib.gzipSync(config)) },
    { what: 'an endless body', warning: tooLarge, ends: failed, stopsEarly: true,
      answer: stream(Infinity, {}) },
    { what: 'a 100 MB body', warning: tooLarge, ends: failed, stopsEarly: true,
      answer: stream(100e6, { 'Content-Length': 100e6 }) },
    // 100 KB on the wire: only the inflated bytes pass the limit.
    { what: 'a gzipped body that inflates to 100 MB', warning: tooLarge, ends: failed,
      answer: gzip(zlib.gzipSync(Buffer.alloc(100e6, ' '), { level: 9 })) },
    { what: 'a server that never answers', warning: outOfTime, ends: failed, closes: true,
      answer: silent },
    // The header reaches the game with the status: an hour, not the 60 s
    // of a 429 that names no time.
    { what: 'a 429 with Retry-After', warning: null, ends: '[info] Fetch throttled until ',
      until: 3600, answer: () => (req, res) => res.writeHead(429, { 'Retry-After': '3600' }).end() },
    { what: 'an endless body through the service worker', warning: tooLarge, ends: failed,
      stopsEarly: true, worker: true, answer: stream(Infinity, {}) },
    { what: 'a server that never answers through the service worker', warning: outOfTime,
      ends: failed, closes: true, worker: true, answer: silent },
  ];
}

// Visits the page for `c`: a first visit, or with `c.worker` a second one
// once the worker of an ordinary first visit controls the page. Resolves
// to the page and the index of its visit's first console line.
async function visitFor(c, context, url, answers, ordinary) {
  const tab = await context.newPage();
  const page = new Page(tab, await tab.createCDPSession());
  if (c.worker) {
    answers.set('remote-config.json', ordinary);
    await tab.goto(url, { waitUntil: 'load', timeout: kBootMs });
    const controlled = await until(() => page.peek('!!navigator.serviceWorker.controller'), 30_000);
    if (!controlled) throw new Error(`${c.what}: no service worker controls the page`);
  }
  const seen = [];
  answers.set('remote-config.json', c.answer(seen));
  const from = page.log.length;
  if (c.worker) await tab.reload({ waitUntil: 'load', timeout: kBootMs });
  else await tab.goto(url, { waitUntil: 'load', timeout: kBootMs });
  return { page, from, seen };
}

// A server that sends too much, too slowly or not at all: the page reaches
// the home screen with the game's own settings and one warning naming the
// limit, the connection is closed once the body passes 1 MiB, and the
// page's memory (the game's heap and the script's) stays within 40 MiB of an
// ordinary boot's. A fresh browser profile each, so that no copy of an
// earlier answer stands in.
export async function checkConfigLimits(browser, url, dir, answers) {
  const name = 'a remote configuration past its limits is given up';
  const shown = [];
  const cases = configAnswers(dir);
  const ordinaryAnswer = cases[0].answer([]);
  let ordinary = null;  // bytes
  const mib = (n) => `${(n / kMiB).toFixed(1)} MiB`;
  try {
    for (const c of cases) {
      const context = await browser.createBrowserContext();
      try {
        const { page, from, seen } = await visitFor(c, context, url, answers, ordinaryAnswer);
        const log = () => page.log.slice(from);
        const home = await page.waitForHome(kBootMs, from);
        // The fetch's end may come after the home screen: at most its 10 s.
        const ended = await until(() => log().find((l) => l.startsWith(c.ends)), 15_000);
        const closed = !c.closes || await until(() => seen.length, 20_000);
        const warnings = log().filter((l) => l.startsWith('[warning] remote config:'));
        const wanted = c.warning ? [`[warning] remote config: remote-config.json: ${c.warning}`] : [];
        const most = seen.length ? Math.max(...seen) : 0;
        const throttled = ended && c.until ? Date.parse(`${ended.slice(c.ends.length).replace(' ', 'T')}Z`) : 0;
        const memory = await page.peek(`wasmMemory.buffer.byteLength +
          (performance.memory ? performance.memory.usedJSHeapSize : 0)`);
        ordinary ??= memory;
        const fail = !home ? 'no home screen'
          : !ended ? `no "${c.ends}" line`
            : JSON.stringify(warnings) !== JSON.stringify(wanted) ? `warnings ${JSON.stringify(warnings)}`
              : c.stopsEarly && !(seen.length && most < 4 * kMiB) ? `${mib(most)} sent`
                : !closed ? 'the connection was still open 20 s after the fetch had ended'
                  : c.until && !(Math.abs(throttled - Date.now() - c.until * 1000) < 60_000) ? `"${ended}"`
                    : memory > ordinary + 40 * kMiB ? `${mib(memory - ordinary)} more memory`
                      : null;
        if (fail) return report(name, false, `${c.what}: ${fail}`);
        const more = `${memory >= ordinary ? '+' : ''}${mib(memory - ordinary)}`;
        shown.push(`${c.what}: ${c.stopsEarly ? `closed after ${mib(most)}, ` : ''}` +
          (memory === ordinary ? `${(memory / kMiB).toFixed(0)} MiB` : more));
      } finally {
        await context.close();
      }
    }
    report(name, true, shown.join('; '));
  } catch (e) {
    report(name, false, e.message);
  } finally {
    answers.delete('remote-config.json');
  }
}
