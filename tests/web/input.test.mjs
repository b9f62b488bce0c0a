// Real input in the page: key presses through the browser walk the hero in keyboard
// control, and a game controller (a fake one the page reads through navigator.getGamepads)
// walks him in joystick control, the control the game starts in, and drives the menus with
// the buttons every host gives them. What the game did is read from the trace and the
// recording the page writes to its in-memory file system.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  launchBrowser, openPage, pageScreenshot, pageUrl, readPageFile, sleep, until, waitExited,
  waitReady,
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

test('with no controller, of two opposite arrows held the later is the stick', async () => {
  const context = await browser.createBrowserContext();
  try {
    const page = await openPage(context, pageUrl(site.url, pageArgs));
    await waitReady(page);
    await pastStartupPrompt(page);
    for (const key of ['p', '1']) await page.keyboard.press(key);
    const from = await virtualMs(page);
    await page.keyboard.down('ArrowLeft');
    await page.keyboard.down('ArrowRight');
    const { trace, state } = await walkThenLeave(page, from);
    assertWalkedRight(trace);
    assert.equal(state.control_mode, joystickControl, 'the game is in joystick control');
  } finally {
    await context.close();
  }
});

// A controller of the standard layout, put in place of the browser's before the page loads:
// window.testPad is it, its buttons and axes set by the test.
function fakePad(page) {
  return page.evaluateOnNewDocument(() => {
    const button = () => ({ pressed: false, touched: false, value: 0 });
    const pad = {
      id: 'Test pad (STANDARD GAMEPAD Vendor: 0000 Product: 0000)', index: 0,
      connected: true, mapping: 'standard', timestamp: performance.now(),
      axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, button), vibrationActuator: null,
    };
    window.testPad = pad;
    Object.defineProperty(Navigator.prototype, 'getGamepads',
      { configurable: true, value: () => [pad, null, null, null] });
  });
}

// The browser shows a controller to the page once it has been used.
function connectPad(page) {
  return page.evaluate(() => {
    const event = new Event('gamepadconnected');
    Object.defineProperty(event, 'gamepad', { value: window.testPad });
    window.dispatchEvent(event);
  });
}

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
    const page = await openPage(context, pageUrl(site.url, pageArgs), { beforeLoad: fakePad });
    await waitReady(page);
    await connectPad(page);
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

// The standard layout's buttons.
const pad = { a: 0, b: 1, x: 2, y: 3, rightShoulder: 5, back: 8 };

function setButton(page, index, pressed) {
  return page.evaluate((i, down) => {
    Object.assign(window.testPad.buttons[i], { pressed: down, touched: down, value: down ? 1 : 0 });
    window.testPad.timestamp = performance.now();
  }, index, pressed);
}

// Holds the button until `done` says the game took it, then lets it go and gives the page
// time to see it let go, so that the next press is a press of its own.
async function pressButton(page, index, done, what) {
  await setButton(page, index, true);
  await until(done, { timeout: 20_000, what });
  await setButton(page, index, false);
  await sleep(600);
}

async function pageText(page, file) {
  return (await readPageFile(page, file)).toString();
}

// The trace so far: the page writes it out at every screen line.
async function traceLines(page) {
  return (await pageText(page, '/tmp/pad.trace')).trim().split('\n').map((l) => JSON.parse(l));
}

const screensSeen = async (page, name) =>
  (await traceLines(page)).filter((l) => l.screen === name).length;

test('a controller drives the menu and the level prompt with the buttons of the screen shown',
  async () => {
    const context = await browser.createBrowserContext();
    try {
      const args = ['--speed', speed, '--trace', '/tmp/pad.trace', '--state', '/tmp/pad.state',
        '--hiscores', '/tmp/HS.DAT', '--record', '/tmp/pad.kib'];
      const page = await openPage(context, pageUrl(site.url, args), { beforeLoad: fakePad });
      await waitReady(page);
      await connectPad(page);
      // "Press any key" at the start-up prompt: A goes on.
      await until(async () => (await screenWidth(page)) === 640, { what: 'the start-up prompt' });
      await pressButton(page, pad.a, async () => (await screenWidth(page)) === 320,
        'the title after A');
      // X at the menu is C: the control mode changes.
      await pressButton(page, pad.x,
        async () => /^t=\S+ key C$/m.test(await pageText(page, '/tmp/pad.kib')), 'C from X');
      // A at the menu plays; then each level button starts a game at its level, and Back
      // leaves it for the menu.
      const levels = [[pad.b, 2], [pad.a, 1], [pad.x, 3], [pad.y, 4], [pad.rightShoulder, 5]];
      for (const [index, level] of levels) {
        const prompts = await screensSeen(page, 'level-prompt');
        await pressButton(page, pad.a,
          async () => (await screensSeen(page, 'level-prompt')) > prompts, 'the level prompt');
        const rooms = await screensSeen(page, 'room');
        await pressButton(page, index, async () => (await screensSeen(page, 'room')) > rooms,
          `room 1 after button ${index}`);
        const menus = await screensSeen(page, 'menu');
        await pressButton(page, pad.back, async () => (await screensSeen(page, 'menu')) > menus,
          'the menu after Back');
        const ticks = (await traceLines(page)).filter((l) => l.tick !== undefined && l.hero);
        assert.equal(ticks.at(-1).level, level, `button ${index} at the level prompt`);
      }
      // Back at the menu is Esc: the program ends.
      await setButton(page, pad.back, true);
      assert.equal(await waitExited(page, 30_000), 0, 'Back at the menu ends the program');
      const state = JSON.parse(await pageText(page, '/tmp/pad.state'));
      assert.equal(state.control_mode, keyboardControl, 'X at the menu chose keyboard control');
    } finally {
      await context.close();
    }
  });
