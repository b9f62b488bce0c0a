// The page's picture against the native program's: the instructions screen at the first
// frame, and the screenshot of a script's named moment, pixel for pixel; the canvas itself
// shows the same pixels.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  canvasPixels, launchBrowser, openPage, pageScreenshot, pageUrl, readPageFile, sleep,
  waitExited, waitReady,
} from './lib/browser.mjs';
import { playNative } from './lib/native.mjs';
import { decodePng, pictureDifference, rgbFromRgba } from './lib/png.mjs';
import { nativeKib, script, startSite } from './lib/site.mjs';

const toLevelPrompt = ['now key Space', 'on=title key C', 'now key P'];

// Each moment is a script whose last event takes the screenshot. `still`: the picture no
// longer changes after the shot (the program waits for a key), so the canvas at the end
// of the run must show the shot itself.
const moments = [
  { name: 'the instructions at the start-up prompt', size: [640, 200], still: true,
    lines: ['now shot shot.png'] },
  { name: 'the title three seconds into its animation', size: [320, 200], still: false,
    lines: ['now key Space', 't=3000 shot shot.png'] },
  { name: 'the level prompt', size: [320, 200], still: true,
    lines: [...toLevelPrompt, 'on=level-prompt stick 70 70', 'now shot shot.png'] },
  { name: 'room 1 after forty ticks of walking right', size: [320, 200], still: false,
    lines: [...toLevelPrompt, 'on=level-prompt key 1', 'tick=1 key Right', 'tick=40 shot shot.png'] },
  { name: 'the high-score table above the menu', size: [320, 200], still: true,
    lines: ['now key Space', 'on=title key V', 'on=menu stick 70 70', 'now shot shot.png'] },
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

function assertSamePicture(got, want, what) {
  const difference = pictureDifference(got, want);
  assert.equal(difference, null, `${what}: ${difference}`);
}

async function canvasPicture(page) {
  const { width, height, rgba } = await canvasPixels(page);
  return rgbFromRgba(rgba, width, height);
}

test('the page loads from its own site only, shows the instructions at its first frame ' +
  'and presents no other while the picture stays', async () => {
  const native = await playNative(nativeKib(), script(['now shot shot.png']));
  const want = decodePng(native['shot.png']);
  const context = await browser.createBrowserContext();
  const requested = [];
  try {
    const page = await openPage(context, pageUrl(site.url), {
      beforeLoad: (p) => p.on('request', (r) => requested.push(r.url())),
    });
    await waitReady(page);
    const shot = decodePng(await pageScreenshot(page));
    assertSamePicture(shot, want, 'kib.screenshot() at kib.ready');
    assertSamePicture(await canvasPicture(page), want, 'the canvas at kib.ready');
    const mark = await page.evaluate(() => performance.getEntriesByName('kib-first-frame').length);
    assert.equal(mark, 1, 'performance.mark("kib-first-frame") is set once');
    // The prompt polls the keyboard on the game's clock: time passes, nothing is drawn.
    const [frames, ms] = await page.evaluate(() => [window.kib.frames, window.kib.virtualTimeMs()]);
    await sleep(1000);
    const [framesLater, msLater] = await page.evaluate(() => [window.kib.frames, window.kib.virtualTimeMs()]);
    assert.ok(msLater > ms + 500, `the clock runs at the prompt (${ms} ms, then ${msLater} ms)`);
    assert.equal(framesLater, frames, 'frames presented while the picture stayed the same');
    const foreign = requested.filter((u) => !u.startsWith(site.url) && !/^(data|blob):/.test(u));
    assert.deepEqual(foreign, [], 'the page loads nothing from other sites');
  } finally {
    await context.close();
  }
});

describe('a screenshot at a named moment equals the native one', () => {
  for (const moment of moments) {
    test(moment.name, async () => {
      const text = script(moment.lines);
      const native = await playNative(nativeKib(), text);
      const want = decodePng(native['shot.png']);
      assert.deepEqual([want.width, want.height], moment.size, 'the native screenshot size');

      const name = moment.name.replace(/[^a-z0-9]+/gi, '-') + '.kib';
      site.addScript(name, text);
      const context = await browser.createBrowserContext();
      try {
        const page = await openPage(context,
          pageUrl(site.url, ['--headless', '--play', `scripts/${name}`, '--hiscores', 'HS.DAT']));
        assert.equal(await waitExited(page), 0, 'the headless run ends with status 0');
        assertSamePicture(decodePng(await readPageFile(page, 'shot.png')), want,
          'the shot the script took in the page');
        const canvas = await canvasPicture(page);
        assertSamePicture(canvas, decodePng(await pageScreenshot(page)),
          'the canvas at the end against kib.screenshot()');
        if (moment.still) assertSamePicture(canvas, want, 'the canvas at the end against the shot');
      } finally {
        await context.close();
      }
    });
  }
});
