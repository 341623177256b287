#!/usr/bin/env node
// The web build in a real browser: serves build/web/ on the loopback, drives
// the system's Chromium through the page as a player would, prints one
// PASS/FAIL line per check and a table of the size and speed figures, and
// exits non-zero when any check fails.
//
//   node tests/web/run.mjs [--dir DIR] [--screenshot FILE] [--chromium PATH]
//
// The game is only ever touched through real taps and clicks, apart from the
// consent card and the stand-in adverts, which have no scene objects to aim
// at and are answered with the game's own `tw_command`. Page state is read
// with plain Runtime.evaluate calls, not page.evaluate, because puppeteer
// runs those as user gestures and would unlock the page's audio for it.
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '..', '..');

const kHomeScene = '2.Home';
const kPlayScene = '3.GamePlay';
const kPrivacyLink = 'https://twinwalls.example/privacy';
const kBudgets = {
  downloadBytes: 2.5e6,  // everything the page fetches, each file gzipped at level 9
  firstFrameMs: 1500,    // from the page's load event to the game's first frame
  // Headless Chromium's frame clock is coarse: a median well past 16.7 ms is a
  // real miss, a few slow frames are not.
  medianFrameMs: 20,
};
const kBootMs = 60_000;

function stop(message) {
  console.error(`run.mjs: ${message}`);
  process.exit(2);
}

function usage(message) {
  console.error(`run.mjs: ${message} (usage: run.mjs [--dir DIR] [--screenshot FILE] [--chromium PATH])`);
  process.exit(2);
}

function parseArgs(argv) {
  const opts = { dir: path.join(root, 'build', 'web'), screenshot: null, chromium: null };
  const keys = { '--dir': 'dir', '--screenshot': 'screenshot', '--chromium': 'chromium' };
  for (let i = 0; i < argv.length; i++) {
    const key = keys[argv[i]];
    if (!key) usage(`unknown option ${argv[i]}`);
    if (i + 1 >= argv.length || argv[i + 1].startsWith('--')) usage(`${argv[i]} needs a value`);
    opts[key] = path.resolve(argv[++i]);
  }
  return opts;
}

function findChromium(given) {
  const candidates = given ? [given] : process.env.CHROMIUM ? [process.env.CHROMIUM] : [];
  if (!candidates.length) {
    for (const dir of (process.env.PATH || '').split(path.delimiter)) {
      for (const name of ['chromium', 'chromium-browser']) candidates.push(path.join(dir, name));
    }
  }
  const found = candidates.find((p) => {
    try {
      fs.accessSync(p, fs.constants.X_OK);
      return fs.statSync(p).isFile();
    } catch {
      return false;
    }
  });
  if (!found) {
    stop(given || process.env.CHROMIUM
      ? `no Chromium at ${candidates[0]}`
      : 'no chromium on PATH: run scripts/install-deps chromium, or set CHROMIUM');
  }
  return found;
}

// ---------------------------------------------------------------- reporting

const outcomes = [];
function report(name, ok, detail) {
  outcomes.push(ok);
  console.log(`${ok ? 'PASS' : 'FAIL'} ${name}${detail ? `: ${detail}` : ''}`);
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Calls `probe` every `everyMs` until it returns something truthy, for at
// most `ms`; returns that value, or null when time ran out.
async function until(probe, ms, everyMs = 200) {
  const end = Date.now() + ms;
  for (;;) {
    const v = await probe();
    if (v) return v;
    if (Date.now() >= end) return null;
    await sleep(Math.min(everyMs, Math.max(0, end - Date.now())));
  }
}

// ------------------------------------------------------------------ server

const kMime = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.json': 'application/json',
  '.css': 'text/css; charset=utf-8',
};

// `withheld`: paths answered 404 on purpose, not counted as missing.
function serve(dir, missing, withheld) {
  const served = [];
  const server = http.createServer((req, res) => {
    let file = null;
    try {
      const url = new URL(req.url, 'http://localhost');
      const rel = decodeURIComponent(url.pathname).replace(/^\/+/, '') || 'index.html';
      if (withheld.has(rel)) {
        res.writeHead(404, { 'Content-Type': 'text/plain' }).end('withheld\n');
        return;
      }
      const abs = path.resolve(dir, rel);
      if (abs.startsWith(dir + path.sep) && fs.statSync(abs).isFile()) file = abs;
    } catch {
      // a malformed or missing path is a 404 like any other
    }
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, { Allow: 'GET, HEAD' }).end();
      return;
    }
    if (!file) {
      missing.push(req.url);
      res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
      return;
    }
    served.push(path.relative(dir, file));
    const type = kMime[path.extname(file)] || 'application/octet-stream';
    res.writeHead(200, {
      'Content-Type': type,
      'Content-Length': fs.statSync(file).size,
      'Cache-Control': 'no-cache',
    });
    if (req.method === 'HEAD') res.end();
    else fs.createReadStream(file).pipe(res);
  });
  server.served = served;  // the files handed out, in order
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => resolve(server));
  });
}

// ------------------------------------------------------------------- sizes

function gzippedSizes(dir) {
  const rows = [];
  const walk = (d) => {
    for (const e of fs.readdirSync(d, { withFileTypes: true })) {
      const p = path.join(d, e.name);
      if (e.isDirectory()) walk(p);
      else rows.push({
        file: path.relative(dir, p),
        raw: fs.statSync(p).size,
        gz: zlib.gzipSync(fs.readFileSync(p), { level: 9 }).length,
      });
    }
  };
  walk(dir);
  return rows.sort((a, b) => b.gz - a.gz);
}

// ------------------------------------------------------------------ the page

class Page {
  constructor(page, cdp) {
    this.page = page;
    this.cdp = cdp;
    this.log = [];              // every console line, in order
    this.errors = [];           // console errors and uncaught exceptions
    this.failedRequests = [];   // 4xx/5xx answers and requests that never completed
    this.lineWaiters = [];
    this.stopped = null;        // the page's own message once the game could not go on
    this.appOpenClosedAt = 0;   // log length when an app-open advert was last closed
    page.on('console', (m) => {
      const text = m.text();
      this.log.push(text);
      if (m.type() === 'error') this.errors.push(`console error: ${text}`);
      // The page reports a game that stopped or never loaded in one line
      // beginning with the game's name: nothing is coming after that.
      if (m.type() === 'error' && text.startsWith('Twin Walls ')) this.stopped = text;
      this.lineWaiters = this.lineWaiters.filter((w) => !w.check());
    });
    page.on('pageerror', (e) => this.errors.push(`uncaught: ${e.message.split('\n')[0]}`));
    page.on('requestfailed', (r) => {
      this.failedRequests.push(`${r.url()} (${r.failure()?.errorText ?? 'failed'})`);
    });
    page.on('response', (r) => {
      if (r.status() >= 400) this.failedRequests.push(`${r.url()} (HTTP ${r.status()})`);
    });
  }

  // Resolves true once a console line equal to `line` shows at index `from`
  // or later, false after `ms` or once the game has stopped.
  waitForLine(line, ms, from = 0) {
    return new Promise((resolve) => {
      let timer = null;
      const w = {
        check: () => {
          for (let i = from; i < this.log.length; i++) {
            if (this.log[i] === line) {
              clearTimeout(timer);
              resolve(true);
              return true;
            }
          }
          if (this.stopped) {
            clearTimeout(timer);
            resolve(false);
            return true;
          }
          return false;
        },
      };
      if (w.check()) return;
      timer = setTimeout(() => {
        this.lineWaiters = this.lineWaiters.filter((x) => x !== w);
        resolve(false);
      }, ms);
      this.lineWaiters.push(w);
    });
  }

  async peek(expression) {
    const r = await this.cdp.send('Runtime.evaluate', {
      expression, returnByValue: true, awaitPromise: true,
    });
    if (r.exceptionDetails) {
      const e = r.exceptionDetails;
      throw new Error((e.exception?.description ?? e.text).split('\n')[0]);
    }
    return r.result.value;
  }

  dump() {
    return this.peek("JSON.parse(Module.ccall('tw_scene_dump', 'string', [], []))");
  }

  command(line) {
    return this.peek(`Module.ccall('tw_command', 'number', ['string'], [${JSON.stringify(line)}])`);
  }

  canvasRect() {
    return this.peek(`(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      return { x: r.left, y: r.top, w: r.width, h: r.height };
    })()`);
  }

  // A real tap (or, without touch, a click) at canvas units: origin at the
  // centre of the 720 x 1280 canvas, y up.
  async tap([x, y], touch) {
    const r = await this.canvasRect();
    const cx = r.x + ((360 + x) / 720) * r.w;
    const cy = r.y + ((640 - y) / 1280) * r.h;
    if (touch) await this.page.touchscreen.tap(cx, cy);
    else await this.page.mouse.click(cx, cy);
  }

  // The stand-in adverts wait for their close button; a player would press it.
  async closeAdverts() {
    let closed = 0;
    for (let i = 0; i < 5; i++) {
      const d = await this.dump();
      const advert = d.overlays.find((o) => o.kind === 'advert');
      if (!advert) break;
      if ((await this.command('press AdClose')) !== 0) break;
      if (advert.format === 'app_open') this.appOpenClosedAt = this.log.length;
      closed++;
      await sleep(300);
    }
    return closed;
  }
}

const activeButton = (d, name, under = '') =>
  d.objects.find((o) => o.active && o.name === name && o.button !== undefined &&
                        o.path.startsWith(under));
// The button once it has stopped moving (panels slide in), or null after `ms`.
async function settledButton(page, name, under, ms) {
  let last = null;
  return until(async () => {
    const b = activeButton(await page.dump(), name, under);
    const still = b && last && b.position.every((v, i) => v === last.position[i]);
    last = b;
    return still ? b : null;
  }, ms, 150);
}

const byPath = (d, p) => d.objects.find((o) => o.path === p);
const activeText = (d, suffix) =>
  d.objects.find((o) => o.active && o.path.endsWith(suffix) && o.text !== undefined);

// ------------------------------------------------------------------- checks

async function main() {
  const opts = parseArgs(process.argv.slice(2));
  const dir = fs.existsSync(opts.dir) ? fs.realpathSync(opts.dir) : opts.dir;
  for (const f of ['index.html', 'twinwalls.js', 'twinwalls.wasm', 'twinwalls.data']) {
    if (!fs.existsSync(path.join(dir, f))) stop(`${path.join(dir, f)} is missing: run make web first`);
  }
  const chromium = findChromium(opts.chromium);

  const missing = [];
  const withheld = new Set();
  const server = await serve(dir, missing, withheld);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'twinwalls-chromium-'));
  const args = [
    '--headless=new',
    // WebGL on the processor: SwiftShader behind ANGLE, no GPU needed.
    '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--no-first-run', '--disable-quic',
    `--user-data-dir=${profile}`,
    ...(process.getuid?.() === 0 ? ['--no-sandbox'] : []),
    'about:blank',
  ];
  const browser = await puppeteer.launch({
    executablePath: chromium, ignoreDefaultArgs: true, args, pipe: true, defaultViewport: null,
  });
  const figures = {};
  opts.served = server.served;
  opts.browser = browser;
  try {
    await runChecks(browser, url, opts, figures);
    await checkStoreNotice(browser, url);
    withheld.add('twinwalls.wasm');
    await checkMissingWasm(browser, url);
  } finally {
    await browser.close().catch(() => {});
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }

  const sizes = gzippedSizes(dir);
  const total = sizes.reduce((s, r) => s + r.gz, 0);
  const kb = (n) => `${(n / 1024).toFixed(1)} KiB`;
  console.log('\nfile                          size        gzipped');
  for (const r of sizes) console.log(`${r.file.padEnd(30)}${kb(r.raw).padEnd(12)}${kb(r.gz)}`);
  figures.download = total;

  const e = [...figures.errors ?? [], ...missing.map((m) => `404 at the server: ${m}`)];
  report('no console error, no failed request', e.length === 0, e.slice(0, 5).join('; '));

  const rows = [];
  const row = (name, value, limit, ok) => rows.push({ name, value, limit, ok });
  const mb = (n) => `${(n / 1e6).toFixed(2)} MB`;
  row('download, gzipped', mb(total), mb(kBudgets.downloadBytes), total <= kBudgets.downloadBytes);
  const ff = figures.firstFrameMs;
  row('first frame after load', ff === undefined ? 'none' : `${(ff / 1000).toFixed(2)} s`,
      `${(kBudgets.firstFrameMs / 1000).toFixed(2)} s`, ff !== undefined && ff <= kBudgets.firstFrameMs);
  const fr = figures.frames;
  const ms = (v) => (fr ? `${v.toFixed(1)} ms` : 'none');
  row('frame interval, median', ms(fr?.interval.median), `${kBudgets.medianFrameMs} ms`,
      !!fr && fr.interval.median <= kBudgets.medianFrameMs);
  row('frame interval, 95th percentile', ms(fr?.interval.p95), '-', true);
  const own = (v) => (fr?.work ? `${v.toFixed(1)} ms` : 'not exposed');
  row("game's own frame time, median", own(fr?.work?.median), `${kBudgets.medianFrameMs} ms`,
      !fr?.work || fr.work.median <= kBudgets.medianFrameMs);
  row("game's own frame time, 95th pct", own(fr?.work?.p95), '-', true);
  if (fr) row('frames measured', `${fr.interval.count} in ${(fr.spanMs / 1000).toFixed(1)} s`, '-', true);
  console.log(`\n${'budget'.padEnd(34)}${'figure'.padEnd(14)}${'limit'.padEnd(10)}`);
  for (const r of rows) {
    console.log(`${r.name.padEnd(34)}${r.value.padEnd(14)}${r.limit.padEnd(10)}${r.ok ? '' : 'MISSED'}`);
  }
  console.log('');
  report('download within budget', total <= kBudgets.downloadBytes, `${mb(total)} gzipped`);
  report('first frame within budget', rows[1].ok, rows[1].value);
  report('steady frame within budget', rows[2].ok && rows[4].ok,
    fr ? `median interval ${rows[2].value}, median own time ${rows[4].value}` : 'not measured');

  const failed = outcomes.filter((ok) => !ok).length;
  console.log(`${outcomes.length - failed} passed, ${failed} failed`);
  return failed ? 1 : 0;
}

async function runChecks(browser, url, opts, figures) {
  const tab = (await browser.pages())[0] ?? (await browser.newPage());
  const page = new Page(tab, await tab.createCDPSession());
  try {
    await session(page, url, opts, figures);
  } finally {
    figures.errors = [...page.errors, ...page.failedRequests];
  }
}

// A page whose game cannot be fetched says so on the page and in the console.
async function checkMissingWasm(browser, url) {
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
async function checkStoreNotice(browser, url) {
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

// One player's session: first start on a phone, a run, a reload on a desktop.
async function session(page, url, opts, figures) {
  const tab = page.page;
  // A phone in portrait first: the canvas should take the whole width.
  await tab.setViewport({ width: 412, height: 915, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
  // Listens in on what the page sends to the speakers, to tell sound from silence.
  await tab.evaluateOnNewDocument(kListenIn);
  const t0 = Date.now();
  await tab.goto(url, { waitUntil: 'load', timeout: kBootMs });

  // Boot to the home screen.
  const home = await page.waitForLine(`[info] loaded scene "${kHomeScene}"`, kBootMs - (Date.now() - t0));
  report('boots to the home screen', home,
    home ? `"${kHomeScene}" after ${((Date.now() - t0) / 1000).toFixed(1)} s`
      : page.stopped ?? `no "${kHomeScene}" within ${kBootMs / 1000} s`);
  if (!home) {
    for (const n of ['first start and a run', 'a tap leaps', 'reload keeps the store']) {
      report(n, false, 'the page never reached the home screen');
    }
    return;
  }

  // The remote configuration comes from beside the page, through the browser's fetch.
  const fetched = page.log.includes('[info] Fetch completed successfully!');
  const asked = opts.served.includes('remote-config.json');
  report('remote configuration fetched by the browser', fetched && asked,
    asked ? (fetched ? 'remote-config.json served and the fetch completed'
      : 'remote-config.json served, but the game logged no completed fetch')
      : 'the page never asked for remote-config.json');

  figures.firstFrameMs = await page.peek(`new Promise((resolve) => {
    const nav = performance.getEntriesByType('navigation')[0];
    const t0 = performance.now();
    (function wait() {
      if (window.twFirstFrameAt !== undefined) {
        resolve(Math.max(0, window.twFirstFrameAt - nav.loadEventStart));
      }
      else if (performance.now() - t0 > 5000) resolve(undefined);
      else requestAnimationFrame(wait);
    })();
  })`);
  await checkLayout(page, 'phone', 412, 915);

  // The consent card, then a real tap on StartGame.
  let started = false;
  let best = null;
  try {
    started = await firstRun(page);
  } catch (e) {
    report('first start and a run', false, e.message);
  }
  if (started) {
    try {
      await leap(page);
    } catch (e) {
      report('a tap leaps', false, e.message);
    }
    figures.frames = await frameTimes(page).catch((e) => {
      console.log(`frame times not measured: ${e.message}`);
      return undefined;
    });
    try {
      best = await waitForBest(page);
    } catch (e) {
      report('reload keeps the store', false, e.message);
    }
  } else {
    report('a tap leaps', false, 'no run to tap in');
  }
  if (best !== null) await reload(page, best, opts);
  else if (started) report('reload keeps the store', false, 'no best score to keep');
  else report('reload keeps the store', false, 'no run was played');
  await secondTab(page, opts.browser, url);
}

async function checkLayout(page, what, vw, vh) {
  const l = await page.peek(`(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    const d = document.documentElement;
    return { x: r.left, y: r.top, w: r.width, h: r.height,
             scrolls: d.scrollWidth > innerWidth || d.scrollHeight > innerHeight,
             loading: !document.getElementById('loading').hidden };
  })()`);
  const problems = [];
  if (Math.abs(l.w / l.h - 9 / 16) > 0.01) problems.push(`canvas ${l.w}x${l.h} is not 9:16`);
  if (Math.abs(l.w - vw) > 1 && Math.abs(l.h - vh) > 1) {
    problems.push(`canvas ${l.w}x${l.h} does not fill ${vw}x${vh}`);
  }
  if (Math.abs(l.x - (vw - l.w) / 2) > 1 || Math.abs(l.y - (vh - l.h) / 2) > 1) {
    problems.push('canvas not centred');
  }
  const at = `canvas ${Math.round(l.w)}x${Math.round(l.h)} at ${Math.round(l.x)},${Math.round(l.y)}`;
  if (l.scrolls) problems.push('the page scrolls');
  if (l.loading) problems.push('loading bar still shown');
  report(`page layout on a ${what} (${vw}x${vh})`, problems.length === 0,
    problems.length ? problems.join(', ') : at);
}

const audioState = (page) =>
  page.peek('(Module.SDL2 && Module.SDL2.audioContext) ? Module.SDL2.audioContext.state : "none"');

async function firstRun(page) {
  const name = 'first start and a run';
  const consentUp = async () => (await page.dump()).overlays.some((o) => o.kind === 'consent');
  const consent = await until(consentUp, 10_000, 250);
  if (!consent) {
    report(name, false, 'no consent card on the first start');
    return false;
  }
  const answer = await page.command('press ConsentYes');
  if (answer !== 0) {
    report(name, false, `press ConsentYes returned ${answer}`);
    return false;
  }
  const gone = await until(async () => !(await consentUp()), 3000, 100);
  if (!gone) {
    report(name, false, 'the consent card stayed after ConsentYes');
    return false;
  }
  const adverts = await page.closeAdverts();

  const audioBefore = await audioState(page);
  const from = page.log.length;
  const button = await settledButton(page, 'StartGame', '', 5000);
  if (!button) {
    report(name, false, `no active StartGame button in "${(await page.dump()).scene}"`);
    return false;
  }
  await page.tap(button.position, true);
  // The first start explains the game on a card with its own StartGame.
  let info = false;
  const playing = await until(async () => {
    if (page.log.slice(from).includes(`[info] loaded scene "${kPlayScene}"`)) return true;
    if (!info && activeButton(await page.dump(), 'StartGame', 'Canvas/InfoPanel')) {
      info = true;
      const again = await settledButton(page, 'StartGame', 'Canvas/InfoPanel', 3000);
      if (again) await page.tap(again.position, true);
    }
    return false;
  }, 15_000, 250);
  const d = await page.dump();
  const ok = !!playing && d.scene === kPlayScene;
  report(name, ok, ok
    ? ['consent answered', info && 'how-to card shown and closed',
       adverts && `${adverts} advert(s) closed`, `run started in "${d.scene}"`].filter(Boolean).join(', ')
    : `still in "${d.scene}" 15 s after the StartGame tap`);

  // The tap above was the page's first input: it must have let the sound out.
  const audioAfter = await until(async () => {
    const s = await audioState(page);
    return s === 'running' ? s : null;
  }, 2000, 100) ?? await audioState(page);
  report('first tap unlocks audio', audioAfter === 'running',
    `audio context ${audioBefore} before the first tap, ${audioAfter} after`);
  // The run's music: heard at the speakers, not only a context that runs.
  let loudest = 0;
  await until(async () => {
    loudest = Math.max(loudest, (await page.peek(kLoudness)) ?? 0);
    return loudest > kHeard;
  }, 3000, 100);
  report('the page plays sound', loudest > kHeard, `loudest RMS ${loudest.toFixed(4)} at the output`);
  return ok;
}

// Taps the first node the page connects to its speakers with an analyser.
const kListenIn = `(() => {
  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function (dest, ...rest) {
    const r = connect.call(this, dest, ...rest);
    if (typeof AudioDestinationNode !== 'undefined' && dest instanceof AudioDestinationNode &&
        !window.twListen) {
      window.twListen = this.context.createAnalyser();
      window.twListen.fftSize = 2048;
      connect.call(this, window.twListen);
    }
    return r;
  };
})();`;
// The RMS of the last 2048 samples sent to the speakers, or null.
const kLoudness = `(() => {
  const a = window.twListen;
  if (!a) return null;
  const b = new Float32Array(a.fftSize);
  a.getFloatTimeDomainData(b);
  let sum = 0;
  for (const v of b) sum += v * v;
  return Math.sqrt(sum / b.length);
})()`;
const kHeard = 0.001;

const kPlayer = 'Player/PlayerObj';

const kOffer = 'Canvas/FirstRewardOptionObj';

async function leap(page) {
  const name = 'a tap leaps';
  // Taps open once the count-down has run and the slow-motion boost offer
  // that follows it (when the game is online) has gone.
  let countedDown = null;
  let offerSeen = false;
  const ready = await until(async () => {
    const d = await page.dump();
    const c = byPath(d, 'Canvas/CountDownPanel');
    if (!byPath(d, kPlayer) || (c && c.active)) return null;
    countedDown ??= Date.now();
    const offer = byPath(d, kOffer);
    if (offer && offer.active) {
      offerSeen = true;
      return null;
    }
    return (offerSeen || Date.now() - countedDown > 1000) && (d.time_scale ?? 1) === 1 ? d : null;
  }, 20_000, 100);
  if (!ready) {
    report(name, false, `no ${kPlayer}, or the count-down and the boost offer did not end`);
    return;
  }
  const x0 = byPath(ready, kPlayer).position[0];
  await page.tap([0, 0], true);
  let x1 = x0;
  const moved = await until(async () => {
    const p = byPath(await page.dump(), kPlayer);
    if (p) x1 = p.position[0];
    return p && Math.abs(x1 - x0) > 0.5;
  }, 1500, 50);
  report(name, !!moved, `${kPlayer} x ${x0} -> ${x1}${moved ? '' : ' within 1.5 s of the tap'}`);
}

// Frame intervals over about 3 s of play, and the game's own time for each
// of those frames (Module.twFrameTimes, the last few hundred, in ms).
function frameTimes(page) {
  return page.peek(`new Promise((resolve) => {
    const times = [];
    const t0 = performance.now();
    const stats = (v) => {
      v.sort((a, b) => a - b);
      const at = (p) => v[Math.min(v.length - 1, Math.floor(p * v.length))];
      return { count: v.length, median: at(0.5), p95: at(0.95) };
    };
    function frame(t) {
      times.push(t);
      if (t - t0 < 3000) requestAnimationFrame(frame);
      else {
        const gaps = times.slice(1).map((v, i) => v - times[i]);
        const own = Module.twFrameTimes;
        resolve({
          spanMs: times[times.length - 1] - times[0],
          interval: stats(gaps),
          // The game runs one frame a display refresh, as this loop does.
          work: Array.isArray(own) && own.length ? stats(own.slice(-gaps.length)) : null,
        });
      }
    }
    frame(t0);
  })`);
}

// The climber left alone falls: the revive offer runs out, then the fail
// screen shows the best score.
async function waitForBest(page) {
  let text = null;
  await until(async () => {
    await page.closeAdverts();
    const t = activeText(await page.dump(), 'FailedPanel/Card/HighScore');
    if (t && /^\d+$/.test(t.text)) text = t.text;
    return text;
  }, 45_000, 500);
  if (text === null) throw new Error('no fail screen with a best score within 45 s');
  return text;
}

async function reload(page, best, opts) {
  const name = 'reload keeps the store';
  const tab = page.page;
  // The same profile, now on a desktop window: the canvas letterboxes.
  await tab.setViewport({ width: 1280, height: 800, deviceScaleFactor: 1, isMobile: false, hasTouch: false });
  const from = page.log.length;
  page.stopped = null;
  await tab.reload({ waitUntil: 'load', timeout: kBootMs });
  // Consent was answered on the first start, so the app-open advert comes
  // during the loading screen, which holds still under it: close it as a player would.
  const homeLine = `[info] loaded scene "${kHomeScene}"`;
  const home = await until(async () => {
    if (page.log.slice(from).includes(homeLine)) return true;
    // Until the new page's game is up there is nothing to ask.
    if (page.log.length > from) await page.closeAdverts().catch(() => 0);
    return false;
  }, kBootMs, 250);
  if (!home) {
    report(name, false, page.stopped ?? `no "${kHomeScene}" after the reload`);
    return;
  }
  await checkLayout(page, 'desktop', 1280, 800);
  // On the first start the consent card was up well before the home screen.
  await sleep(1000);
  let d = await page.dump();
  if (d.overlays.some((o) => o.kind === 'consent')) {
    report(name, false, 'the consent card came back');
    return;
  }
  await page.closeAdverts();
  if (opts.screenshot) {
    fs.mkdirSync(path.dirname(opts.screenshot), { recursive: true });
    await tab.screenshot({ path: opts.screenshot });
    console.log(`screenshot of the home screen: ${opts.screenshot}`);
  }
  await privacyLink(page, opts.browser);
  await hiddenTab(page, opts.browser);
  const button = await settledButton(page, 'StartGame', '', 5000);
  if (!button) {
    d = await page.dump();
    report(name, false, `no active StartGame button in "${d.scene}" after the reload`);
    return;
  }
  const playFrom = page.log.length;
  await page.tap(button.position, false);
  let infoBack = false;
  await until(async () => {
    if (page.log.slice(playFrom).includes(`[info] loaded scene "${kPlayScene}"`)) return true;
    infoBack = !!activeButton(await page.dump(), 'StartGame', 'Canvas/InfoPanel');
    return infoBack;
  }, 15_000, 200);
  if (infoBack) {
    report(name, false, 'the how-to card came back');
    return;
  }
  d = await page.dump();
  if (d.scene !== kPlayScene) {
    report(name, false, `the StartGame click after the reload left the game in "${d.scene}"`);
    return;
  }
  const shown = byPath(d, 'Canvas/BestValue');
  report(name, shown?.text === best,
    `best ${best} before the reload, ${shown ? shown.text : 'no Canvas/BestValue'} after; ` +
    'no consent or how-to card');
}

// One tab at a time on the store: a second one says why and does not start,
// and the first plays on.
async function secondTab(page, browser, url) {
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

// A hidden tab is the app in the background: coming back shows the app-open
// advert, as a phone does on its return.
async function hiddenTab(page, browser) {
  const name = 'a hidden tab goes to the background';
  // The app-open advert shows on a return only once one is loaded and held;
  // the last one shown is loaded anew after it closes.
  const held = await until(() =>
    page.log.slice(page.appOpenClosedAt).includes('[info] App open ad loaded'), 15_000, 200);
  if (!held) return report(name, false, 'no app-open advert loaded to show on the return');
  const other = await browser.newPage();
  await other.bringToFront();
  const hidden = await page.peek('document.visibilityState');
  await sleep(1000);
  await page.page.bringToFront();
  await other.close();
  const advert = await until(async () =>
    (await page.dump()).overlays.some((o) => o.kind === 'advert' && o.format === 'app_open'), 5000, 200);
  report(name, hidden === 'hidden' && advert, hidden !== 'hidden'
    ? `the page stayed ${hidden} behind another tab`
    : advert ? 'hidden, then back with the app-open advert' : 'back, but no app-open advert within 5 s');
  await page.closeAdverts();
}

// The settings card's privacy policy opens in a new tab, by a real click.
async function privacyLink(page, browser) {
  const name = 'a link opens in a new tab';
  const open = await settledButton(page, 'OpenSetting', '', 5000);
  if (!open) return report(name, false, 'no active OpenSetting button on the home screen');
  await page.tap(open.position, false);
  const link = await settledButton(page, 'OnPrivacyPolicy', '', 5000);
  if (!link) return report(name, false, 'no privacy policy button on the settings card');
  const tab = browser.waitForTarget((t) => t.url().startsWith(kPrivacyLink), { timeout: 5000 })
    .catch(() => null);
  await page.tap(link.position, false);
  const target = await tab;
  report(name, !!target, target ? target.url() : `no tab for ${kPrivacyLink} within 5 s`);
  if (target) await (await target.page())?.close().catch(() => {});
  // The new tab hid this one: back to it, past the advert of its return.
  await page.page.bringToFront();
  await sleep(500);
  await page.closeAdverts();
  const close = await settledButton(page, 'CloseSetting', '', 5000);
  if (close) await page.tap(close.position, false);
  await until(async () => !activeButton(await page.dump(), 'CloseSetting', ''), 5000, 200);
}

const watchdog = setTimeout(() => {
  console.log('FAIL run.mjs: still running after 5 minutes, stopped');
  process.exit(1);
}, 300_000);
watchdog.unref();

main().then((code) => process.exit(code), (e) => {
  console.log(`FAIL run.mjs: ${e.message.split('\n')[0]}`);
  process.exit(1);
});
