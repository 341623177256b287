#!/usr/bin/env node
// The web build in a real browser: serves build/web/ on the loopback, drives
// the system's Chromium through the page as a player would, prints one
// PASS/FAIL line per check and a table of the size and speed figures, and
// exits non-zero when any check fails.
//
//   node tests/web/run.mjs [--dir DIR] [--screenshot FILE] [--phone-screenshot FILE]
//                          [--chromium PATH]
//
// The game is only ever touched through real taps and clicks, apart from the
// consent card and the stand-in adverts, which have no scene objects to aim
// at and are answered with the game's own `tw_command`. Page state is read
// with plain Runtime.evaluate calls, not page.evaluate, because puppeteer
// runs those as user gestures and would unlock the page's audio for it.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import puppeteer from 'puppeteer-core';

import {
  Page, activeButton, activeText, byPath, frameTimes, gzippedSizes, kBootMs, kHomeScene, kPlayScene,
  outcomes, report, serve, settledButton, sleep, until,
} from './support.mjs';
import { checkConfigLimits, checkMissingWasm, checkStoreNotice, secondTab } from './faults.mjs';
import {
  checkLayout, checkManifest, checkOffline, checkPhones, checkVibration, hiddenTabInRun, kPhones,
  kRecordVibrations,
} from './phone.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '..', '..');

const kPrivacyLink = 'https://twinwalls.example/privacy';
const kBudgets = {
  downloadBytes: 1.2e6,  // everything the page fetches, each file gzipped at level 9
  firstFrameMs: 1500,    // from the page's load event to the game's first frame
  // Headless Chromium's frame clock is coarse: a median well past 16.7 ms is a
  // real miss, a few slow frames are not.
  medianFrameMs: 20,
  bootFrameMs: 50,       // the longest of the game's frames after the first, up to the home screen
};

function stop(message) {
  console.error(`run.mjs: ${message}`);
  process.exit(2);
}

function usage(message) {
  console.error(`run.mjs: ${message} (usage: run.mjs [--dir DIR] [--screenshot FILE] ` +
    '[--phone-screenshot FILE] [--chromium PATH])');
  process.exit(2);
}

function parseArgs(argv) {
  const opts = { dir: path.join(root, 'build', 'web'), screenshot: null, phoneShot: null, chromium: null };
  const keys = {
    '--dir': 'dir', '--screenshot': 'screenshot', '--phone-screenshot': 'phoneShot', '--chromium': 'chromium',
  };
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
  const answers = new Map();
  const server = await serve(dir, missing, withheld, answers);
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
    await checkConfigLimits(browser, url, dir, answers);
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
  report('no console error or warning, no failed request', e.length === 0, e.slice(0, 5).join('; '));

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
  const boot = figures.boot;
  row('longest frame before home, own', boot?.own != null ? `${boot.own.toFixed(1)} ms` : 'none',
      `${kBudgets.bootFrameMs} ms`, boot?.own != null && boot.own <= kBudgets.bootFrameMs);
  row('longest interval before home', boot?.interval != null ? `${boot.interval.toFixed(1)} ms` : 'none',
      '-', true);
  console.log(`\n${'budget'.padEnd(34)}${'figure'.padEnd(14)}${'limit'.padEnd(10)}`);
  for (const r of rows) {
    console.log(`${r.name.padEnd(34)}${r.value.padEnd(14)}${r.limit.padEnd(10)}${r.ok ? '' : 'MISSED'}`);
  }
  console.log('');
  report('download within budget', total <= kBudgets.downloadBytes, `${mb(total)} gzipped`);
  report('first frame within budget', rows[1].ok, rows[1].value);
  const bootRow = rows.find((r) => r.name === 'longest frame before home, own');
  report('no frame over 50 ms before the home screen', bootRow.ok,
    `${bootRow.value} of the game's own over ${boot?.frames ?? 0} frames; ` +
    `longest interval ${rows.find((r) => r.name === 'longest interval before home').value}`);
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
    figures.errors ??= [...page.errors, ...page.warnings, ...page.failedRequests];
  }
}

// One player's session: first start on a phone, a run, a reload on a desktop.
async function session(page, url, opts, figures) {
  const tab = page.page;
  // A phone in portrait first: the canvas should take the whole width.
  await tab.setViewport({ width: 412, height: 915, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
  // Listens in on what the page sends to the speakers, to tell sound from silence.
  await tab.evaluateOnNewDocument(kListenIn);
  await tab.evaluateOnNewDocument(kRecordVibrations);
  await tab.evaluateOnNewDocument(kLongestGap);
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
  // After the first frame (the last step of the start-up, timed above) to
  // the home screen: the game's own frame times (logic, drawing, sound made
  // ahead) and the browser's frame intervals.
  figures.boot = await page.peek(`(() => {
    const own = (Module.twFrameTimes || []).slice(1);
    return { own: own.length ? Math.max(...own) : null, frames: own.length,
             interval: window.twLongestGap ?? null };
  })()`);
  await checkLayout(page, 'phone', 412, 915, true);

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
    await hiddenTabInRun(page, opts.browser);
    figures.frames = await frameTimes(page).catch((e) => {
      console.log(`frame times not measured: ${e.message}`);
      return undefined;
    });
    await checkPhones(page, [...kPhones, kPhones[1]]);
    if (opts.phoneShot) {
      await page.page.setViewport({ width: 412, height: 915, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
      await sleep(500);
      fs.mkdirSync(path.dirname(opts.phoneShot), { recursive: true });
      await page.page.screenshot({ path: opts.phoneShot });
      console.log(`screenshot of a run at 412x915: ${opts.phoneShot}`);
    }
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
  // What follows fails requests on purpose.
  figures.errors = [...page.errors, ...page.warnings, ...page.failedRequests];
  await checkOffline(page, kBootMs);
}


const audioState = (page) =>
  page.peek(`(() => {
    const ctx = Module.twAudioContext || (Module.SDL2 && Module.SDL2.audioContext);
    return ctx ? ctx.state : 'none';
  })()`);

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
  // The networks start once consent is answered; the first app-open advert
  // shows as soon as it has loaded.
  await until(() => page.log.includes('[info] App open ad loaded'), 5000, 100);
  await sleep(300);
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

// The longest interval between the browser's frames after the game's first
// one, until the home scene is logged.
const kLongestGap = `(() => {
  let last = null, home = false;
  const log = console.log;
  console.log = function (...a) {
    if (String(a[0]).startsWith('[info] loaded scene "2.Home"')) home = true;
    return log.apply(this, a);
  };
  (function frame(t) {
    if (window.twFirstFrameAt !== undefined && !home) {
      if (last !== null) window.twLongestGap = Math.max(window.twLongestGap ?? 0, t - last);
      last = t;
    }
    if (!home) requestAnimationFrame(frame);
  })(performance.now());
})();`;

const kPlayer = 'Player/PlayerObj';

const kOffer = 'Canvas/FirstRewardOptionObj';

async function leap(page) {
  const name = 'a tap leaps';
  // Taps open once the count-down has run and the slow-motion boost offer
  // that follows it (when the game is online) has gone.
  let countedDown = null;
  let offerSeen = false;
  const ready = await until(async () => {
    await page.closeAdverts();  // the first app-open advert comes once the networks are up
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
  if (!await page.waitForHome(kBootMs, from)) {
    const last = page.log.slice(from).slice(-3).join(' | ') || 'nothing logged';
    report(name, false, page.stopped ?? `no "${kHomeScene}" after the reload (last: ${last})`);
    return;
  }
  await checkLayout(page, 'desktop', 1280, 800, false);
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
  await checkVibration(page, false);
  await checkManifest(page);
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
