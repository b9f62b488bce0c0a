// The page as a person meets it: every control reached with Tab alone, each showing its
// focus, the file loads opening their choosers from the keyboard; text that reads against
// its background; a start-up error in plain words where the picture is; the picture's box
// unmoved by the first key or click and by a notice, on a desktop and on a phone held
// both ways; the volume the game's, remembered; the manifest an installed page starts
// from.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  launchBrowser, openPage, pageUrl, sleep, until, waitReady, withTimeout,
} from './lib/browser.mjs';
import { startSite } from './lib/site.mjs';

// A phone as DevTools' device emulation has one: three device pixels to a CSS pixel, and
// a touch screen (for which the page reserves the touch controls' room).
const phone = { deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const viewports = [
  { name: 'a desktop window', width: 1024, height: 700 },
  { name: 'a phone upright', width: 390, height: 844, ...phone },
  { name: 'a phone sideways', width: 844, height: 390, ...phone },
];

let site, browser;
before(async () => {
  site = await startSite();
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  await site?.close();
});

async function openIn(viewport, args = [], hash = '') {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const { name, ...size } = viewport;
  await page.setViewport(size);
  page.messages = [];
  page.on('console', (m) => page.messages.push(m.text()));
  page.on('pageerror', (e) => page.messages.push(`page error: ${e.message}`));
  await page.goto(pageUrl(site.url, args) + hash, { waitUntil: 'load' });
  page.context_ = context;
  return page;
}

const closePage = (page) => page.context_.close();

// The controls a keyboard should reach, in the page's order: each gets data-control, its
// name, so it can be told again once focused.
const listControls = (page) => page.evaluate(() => {
  const shown = (el) => el.getClientRects().length > 0 && getComputedStyle(el).visibility !== 'hidden' &&
    !el.closest('dialog:not([open])');
  const controls = [...document.querySelectorAll('a[href], button, input, select, textarea, [tabindex]')]
    .filter((el) => !el.disabled && el.tabIndex >= 0 && shown(el));
  return controls.map((el, i) => {
    el.dataset.control = `${i}: ${el.id || el.textContent.trim() || el.getAttribute('aria-label')}`;
    return el.dataset.control;
  });
});

// How an element's focus shows: its outline and its shadow.
const focusLook = (page, control) => page.evaluate((name) => {
  const el = document.querySelector(`[data-control="${CSS.escape(name)}"]`);
  const style = getComputedStyle(el);
  return `${style.outlineStyle} ${style.outlineWidth} ${style.outlineColor} | ${style.boxShadow}`;
}, control);

const focused = (page) => page.evaluate(() => document.activeElement?.dataset.control ?? null);

async function tabTo(page, id) {
  for (let i = 0; i < 40; i++) {
    await page.keyboard.press('Tab');
    if (await page.evaluate((want) => document.activeElement?.id === want, id)) return;
  }
  throw new Error(`Tab never reached #${id}`);
}

describe('the keyboard alone', () => {
  test('Tab reaches every control in the page\'s order, each showing that it has the focus', async () => {
    const page = await openIn(viewports[0]);
    try {
      await waitReady(page);
      const controls = await listControls(page);
      assert.ok(controls.length >= 12, `controls found: ${controls.join(', ')}`);
      const unfocused = {};
      for (const control of controls) unfocused[control] = await focusLook(page, control);
      const reached = [];
      for (let i = 0; i < controls.length; i++) {
        await page.keyboard.press('Tab');
        const control = await focused(page);
        reached.push(control);
        if (control !== null) {
          assert.notEqual(await focusLook(page, control), unfocused[control],
            `${control} looks the same focused and not`);
        }
      }
      assert.deepEqual(reached, controls, 'the controls Tab reaches, in order');
    } finally {
      await closePage(page);
    }
  });

  for (const [id, what] of [['load-table', 'the high-score file'], ['watch-recording', 'a recording']]) {
    test(`Enter on #${id} opens the chooser of ${what}`, async () => {
      const page = await openIn(viewports[0]);
      try {
        await waitReady(page);
        await tabTo(page, id);
        // The chooser caught (as puppeteer's waitForFileChooser does), and surely caught
        // before the key goes down.
        const cdp = await page.createCDPSession();
        await cdp.send('Page.enable');
        await cdp.send('Page.setInterceptFileChooserDialog', { enabled: true });
        const opened = new Promise((resolve) => cdp.once('Page.fileChooserOpened', resolve));
        await page.keyboard.press('Enter');
        const chooser = await withTimeout(opened, 5000, `the file chooser after Enter on #${id}`);
        assert.equal(chooser.mode, 'selectSingle', 'a chooser of one file');
      } finally {
        await closePage(page);
      }
    });
  }
});

test('every text of the page reads against its background at 4.5:1 at least', async () => {
  const page = await openIn(viewports[0]);
  try {
    await waitReady(page);
    const poor = await page.evaluate(() => {
      const rgba = (text) => {
        const [r, g, b, a = 1] = text.match(/[\d.]+/g).map(Number);
        return { r, g, b, a };
      };
      const luminance = ({ r, g, b }) => {
        const lin = (v) => ((v /= 255) <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4);
        return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
      };
      // The colour behind an element: the first background that is not see-through,
      // up the tree (the page's own is black).
      const behind = (el) => {
        for (let e = el; e; e = e.parentElement) {
          const c = rgba(getComputedStyle(e).backgroundColor);
          if (c.a > 0.5) return c;
        }
        return { r: 0, g: 0, b: 0, a: 1 };
      };
      const found = [];
      const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
      for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        const el = node.parentElement;
        if (!node.textContent.trim() || !el.getClientRects().length || el.closest('[hidden], dialog:not([open])')) continue;
        const [a, b] = [luminance(rgba(getComputedStyle(el).color)), luminance(behind(el))];
        const ratio = (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05);
        if (ratio < 4.5) found.push(`"${node.textContent.trim().slice(0, 30)}" ${ratio.toFixed(2)}:1`);
      }
      return found;
    });
    assert.deepEqual(poor, [], 'texts under 4.5:1');
  } finally {
    await closePage(page);
  }
});

describe('a start-up error is told in plain words where the picture is', () => {
  const cases = [
    { name: 'an option the game does not know', args: ['--bogus'], says: /Unknown option '--bogus'/,
      cause: true },
    { name: 'a volume out of range', args: ['--volume', '300'], says: /--volume needs a whole number/,
      cause: true },
    { name: 'a settings file, which the page has none of', args: ['--config', 'x.toml'],
      says: /the page reads no settings file/, cause: true },
    { name: 'a shared game whose address is damaged', args: [], hash: '#play=***',
      says: /cannot be played[\s\S]*damaged/, cause: false },
  ];
  for (const viewport of viewports) {
    for (const c of cases) {
      test(`${c.name}, on ${viewport.name}`, async () => {
        const page = await openIn(viewport, c.args, c.hash ?? '');
        try {
          await until(() => page.evaluate(() => !document.getElementById('trouble').hidden),
            { timeout: 10_000, what: 'the error shown' });
          const shown = await page.evaluate(() => {
            const box = document.getElementById('trouble').getBoundingClientRect();
            const frame = document.getElementById('frame').getBoundingClientRect();
            return { box: box.toJSON(), frame: frame.toJSON(), height: innerHeight, width: innerWidth,
              text: document.getElementById('trouble').innerText };
          });
          assert.match(shown.text, c.says);
          assert.doesNotMatch(shown.text, /see kib --help|^kib:/m, 'the program\'s own pointers');
          assert.equal(/address: \?args=/.test(shown.text), c.cause, 'the address named as the cause');
          assert.ok(shown.box.top >= 0 && shown.box.bottom <= shown.height && shown.box.left >= 0 &&
            shown.box.right <= shown.width, `the error lies within the first screenful: ${JSON.stringify(shown)}`);
          assert.deepEqual(shown.box, shown.frame, 'the error stands where the picture is');
        } finally {
          await closePage(page);
        }
      });
    }
  }
});

describe('the picture keeps its place and size', () => {
  const firstInputs = [
    { name: 'the first key', give: (page) => page.keyboard.press('Space') },
    { name: 'the first click', give: (page) => page.click('#screen') },
    { name: 'the first touch', give: (page) => page.tap('#screen'), touchOnly: true },
  ];
  const box = (page) => page.evaluate(() => document.getElementById('screen').getBoundingClientRect().toJSON());
  for (const viewport of viewports) {
    for (const input of firstInputs.filter((i) => !i.touchOnly || viewport.hasTouch)) {
      test(`after ${input.name} and a notice, on ${viewport.name}`, async () => {
        const page = await openIn(viewport);
        try {
          await waitReady(page);
          // The sound hint is up: the game has opened its audio and waits for the player.
          await until(() => page.evaluate(() => window.kib.audioState() === 'suspended'),
            { what: 'the audio waiting for the player' });
          const before = await box(page);
          assert.ok(before.width > 0 && before.height > 0, 'the picture is shown');
          await input.give(page);
          await until(() => page.evaluate(() => window.kib.audioState() === 'running'),
            { timeout: 5000, what: 'the sound started' });
          await sleep(200);
          assert.deepEqual(await box(page), before, `the picture after ${input.name}`);
          await page.keyboard.press('F10');
          await until(() => page.evaluate(() => !document.getElementById('notice').hidden),
            { timeout: 5000, what: 'the volume notice' });
          assert.deepEqual(await box(page), before, 'the picture under a notice');
        } finally {
          await closePage(page);
        }
      });
    }
  }
});

test('the volume is the game\'s, set by the control and by F9 and F10, and remembered with Mute',
  async () => {
    const context = await browser.createBrowserContext();
    try {
      const page = await openPage(context, pageUrl(site.url));
      await waitReady(page);
      const hostVolume = () => page.evaluate(() => window.kib.volume());
      const control = () => page.evaluate(() => Number(document.getElementById('volume').value));
      await until(async () => (await hostVolume()) === 50, { what: 'the game at its default volume' });
      await page.keyboard.press('F10');
      await until(async () => (await hostVolume()) === 60, { what: 'F10 raising the volume' });
      assert.equal(await control(), 60, 'the volume control follows F10');
      assert.equal(await page.evaluate(() => document.getElementById('notice').textContent ||
        document.getElementById('status').textContent), 'Volume 60%', 'the notice F10 shows');
      await page.keyboard.press('F9');
      await page.keyboard.press('F9');
      await until(async () => (await hostVolume()) === 40, { what: 'F9 twice lowering it' });
      // The control from the keyboard: Home sets its least.
      await tabTo(page, 'volume');
      await page.keyboard.press('Home');
      await until(async () => (await hostVolume()) === 0, { what: 'the control taking it to 0' });
      await page.keyboard.press('ArrowRight');
      await until(async () => (await hostVolume()) === 1, { what: 'the control taking it to 1' });
      await page.click('#mute');
      assert.equal(await page.evaluate(() => window.kib.muted()), true, 'Mute pressed');

      await page.reload({ waitUntil: 'load' });
      await waitReady(page);
      await until(async () => (await hostVolume()) === 1, { what: 'the volume remembered' });
      assert.equal(await control(), 1, 'the control shows the remembered volume');
      assert.equal(await page.evaluate(() => window.kib.muted()), true, 'Mute remembered');
      assert.equal(await page.evaluate(() => document.getElementById('mute').getAttribute('aria-pressed')),
        'true', 'the Mute button shows it is pressed');
      // The address's own volume goes over the remembered one.
      await page.goto(pageUrl(site.url, ['--volume', '70']), { waitUntil: 'load' });
      await waitReady(page);
      await until(async () => (await hostVolume()) === 70, { what: 'the address\'s --volume' });
    } finally {
      await context.close();
    }
  });

test('the manifest names the page, its icons at the sizes they are, and how it is shown',
  async () => {
    const context = await browser.createBrowserContext();
    try {
      const page = await openPage(context, pageUrl(site.url));
      const cdp = await page.createCDPSession();
      const { url, errors, data } = await cdp.send('Page.getAppManifest');
      assert.deepEqual(errors, [], 'what Chromium finds wrong in the manifest');
      assert.ok(url.startsWith(site.url), `the manifest comes from the page's site: ${url}`);
      const manifest = JSON.parse(data);
      assert.equal(manifest.name, 'Moppler Kib');
      assert.ok(manifest.short_name && manifest.short_name.length <= 12, 'a short name');
      assert.ok(['standalone', 'fullscreen'].includes(manifest.display), `display ${manifest.display}`);
      assert.match(manifest.orientation, /^landscape/);
      for (const key of ['theme_color', 'background_color']) assert.match(manifest[key], /^#[0-9a-f]{6}$/i);
      assert.equal(new URL(manifest.start_url, url).href, new URL('index.html', site.url).href);
      const sizes = [];
      for (const icon of manifest.icons) {
        const response = await fetch(new URL(icon.src, url));
        assert.equal(response.status, 200, `${icon.src} is there`);
        const png = Buffer.from(await response.arrayBuffer());
        assert.ok(png.subarray(1, 4).toString() === 'PNG' && png.toString('latin1', 12, 16) === 'IHDR',
          `${icon.src} is a PNG file`);
        assert.equal(`${png.readUInt32BE(16)}x${png.readUInt32BE(20)}`, icon.sizes,
          `${icon.src} is as large as the manifest says`);
        assert.equal(icon.type, 'image/png');
        sizes.push(icon.sizes);
      }
      assert.deepEqual(sizes.sort(), ['192x192', '512x512'], 'the icons\' sizes');
    } finally {
      await context.close();
    }
  });
