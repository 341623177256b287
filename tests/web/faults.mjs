// The page when something around it is wrong: a second tab on the same
// store, a store the game cannot keep, a game that cannot be fetched.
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
