// The page played by touch alone, on a phone held upright and sideways as DevTools
// emulates one: from the first screen to room 1 through the buttons of each screen shown
// (a tap on the picture where any key will do), the stick held walks Kib right while a
// second finger jumps, the controls never cover the picture, and the picture keeps its box
// from before the first touch to the end. A name is typed through the page's text field,
// as a phone's own keyboard types it, and kept. What the game did is read from its trace.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {
  launchBrowser, newProfileDir, pageScreenshot, pageUrl, readPageFile, sleep, until, waitExited,
  waitReady, withTimeout,
} from './lib/browser.mjs';
import { playNative } from './lib/native.mjs';
import { decodePng, pictureDifference } from './lib/png.mjs';
import { nativeKib, replaysDir, script, startSite } from './lib/site.mjs';

const phone = { deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const viewports = [
  { name: 'a phone upright', width: 390, height: 844, ...phone },
  { name: 'a phone sideways', width: 844, height: 390, ...phone },
];
// Room play at four times the game's speed; the walk lasts 90 ticks of the game.
const speed = '4';
const walkMs = 3000;
// Room 1 at level 1 has no obstacle for his first hundred steps right from his start.
const leastSteps = 40;
// The least a finger can hit, in CSS pixels.
const finger = 44;

let site, browser;
before(async () => {
  site = await startSite({ scripts: { 'until-name-entry.kib': script(untilNameEntry()) } });
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  await site?.close();
});

// The kept game over up to its name entry: the name is left for the test to type.
function untilNameEntry() {
  const lines = fs.readFileSync(path.join(replaysDir, 'game-over.kib'), 'utf8').trimEnd().split('\n');
  const entry = lines.findIndex((l) => l.startsWith('on=hiscore-entry'));
  assert.ok(entry > 0, 'game-over.kib types its name at on=hiscore-entry');
  return lines.slice(0, entry);
}

async function openIn(context, viewport, args) {
  const page = await context.newPage();
  const { name, ...size } = viewport;
  await page.setViewport(size);
  page.messages = [];
  page.on('console', (m) => page.messages.push(m.text()));
  page.on('pageerror', (e) => page.messages.push(`page error: ${e.message}`));
  await page.goto(pageUrl(site.url, args), { waitUntil: 'load' });
  return page;
}

const screenBox = (page) => page.evaluate(() =>
  document.getElementById('screen').getBoundingClientRect().toJSON());
const screenShown = (page) => page.evaluate(() => window.kib.screen());
const virtualMs = (page) => page.evaluate(() => window.kib.virtualTimeMs());

// Every touch control shown, with its box and its name.
const controls = (page) => page.evaluate(() =>
  [...document.querySelectorAll('.touch-panel button, .touch-panel input, #stick')]
    .filter((el) => el.getClientRects().length > 0 && !el.closest('[hidden]'))
    .map((el) => ({
      id: el.id,
      name: el.getAttribute('aria-label') ?? el.textContent.trim(),
      cut: el.tagName === 'BUTTON' && el.scrollWidth > el.clientWidth,
      box: el.getBoundingClientRect().toJSON(),
    })));

const overlap = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

// The controls of the screen shown: none over the picture, each big enough for a finger.
async function assertControlsBeside(page, picture, what) {
  const shown = await controls(page);
  assert.ok(shown.some((c) => /stick/i.test(c.name)), `${what}: a stick among ${shown.map((c) => c.name)}`);
  assert.ok(shown.some((c) => c.name === 'Jump'), `${what}: Jump among ${shown.map((c) => c.name)}`);
  for (const control of shown) {
    assert.ok(!overlap(control.box, picture),
      `${what}: ${control.name} ${JSON.stringify(control.box)} over the picture ${JSON.stringify(picture)}`);
    assert.ok(control.box.width >= finger && control.box.height >= finger,
      `${what}: ${control.name} is ${control.box.width}x${control.box.height}`);
    assert.ok(!control.cut, `${what}: the label ${control.name} is cut short`);
  }
  return shown;
}

const middle = (box) => ({ x: box.left + box.width / 2, y: box.top + box.height / 2 });

async function boxOf(page, selector) {
  return page.evaluate((s) => document.querySelector(s).getBoundingClientRect().toJSON(), selector);
}

// Taps the touch button of that label and waits for the screen it leads to.
async function tapButton(page, label, next) {
  const button = await page.evaluateHandle((l) =>
    [...document.querySelectorAll('#actions button')].find((b) => b.textContent === l), label);
  assert.ok(await button.evaluate((b) => b !== undefined), `a button ${label}`);
  await button.tap();
  await until(async () => (await screenShown(page)) === next, { what: `the ${next} after ${label}` });
}

async function traceOf(page, file) {
  return (await readPageFile(page, file)).toString().trim().split('\n').map((l) => JSON.parse(l));
}

// The stick is the joystick in joystick control, the game's first, and the arrow keys in
// keyboard control (Control at the title).
const journeys = [
  { viewport: viewports[0], control: 'joystick', controlMode: 0 },
  { viewport: viewports[1], control: 'joystick', controlMode: 0 },
  { viewport: viewports[0], control: 'keyboard', controlMode: 1, before: ['Control'] },
];

describe('from the first screen to room 1 by touch alone', () => {
  for (const { viewport, control, controlMode, before: taps = [] } of journeys) {
    test(`walking right and jumping with two fingers in ${control} control, on ${viewport.name}`, async () => {
      const context = await browser.createBrowserContext();
      try {
        const page = await openIn(context, viewport, ['--speed', speed, '--trace', '/tmp/touch.trace',
          '--state', '/tmp/touch.state', '--hiscores', '/tmp/HS.DAT']);
        await waitReady(page);
        await until(async () => (await page.evaluate(() => window.kib.actions())).includes('Any key'),
          { what: 'the first screen\'s buttons' });
        const picture = await screenBox(page);
        await assertControlsBeside(page, picture, 'before the first touch');

        // The first screen waits for any key: a tap on the picture.
        await page.tap('#screen');
        await until(async () => (await screenShown(page)) === 'title', { what: 'the title after a tap' });
        const menuButtons = await assertControlsBeside(page, picture, 'at the title');
        for (const label of ['Play', 'Sound', 'Control', 'View', 'Esc']) {
          assert.ok(menuButtons.some((c) => c.name === label), `${label} at the title`);
        }
        for (const label of taps) await tapButton(page, label, 'title');
        await tapButton(page, 'Play', 'level-prompt');
        const levels = await assertControlsBeside(page, picture, 'at the level prompt');
        assert.deepEqual(levels.map((c) => c.name).filter((n) => /^\d$/.test(n)), ['1', '2', '3', '4', '5']);
        await tapButton(page, '1', 'room');
        await assertControlsBeside(page, picture, 'in room 1');

        // One finger holds the stick right, a second one jumps, the first goes on holding.
        const stick = await boxOf(page, '#stick');
        const from = await virtualMs(page);
        const walk = await page.touchscreen.touchStart(stick.right - stick.width * 0.1, middle(stick).y);
        await until(async () => (await virtualMs(page)) >= from + walkMs / 3, { what: 'a third of the walk' });
        const jumpAt = middle(await boxOf(page, '#jump'));
        const jump = await page.touchscreen.touchStart(jumpAt.x, jumpAt.y);
        await sleep(150);
        await jump.end();
        await until(async () => (await virtualMs(page)) >= from + walkMs, { what: `${walkMs} ms of play` });
        await walk.end();
        assert.deepEqual(await screenBox(page), picture, 'the picture\'s box at the end, as before the first touch');
        // Esc to the menu, Esc out of the game: the state says which control it was in.
        await tapButton(page, 'Esc', 'menu');
        const esc = await page.evaluateHandle(() =>
          [...document.querySelectorAll('#actions button')].find((b) => b.textContent === 'Esc'));
        await esc.tap();
        assert.equal(await waitExited(page, 30_000), 0, 'the game ends after Esc, Esc');
        const state = JSON.parse((await readPageFile(page, '/tmp/touch.state')).toString());
        assert.equal(state.control_mode, controlMode, `the game is in ${control} control`);

        const ticks = (await traceOf(page, '/tmp/touch.trace')).filter((l) => l.hero && l.room === 1);
        assert.ok(ticks.length > 0, 'the trace has ticks in room 1');
        // A jump counts its steps in "jump"; in the air his state is not 0.
        const jumped = ticks.findIndex((l) => l.hero.jump > 0);
        assert.ok(jumped > 0, 'Kib jumped');
        const x = (l) => l.hero.x;
        assert.ok(Math.max(...ticks.map(x)) - x(ticks[0]) >= leastSteps,
          `Kib walked from x=${x(ticks[0])} only to x=${Math.max(...ticks.map(x))}`);
        // Still walking after the jump: the stick's finger was held all along.
        const landed = ticks.slice(jumped).findIndex((l) => l.hero.state === 0);
        assert.ok(landed > 0, 'Kib landed');
        const afterJump = ticks.slice(jumped + landed);
        assert.ok(afterJump.length > 1 && x(afterJump.at(-1)) > x(afterJump[0]),
          `Kib walked on after the jump (x from ${x(afterJump[0])} to ${x(afterJump.at(-1))})`);
      } finally {
        await context.close();
      }
    });
  }
});

describe('fingers on the page neither scroll nor zoom it', () => {
  // Each gesture starts on the picture or a control and moves far.
  const gestures = [
    { name: 'a swipe up over the picture', on: '#screen', fingers: [[0, -300]] },
    { name: 'a swipe up from the stick', on: '#stick', fingers: [[0, -300]] },
    { name: 'a pinch apart over the picture', on: '#screen', fingers: [[-120, 0], [120, 0]] },
  ];
  for (const gesture of gestures) {
    test(gesture.name, async () => {
      const context = await browser.createBrowserContext();
      try {
        const page = await openIn(context, viewports[0], ['--mute']);
        await waitReady(page);
        const at = middle(await boxOf(page, gesture.on));
        const touches = [];
        for (const [index] of gesture.fingers.entries()) {
          touches.push(await page.touchscreen.touchStart(at.x + index * 10, at.y));
        }
        for (let step = 1; step <= 10; step++) {
          for (const [index, [dx, dy]] of gesture.fingers.entries()) {
            await touches[index].move(at.x + index * 10 + (dx * step) / 10, at.y + (dy * step) / 10);
          }
        }
        for (const touch of touches) await touch.end();
        await sleep(300);
        const view = await page.evaluate(() => ({ scrollY: window.scrollY, scale: visualViewport.scale }));
        assert.deepEqual(view, { scrollY: 0, scale: 1 }, 'the page as it was');
      } finally {
        await context.close();
      }
    });
  }
});

describe('a name typed through the page\'s text field', () => {
  const name = 'Tester';
  const expected = {};
  before(async () => {
    const named = await playNative(nativeKib(), script([...untilNameEntry(),
      `on=hiscore-entry text ${name}`, 'now key Enter', 'on=menu stick 70 70', 'now shot named.png']));
    expected.table = named['HS.DAT'];
    expected.named = decodePng(named['named.png']);
  });

  test('is typed as a phone\'s keyboard types it, shown in the table and kept after a reload',
    async () => {
      const profile = newProfileDir();
      let phoneBrowser = await launchBrowser({ profile });
      try {
        const page = await openIn(phoneBrowser, viewports[0],
          ['--play', 'scripts/until-name-entry.kib', '--speed', '64']);
        await waitReady(page);
        const picture = await screenBox(page);
        await until(async () => (await screenShown(page)) === 'hiscore-entry',
          { timeout: 60_000, what: 'the name entry' });
        await until(() => page.evaluate(() => document.activeElement?.id === 'name-field'),
          { what: 'the name field focused' });
        const shown = await assertControlsBeside(page, picture, 'at the name entry');
        assert.ok(shown.some((c) => c.id === 'name-field'), 'the name field among the controls');
        // A phone's keyboard inserts text without key presses; a mistake taken back with
        // its Backspace; Enter ends the name.
        for (const character of 'Tesx') await page.keyboard.sendCharacter(character);
        await page.keyboard.press('Backspace');
        for (const character of 'ter') await page.keyboard.sendCharacter(character);
        assert.equal(await page.evaluate(() => document.getElementById('name-field').value), name);
        await page.keyboard.press('Enter');
        let difference = 'no screenshot yet';
        await until(async () => {
          difference = pictureDifference(decodePng(await pageScreenshot(page)), expected.named);
          return difference === null;
        }, { timeout: 30_000, every: 100, what: `the table above the menu (${difference})` });
        assert.equal(await screenShown(page), 'menu');
        await withTimeout(page.evaluate(() => window.kib.syncDone()), 10_000, 'kib.syncDone()', page);
        assert.equal(await page.evaluate(() => document.getElementById('name-form').hidden), true,
          'the field is gone after the name');
        assert.deepEqual(await screenBox(page), picture, 'the picture\'s box, as at the start');
      } finally {
        await phoneBrowser.close();
      }
      phoneBrowser = await launchBrowser({ profile });
      try {
        const page = await openIn(phoneBrowser, viewports[0], ['--speed', '8']);
        await waitReady(page);
        const kept = await readPageFile(page, '/save/HS.DAT');
        assert.ok(kept.equals(expected.table), `after the reload the table holds ${JSON.stringify(kept.toString('latin1'))}`);
      } finally {
        await phoneBrowser.close();
        fs.rmSync(profile, { recursive: true, force: true });
      }
    });
});
