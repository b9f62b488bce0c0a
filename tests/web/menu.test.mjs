// The page's menu: opened by its button and by F1, the game's clock standing still and no
// key reaching the game while it is open; its entries in their order, reached with Up and
// Down and changed with Enter, Left and Right; and what they change taking effect at once
// and remembered after a reload: the picture mode (the canvas's box), No flashing and
// Pause on focus loss.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  launchBrowser, openPage, pageUrl, readPageFile, sleep, until, waitReady,
} from './lib/browser.mjs';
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

const virtualMs = (page) => page.evaluate(() => window.kib.virtualTimeMs());
const menuOpen = (page) => page.evaluate(() => window.kib.menuOpen());
const focusedId = (page) => page.evaluate(() => document.activeElement?.id ?? null);

// A page past its start-up prompt, at the title (whose animation keeps the clock running).
async function atTitle(context, args = []) {
  const page = await openPage(context, pageUrl(site.url, ['--mute', ...args]));
  await page.setViewport({ width: 1024, height: 700 });
  await waitReady(page);
  await page.keyboard.press('Space');
  await until(async () => (await page.evaluate(() => window.kib.screen())) === 'title',
    { what: 'the title' });
  return page;
}

async function assertClockStill(page, what) {
  const at = await virtualMs(page);
  await sleep(800);
  assert.equal(await virtualMs(page), at, `the clock stands still ${what}`);
}

async function assertClockRuns(page, what) {
  const at = await virtualMs(page);
  await sleep(500);
  assert.ok((await virtualMs(page)) > at + 200, `the clock runs ${what}`);
}

describe('the menu opens and goes back', () => {
  const ways = [
    { name: 'its button, then Esc', open: (page) => page.click('#menu-button'),
      close: (page) => page.keyboard.press('Escape') },
    { name: 'F1, then F1 again', open: (page) => page.keyboard.press('F1'),
      close: (page) => page.keyboard.press('F1') },
    { name: 'F1, then Back to the game', open: (page) => page.keyboard.press('F1'),
      close: (page) => page.click('#menu-back') },
  ];
  for (const way of ways) {
    test(`by ${way.name}: the game waits and hears no key meanwhile`, async () => {
      const context = await browser.createBrowserContext();
      try {
        const page = await atTitle(context);
        await way.open(page);
        await until(() => menuOpen(page), { timeout: 5000, what: 'the menu open' });
        assert.equal(await focusedId(page), 'menu-volume', 'the menu opens on Volume');
        await sleep(100);
        await assertClockStill(page, 'while the menu is open');
        // A game key pressed in the menu is the menu's: it does not reach the game.
        await page.keyboard.press('KeyC');
        await way.close(page);
        await until(async () => !(await menuOpen(page)), { timeout: 5000, what: 'the menu closed' });
        await assertClockRuns(page, 'once the menu is closed');
        const recording = (await readPageFile(page, '/tmp/recording.kib')).toString();
        assert.doesNotMatch(recording, /key [Cc]$/m, 'the recording has the key pressed in the menu');
        assert.equal(await page.evaluate(() => window.kib.paused), false, 'the game is not paused');
      } finally {
        await context.close();
      }
    });
  }
});

test('Up and Down go through the entries in their order, Enter, Left and Right change them',
  async () => {
    const context = await browser.createBrowserContext();
    try {
      const page = await atTitle(context);
      const entries = await page.evaluate(() => [...document.querySelectorAll('#menu-entries > .entry')]
        .map((entry) => entry.querySelector('label, button, summary').textContent.trim().replace(/\s+/g, ' ')));
      assert.deepEqual(entries, ['Volume', 'Picture: sharp', 'Full screen', 'No flashing',
        'Pause on focus loss', 'Keys', 'Controls', 'Back to the game'], 'the entries in their order');

      await page.keyboard.press('F1');
      await until(() => menuOpen(page), { timeout: 5000, what: 'the menu open' });
      const steps = [
        { key: 'ArrowUp', focused: 'menu-back' },
        { key: 'ArrowDown', focused: 'menu-volume' },
        { key: 'ArrowRight', focused: 'menu-volume', volume: 51 },
        { key: 'Enter', focused: 'menu-volume', muted: true },
        { key: 'ArrowDown', focused: 'menu-picture' },
        { key: 'Enter', focused: 'menu-picture', picture: 'integer' },
        { key: 'ArrowRight', focused: 'menu-picture', picture: 'square' },
        { key: 'ArrowRight', focused: 'menu-picture', picture: 'sharp' },
        { key: 'ArrowLeft', focused: 'menu-picture', picture: 'square' },
        { key: 'ArrowDown', focused: 'menu-full-screen' },
        { key: 'ArrowDown', focused: 'menu-no-flash' },
        { key: 'Enter', focused: 'menu-no-flash', noFlash: true },
        { key: 'ArrowDown', focused: 'menu-focus-pause' },
        { key: 'Enter', focused: 'menu-focus-pause', focusPause: false },
        { key: 'ArrowDown', focused: null, open: 'Keys' },
        { key: 'Enter', focused: null, open: 'Keys', shown: 'Keys' },
        { key: 'ArrowDown', focused: null, open: 'Controls' },
        { key: 'ArrowDown', focused: 'menu-back' },
        { key: 'ArrowDown', focused: 'menu-volume' },
      ];
      for (const step of steps) {
        await page.keyboard.press(step.key);
        const now = await page.evaluate(() => ({
          focused: document.activeElement.id || null,
          summary: document.activeElement.tagName === 'SUMMARY' ? document.activeElement.textContent : null,
          volume: window.kib.volume(),
          muted: window.kib.muted(),
          picture: window.kib.picture(),
          noFlash: document.getElementById('menu-no-flash').checked,
          focusPause: document.getElementById('menu-focus-pause').checked,
          shown: [...document.querySelectorAll('#menu details[open] summary')].map((s) => s.textContent),
        }));
        const what = `after ${step.key} (${JSON.stringify(now)})`;
        assert.equal(now.focused, step.focused, `the focus ${what}`);
        if (step.open) assert.equal(now.summary, step.open, `the entry ${what}`);
        if (step.volume !== undefined) {
          await until(async () => (await page.evaluate(() => window.kib.volume())) === step.volume,
            { timeout: 5000, what: `the game's volume ${step.volume} ${what}` });
        }
        if (step.muted !== undefined) assert.equal(now.muted, step.muted, `Mute ${what}`);
        if (step.picture) assert.equal(now.picture, step.picture, `the picture ${what}`);
        if (step.noFlash !== undefined) assert.equal(now.noFlash, step.noFlash, `No flashing ${what}`);
        if (step.focusPause !== undefined) {
          assert.equal(now.focusPause, step.focusPause, `Pause on focus loss ${what}`);
        }
        if (step.shown) assert.deepEqual(now.shown, [step.shown], `the entries shown open ${what}`);
      }
      await page.keyboard.press('Escape');
      await until(async () => !(await menuOpen(page)), { timeout: 5000, what: 'the menu closed by Esc' });
    } finally {
      await context.close();
    }
  });

// The canvas's box in device pixels, and where it may be.
const pictureBox = (page) => page.evaluate(() => {
  const ratio = window.devicePixelRatio;
  const box = document.getElementById('screen').getBoundingClientRect();
  const frame = document.getElementById('frame').getBoundingClientRect();
  return { width: Math.round(box.width * ratio), height: Math.round(box.height * ratio),
    room: { width: Math.floor(frame.width * ratio), height: Math.floor(frame.height * ratio) } };
});

describe('a picture mode chosen in the menu applies at once and is remembered', () => {
  const modes = [
    { mode: 'integer', clicks: 1, fits: ({ width, height }) => width % 320 === 0 && height % 200 === 0,
      rule: 'whole device pixels across and down' },
    { mode: 'square', clicks: 2, fits: ({ width, height }) => width * 200 === height * 320 && width % 320 === 0,
      rule: 'square pixels at a whole scale' },
  ];
  for (const c of modes) {
    test(c.mode, async () => {
      const context = await browser.createBrowserContext();
      try {
        const page = await atTitle(context);
        const sharp = await pictureBox(page);
        await page.click('#menu-button');
        for (let i = 0; i < c.clicks; i++) await page.click('#menu-picture');
        assert.equal(await page.evaluate(() => window.kib.picture()), c.mode);
        assert.equal(await page.$eval('#menu-picture', (b) => b.textContent), `Picture: ${c.mode}`);
        const changed = await pictureBox(page);
        assert.ok(c.fits(changed), `${c.mode}: ${c.rule}, not ${changed.width}x${changed.height}`);
        assert.notDeepEqual(changed, sharp, 'the picture changed at once');
        assert.ok(changed.width <= changed.room.width && changed.height <= changed.room.height,
          `the picture fits its room: ${JSON.stringify(changed)}`);

        await page.reload({ waitUntil: 'load' });
        await waitReady(page);
        assert.equal(await page.evaluate(() => window.kib.picture()), c.mode, 'the mode after a reload');
        assert.deepEqual(await pictureBox(page), changed, 'the picture after a reload');
        // The address's own --picture goes over what the browser remembers.
        await page.goto(pageUrl(site.url, ['--mute', '--picture', 'sharp']), { waitUntil: 'load' });
        await waitReady(page);
        assert.equal(await page.evaluate(() => window.kib.picture()), 'sharp', 'the address\'s --picture');
        assert.deepEqual(await pictureBox(page), sharp, 'the sharp picture again');
      } finally {
        await context.close();
      }
    });
  }
});

test('No flashing and Pause on focus loss are remembered, and a lost focus then does not pause',
  async () => {
    const context = await browser.createBrowserContext();
    try {
      const page = await atTitle(context);
      await page.click('#menu-button');
      await page.click('#menu-no-flash');
      await page.click('#menu-focus-pause');
      await page.click('#menu-back');
      await page.reload({ waitUntil: 'load' });
      await waitReady(page);
      await page.keyboard.press('Space');
      await page.click('#menu-button');
      assert.deepEqual(await page.evaluate(() => [document.getElementById('menu-no-flash').checked,
        document.getElementById('menu-focus-pause').checked, document.getElementById('no-flash-box').checked]),
      [true, false, true], 'No flashing (in the menu and above the picture) and Pause on focus loss');
      await page.keyboard.press('Escape');
      const other = await context.newPage();
      await other.bringToFront();
      await sleep(1000);
      assert.equal(await page.evaluate(() => window.kib.paused), false, 'the hidden tab is not paused');
      await other.close();
    } finally {
      await context.close();
    }
  });
