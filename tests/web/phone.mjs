// The page on a phone: it fills the screen, vibrates, installs, starts
// offline and keeps a run through an interruption.
import { activeButton, byPath, kHomeScene, report, settledButton, sleep, until } from './support.mjs';

// The canvas on a phone fills the viewport; on a desktop it keeps 9:16
// between bars, centred.
export async function checkLayout(page, what, vw, vh, fills) {
  const l = await page.peek(`(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    const d = document.documentElement;
    return { x: r.left, y: r.top, w: r.width, h: r.height,
             scrolls: d.scrollWidth > innerWidth || d.scrollHeight > innerHeight,
             loading: !document.getElementById('loading').hidden };
  })()`);
  const problems = [];
  if (fills) {
    if (Math.abs(l.w - vw) > 1 || Math.abs(l.h - vh) > 1) {
      problems.push(`canvas ${l.w}x${l.h} does not cover ${vw}x${vh}`);
    }
  } else {
    if (Math.abs(l.w / l.h - 9 / 16) > 0.01) problems.push(`canvas ${l.w}x${l.h} is not 9:16`);
    if (Math.abs(l.w - vw) > 1 && Math.abs(l.h - vh) > 1) {
      problems.push(`canvas ${l.w}x${l.h} does not fill ${vw}x${vh}`);
    }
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

// The top of the HUD: the score's plate is 140 canvas units tall, the
// pause button 103.
const kHudTops = [['Canvas/ScorePlate', 70], ['Canvas/Topper/Bar/OnPause', 51.5]];
export const kPhones = [
  { name: '360x800', width: 360, height: 800, deviceScaleFactor: 2 },
  { name: '412x915', width: 412, height: 915, deviceScaleFactor: 2.625 },
  { name: '1080x2400 (360x800 at 3 pixels a point)', width: 360, height: 800, deviceScaleFactor: 3 },
];

// During a run on each phone: the canvas covers the viewport and the HUD sits
// within 24 px of its top edge. Leaves the page on the last phone given.
export async function checkPhones(page, phones) {
  for (const phone of phones) {
    const name = `a run fills a ${phone.name} phone`;
    await page.page.setViewport({ ...phone, isMobile: true, hasTouch: true });
    let last = '';
    const ok = await until(async () => {
      const r = await page.canvasRect();
      const d = await page.dump();
      const perUnit = r.w / 720;
      const canvasH = r.h / perUnit;
      const tops = kHudTops.map(([p, half]) => {
        const o = byPath(d, p);
        return o ? o.position[1] + half : -Infinity;
      });
      const gap = (canvasH / 2 - Math.max(...tops)) * perUnit;
      const covers = Math.abs(r.w - phone.width) <= 1 && Math.abs(r.h - phone.height) <= 1;
      last = `canvas ${Math.round(r.w)}x${Math.round(r.h)}, HUD ${gap.toFixed(1)} px below the top`;
      return covers && gap >= 0 && gap <= 24;
    }, 5000, 250);
    report(name, !!ok, last);
  }
}

// A hidden tab in the middle of a run comes back paused, after the app-open
// advert of its return, and stands still until Continue.
export async function hiddenTabInRun(page, browser) {
  const name = 'a hidden tab during a run comes back paused';
  const open = await until(async () => {
    await page.closeAdverts();
    const d = await page.dump();
    const count = byPath(d, 'Canvas/CountDownPanel');
    const paused = byPath(d, 'Canvas/PausePanel');
    const falling = byPath(d, 'Player/PlayerObj/Falling')?.active;
    return !count?.active && !falling && paused && !paused.active && (d.time_scale ?? 1) === 1
      ? d : null;
  }, 15_000, 150);
  if (!open) return report(name, false, 'the run never reached open play');
  console.log(`fullscreen: ${await page.peek('!!document.fullscreenElement')}`);
  const other = await browser.newPage();
  await other.bringToFront();
  const hidden = await page.peek('document.visibilityState');
  await sleep(800);
  await page.page.bringToFront();
  await other.close();
  await sleep(500);
  await page.closeAdverts();
  const d1 = await page.dump();
  await sleep(700);
  const d2 = await page.dump();
  const paused = byPath(d2, 'Canvas/PausePanel')?.active;
  const still = byPath(d1, 'Player')?.position[1] === byPath(d2, 'Player')?.position[1];
  report(name, hidden === 'hidden' && paused && still, hidden !== 'hidden'
    ? `the page stayed ${hidden} behind another tab`
    : !paused ? 'back, but the pause panel is not up' : still ? 'back on the pause panel, standing still'
      : 'the pause panel is up, but the player moved');
  const resume = await settledButton(page, 'Continue', 'Canvas/PausePanel', 3000);
  if (resume) await page.tap(resume.position, true);
}

// Records what the page asks of navigator.vibrate; given before the page loads.
export const kRecordVibrations = `(() => {
  window.twVibrations = [];
  Object.defineProperty(Navigator.prototype, 'vibrate', {
    configurable: true,
    value: function (pattern) { window.twVibrations.push(pattern); return true; },
  });
})();`;

// A button pressed at home vibrates with haptics on, and nothing does with
// them off. Leaves haptics on and the settings closed.
export async function checkVibration(page, touch) {
  const name = 'a button at home vibrates only with haptics on';
  const count = () => page.peek('window.twVibrations.length');
  const press = async (button) => {
    const b = await settledButton(page, button, '', 5000);
    if (!b) throw new Error(`no active ${button} button`);
    await page.tap(b.position, touch);
    await sleep(400);
  };
  try {
    const before = await count();
    await press('OpenSetting');
    const on = await count();
    await press('OnHapticTap');  // off
    const off = await count();
    await press('CloseSetting');
    await press('OpenSetting');
    const after = await count();
    await press('OnHapticTap');  // back on
    await press('CloseSetting');
    await until(async () => !activeButton(await page.dump(), 'CloseSetting', ''), 5000, 200);
    const pattern = JSON.stringify(await page.peek('window.twVibrations[0]'));
    report(name, on > before && after === off,
      `${on - before} with haptics on (first pattern ${pattern}), ${after - off} with them off`);
  } catch (e) {
    report(name, false, e.message);
  }
}

// The manifest names the game, installs it upright and full screen, and
// its icons load at the sizes it gives.
export async function checkManifest(page) {
  const name = 'the web app manifest and its icons load';
  const m = await page.peek(`(async () => {
    const link = document.querySelector('link[rel=manifest]');
    if (!link) return { problem: 'no manifest link' };
    const answer = await fetch(link.href);
    if (!answer.ok) return { problem: 'manifest HTTP ' + answer.status };
    const m = await answer.json();
    const icons = [];
    for (const icon of m.icons || []) {
      const img = new Image();
      img.src = new URL(icon.src, link.href).href;
      const loaded = await img.decode().then(() => true, () => false);
      icons.push({ src: icon.src, sizes: icon.sizes, loaded, w: img.naturalWidth, h: img.naturalHeight });
    }
    return { name: m.name, short: m.short_name, display: m.display, orientation: m.orientation,
             theme: m.theme_color, icons };
  })()`);
  const problems = m.problem ? [m.problem] : [];
  if (!m.problem) {
    if (!m.name || !m.short) problems.push('no name or short name');
    if (!['standalone', 'fullscreen'].includes(m.display)) problems.push(`display ${m.display}`);
    if (m.orientation !== 'portrait') problems.push(`orientation ${m.orientation}`);
    if (!m.theme) problems.push('no theme colour');
    for (const px of [192, 512]) {
      const icon = m.icons.find((i) => i.sizes === `${px}x${px}`);
      if (!icon) problems.push(`no ${px} px icon`);
      else if (!icon.loaded || icon.w !== px || icon.h !== px) {
        problems.push(`${icon.src} is ${icon.loaded ? `${icon.w}x${icon.h}` : 'not loaded'}`);
      }
    }
  }
  report(name, problems.length === 0, problems.length ? problems.join(', ')
    : `"${m.name}", ${m.display}, ${m.orientation}, icons ${m.icons.map((i) => i.sizes).join(' ')}`);
}

// After one visit the service worker holds the game: a reload with the
// network off reaches the home screen.
export async function checkOffline(page, kBootMs) {
  const name = 'after one visit the game starts offline';
  const tab = page.page;
  const ready = await page.peek(`navigator.serviceWorker
    ? Promise.race([navigator.serviceWorker.ready.then(() => !!navigator.serviceWorker.controller),
                    new Promise((r) => setTimeout(() => r(false), 10000))])
    : false`);
  if (!ready) return report(name, false, 'no service worker controls the page');
  const from = page.log.length;
  page.stopped = null;
  await tab.setOfflineMode(true);
  try {
    await tab.reload({ waitUntil: 'load', timeout: kBootMs });
    const home = await page.waitForHome(kBootMs, from);
    const cache = await page.peek('caches.keys().then((k) => k.join(", "))').catch(() => '?');
    const last = page.log.slice(from).slice(-3).join(' | ') || 'nothing logged';
    report(name, home, home ? `"${kHomeScene}" with the network off, from ${cache}`
      : page.stopped ?? `no "${kHomeScene}" with the network off (last: ${last})`);
  } finally {
    await tab.setOfflineMode(false);
  }
}
