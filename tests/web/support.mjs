// What the browser checks share: the one-line report, waiting, the test's own
// server, the download's sizes, and the page as the checks drive it.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';

export const kHomeScene = '2.Home';
export const kPlayScene = '3.GamePlay';
// The longest a page may take to load and reach the home screen.
export const kBootMs = 60_000;

// ---------------------------------------------------------------- reporting

export const outcomes = [];
export function report(name, ok, detail) {
  outcomes.push(ok);
  console.log(`${ok ? 'PASS' : 'FAIL'} ${name}${detail ? `: ${detail}` : ''}`);
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Calls `probe` every `everyMs` until it returns something truthy, for at
// most `ms`; returns that value, or null when time ran out.
export async function until(probe, ms, everyMs = 200) {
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
  '.webmanifest': 'application/manifest+json',
};

// `withheld`: paths answered 404 on purpose, not counted as missing;
// `answers`: paths a check answers itself, by a handler (req, res).
export function serve(dir, missing, withheld, answers = new Map()) {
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
      if (answers.has(rel)) {
        answers.get(rel)(req, res);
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

export function gzippedSizes(dir) {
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

export class Page {
  constructor(page, cdp) {
    this.page = page;
    this.cdp = cdp;
    this.log = [];              // every console line, in order
    this.errors = [];           // console errors and uncaught exceptions
    this.warnings = [];         // console warnings
    this.failedRequests = [];   // 4xx/5xx answers and requests that never completed
    this.lineWaiters = [];
    this.stopped = null;        // the page's own message once the game could not go on
    this.appOpenClosedAt = 0;   // log length when an app-open advert was last closed
    page.on('console', (m) => {
      const text = m.text();
      this.log.push(text);
      if (m.type() === 'error') this.errors.push(`console error: ${text}`);
      if (m.type() === 'warn' || m.type() === 'warning') this.warnings.push(`console warning: ${text}`);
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

  // Waits for a load of the home scene logged at `from` or later, closing the
  // stand-in adverts on the way (the first app-open advert may come up over
  // the loading screen and hold it); false after `ms`.
  async waitForHome(ms, from) {
    const end = Date.now() + ms;
    while (Date.now() < end) {
      if (await this.waitForLine(`[info] loaded scene "${kHomeScene}"`, 500, from)) return true;
      if (this.stopped) return false;
      await this.closeAdverts().catch(() => 0);
    }
    return false;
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
  // centre of the canvas, y up; the canvas is 720 units wide and as tall as
  // the page's shape makes it (1280 at 9:16).
  async tap([x, y], touch) {
    const r = await this.canvasRect();
    const perUnit = r.w / 720;
    const cx = r.x + (360 + x) * perUnit;
    const cy = r.y + r.h / 2 - y * perUnit;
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

export const activeButton = (d, name, under = '') =>
  d.objects.find((o) => o.active && o.name === name && o.button !== undefined &&
                        o.path.startsWith(under));
// The button once it has stopped moving (panels slide in), or null after `ms`.
export async function settledButton(page, name, under, ms) {
  let last = null;
  return until(async () => {
    const b = activeButton(await page.dump(), name, under);
    const still = b && last && b.position.every((v, i) => v === last.position[i]);
    last = b;
    return still ? b : null;
  }, ms, 150);
}

export const byPath = (d, p) => d.objects.find((o) => o.path === p);
export const activeText = (d, suffix) =>
  d.objects.find((o) => o.active && o.path.endsWith(suffix) && o.text !== undefined);


// Frame intervals over about 3 s of play, and the game's own time for each
// of those frames (Module.twFrameTimes, the last few hundred, in ms).
export function frameTimes(page) {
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
