// Real input in the page: key presses through the browser walk the hero in keyboard
// control, and a game controller (a fake one the page reads through navigator.getGamepads)
// walks him in joystick control, the control the game starts in. What the hero did is read
// from the trace the page writes to its in-memory file system once the program has ended.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  launchBrowser, openPage, pageScreenshot, pageUrl, readPageFile, until, waitExited, waitReady,
} from './lib/browser.mjs';
import { decodePng } from './lib/png.mjs';
import { startSite } from './lib/site.mjs';

// Room play at four times the game's speed: 120 ticks a second.
const speed = '4';
// How long the hero walks, in the game's time: 90 ticks.
const walkMs = 3000;
// Room 1 at level 1 has no obstacle for his first hundred steps right from his start.
const leastSteps = 40;
const keyboardControl = 1, joystickControl = 0;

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

async function screenWidth(page) {
  return decodePng(await pageScreenshot(page)).width;
}

// From the start-up prompt (text mode) to the title (graphics mode).
async function pastStartupPrompt(page) {
  await until(async () => (await screenWidth(page)) === 640, { what: 'the start-up prompt' });
  await page.keyboard.press('Space');
  await until(async () => (await screenWidth(page)) === 320, { what: 'the title after Space' });
}

// Waits until room 1 has played `walkMs` of game time since `from`, then leaves: Esc to
// the menu, Esc out of the program. Returns the trace's lines and the end state.
async function walkThenLeave(page, from) {
  await until(async () => (await virtualMs(page)) >= from + walkMs,
    { timeout: 30_000, what: `${walkMs} ms of play` });
  await page.keyboard.press('Escape');
  await page.keyboard.press('Escape');
  assert.equal(await waitExited(page, 30_000), 0, 'the program ends with status 0 after Esc, Esc');
  const trace = (await readPageFile(page, '/tmp/walk.trace')).toString().trim().split('\n')
    .map((line) => JSON.parse(line));
  const state = JSON.parse((await readPageFile(page, '/tmp/walk.state')).toString());
  return { trace, state };
}

function assertWalkedRight(trace) {
  const screens = trace.filter((l) => l.screen).map((l) => l.screen);
  assert.ok(screens.includes('room'), `room 1 was entered (screens: ${screens.join(' ')})`);
  const ticks = trace.filter((l) => l.tick !== undefined && l.hero && l.room === 1);
  assert.ok(ticks.length > 0, 'the trace has ticks in room 1');
  const start = ticks[0].hero.x;
  const furthest = Math.max(...ticks.map((l) => l.hero.x));
  assert.ok(furthest - start >= leastSteps,
    `the hero walked from x=${start} only as far as x=${furthest} in ${ticks.length} ticks`);
}

const pageArgs = ['--speed', speed, '--trace', '/tmp/walk.trace', '--state', '/tmp/walk.state',
  '--hiscores', '/tmp/HS.DAT'];

test('key presses choose keyboard control, start a game and walk the hero right', async () => {
  const context = await browser.createBrowserContext();
  try {
    const page = await openPage(context, pageUrl(site.url, pageArgs));
    await waitReady(page);
    await pastStartupPrompt(page);
    for (const key of ['c', 'p', '1']) await page.keyboard.press(key);
    const from = await virtualMs(page);
    // In keyboard control one press of Right keeps him walking.
    await page.keyboard.press('ArrowRight');
    const { trace, state } = await walkThenLeave(page, from);
    assertWalkedRight(trace);
    assert.equal(state.control_mode, keyboardControl, 'C at the menu chose keyboard control');
  } finally {
    await context.close();
  }
});

test('a game controller held right walks the hero in joystick control', async () => {
  const context = await browser.createBrowserContext();
  try {
    const page = await openPage(context, pageUrl(site.url, pageArgs), {
      beforeLoad: (p) => p.evaluateOnNewDocument(() => {
        const button = () => ({ pressed: false, touched: false, value: 0 });
        const pad = {
          id: 'Test pad (STANDARD GAMEPAD Vendor: 0000 Product: 0000)', index: 0,
          connected: true, mapping: 'standard', timestamp: performance.now(),
          axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, button), vibrationActuator: null,
        };
        window.testPad = pad;
        Object.defineProperty(Navigator.prototype, 'getGamepads',
          { configurable: true, value: () => [pad, null, null, null] });
      }),
    });
    await waitReady(page);
    await page.evaluate(() => {
      const event = new Event('gamepadconnected');
      Object.defineProperty(event, 'gamepad', { value: window.testPad });
      window.dispatchEvent(event);
    });
    await pastStartupPrompt(page);
    for (const key of ['p', '1']) await page.keyboard.press(key);
    const from = await virtualMs(page);
    await page.evaluate(() => {
      window.testPad.axes[0] = 1;
      window.testPad.timestamp = performance.now();
    });
    const { trace, state } = await walkThenLeave(page, from);
    assertWalkedRight(trace);
    assert.equal(state.control_mode, joystickControl, 'the game is in joystick control');
  } finally {
    await context.close();
  }
});
