// The page as a browser tab: audio waits for the player's first key, a hidden tab stops
// the game's clock (no catching up afterwards) until a key carries on, and once loaded the
// page, its manifest and its icons come without the network.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser, openPage, pageUrl, sleep, until, waitReady, withTimeout } from './lib/browser.mjs';
import { startSite } from './lib/site.mjs';

let site, browser;
before(async () => {
  site = await startSite();
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  await site?.close();
});

const audioState = (page) => page.evaluate(() => window.kib.audioState());
const virtualMs = (page) => page.evaluate(() => window.kib.virtualTimeMs());
const paused = (page) => page.evaluate(() => window.kib.paused);

describe('audio starts with the first key, as browsers allow', () => {
  const cases = [
    { name: 'with sound', args: [], before: 'suspended', after: 'running' },
    { name: 'muted: no audio at all', args: ['--mute'], before: 'none', after: 'none' },
  ];
  for (const c of cases) {
    test(c.name, async () => {
      const context = await browser.createBrowserContext();
      try {
        const page = await openPage(context, pageUrl(site.url, c.args));
        await waitReady(page);
        await sleep(300);
        assert.equal(await audioState(page), c.before, 'the audio before any key');
        await page.keyboard.press('Space');
        await until(async () => (await audioState(page)) === c.after,
          { timeout: 5000, what: `the audio state ${c.after} after Space` });
        // It stays so: a muted page never opens audio later either.
        await sleep(300);
        assert.equal(await audioState(page), c.after, 'the audio a moment after the key');
      } finally {
        await context.close();
      }
    });
  }
});

test('a hidden tab stops the clock without catching up, and a key carries on', async () => {
  const context = await browser.createBrowserContext();
  try {
    const page = await openPage(context, pageUrl(site.url, ['--mute']));
    await waitReady(page);
    // The start-up prompt polls the keyboard on the game's clock: its time runs.
    const running = await virtualMs(page);
    await sleep(500);
    assert.ok((await virtualMs(page)) > running + 100,
      `the clock runs at the start-up prompt (${running} ms, then ${await virtualMs(page)} ms)`);
    assert.equal(await paused(page), false, 'kib.paused while shown');

    const other = await context.newPage();
    await other.bringToFront();
    assert.equal(await page.evaluate(() => document.visibilityState), 'hidden',
      'the page is hidden behind the other tab');
    await until(() => paused(page), { timeout: 3000, what: 'kib.paused once hidden' });
    const hiddenAt = await virtualMs(page);
    await sleep(1500);
    assert.equal(await virtualMs(page), hiddenAt, 'the clock stands still while hidden');
    assert.equal(await paused(page), true, 'kib.paused stays true while hidden');

    const shownAt = Date.now();
    await page.bringToFront();
    await other.close();
    await page.keyboard.press('x');
    await until(async () => !(await paused(page)), { timeout: 3000, what: 'the key to carry on' });
    const carriedOn = await virtualMs(page);
    await sleep(500);
    const later = await virtualMs(page);
    assert.ok(later > carriedOn + 100, `the clock runs again (${carriedOn} ms, then ${later} ms)`);
    // Not the hidden second and a half made up at once: the game time since hiding is
    // no more than the wall time since the tab came back.
    const shownFor = Date.now() - shownAt;
    assert.ok(later - hiddenAt <= shownFor + 100,
      `the clock went from ${hiddenAt} to ${later} ms in ${shownFor} ms of being shown`);
  } finally {
    await context.close();
  }
});

test('once loaded, the page loads and plays again with its server gone', async () => {
  const own = await startSite();
  let closed = false;
  const context = await browser.createBrowserContext();
  try {
    const url = pageUrl(own.url, ['--mute']);
    const page = await openPage(context, url);
    await waitReady(page);
    await withTimeout(page.evaluate(() => navigator.serviceWorker.ready.then(() => true)), 10_000,
      'the service worker', page);
    await own.close();
    closed = true;
    await page.reload({ waitUntil: 'load' });
    await waitReady(page);
    // The game runs: its clock moves at the start-up prompt.
    const at = await virtualMs(page);
    await sleep(300);
    assert.ok((await virtualMs(page)) > at, 'the clock runs in the page loaded offline');
    // An installed page starts from its manifest and shows its icons offline too.
    const kept = await page.evaluate(() => Promise.all(
      ['manifest.webmanifest', 'icon-192.png', 'icon-512.png'].map(async (file) => {
        const response = await fetch(file).catch(() => null);
        return `${file} ${response ? response.status : 'not fetched'}`;
      })));
    assert.deepEqual(kept, ['manifest.webmanifest 200', 'icon-192.png 200', 'icon-512.png 200'],
      'the manifest and its icons offline');
  } finally {
    await context.close();
    if (!closed) await own.close();
  }
});
