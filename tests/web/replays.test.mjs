// The kept replays played in the page: the trace and the end state written to the page's
// in-memory file system are the kept ones, byte for byte. Headless, and in real time (at
// sixteen times the game's speed), where the game sleeps at its waiting points and wakes
// there again: a function on the way to a sleep that the build did not prepare for it
// stops the game there. KIB_WEB_REPLAYS (names separated by commas) picks some; by default
// every kept replay is played.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { launchBrowser, openPage, pageUrl, readPageFile, waitExited } from './lib/browser.mjs';
import { keptReplays, replaysDir, startSite } from './lib/site.mjs';

const names = process.env.KIB_WEB_REPLAYS ? process.env.KIB_WEB_REPLAYS.split(',') : keptReplays();

let site, browser, context, page;
before(async () => {
  site = await startSite();
  browser = await launchBrowser();
  context = await browser.createBrowserContext();
});
after(async () => {
  await browser?.close();
  await site?.close();
});

// The first line where two texts differ, for the failure message.
function firstDifference(got, want) {
  const a = got.split('\n'), b = want.split('\n');
  for (let i = 0; i < Math.max(a.length, b.length); i++) {
    if (a[i] !== b[i]) return `line ${i + 1}:\n  page: ${a[i] ?? '(none)'}\n  kept: ${b[i] ?? '(none)'}`;
  }
  return 'no line differs (line ends or a last newline)';
}

// Each replay is a new load of the page: a new program and a new in-memory file system,
// whose table file does not exist yet, as the native replays start without HS.DAT (the
// table in IndexedDB has a test of its own).
async function playInPage(name, args) {
  const url = pageUrl(site.url, ['--play', `replays/${name}.kib`, '--trace', `/tmp/${name}.trace`,
    '--state', `/tmp/${name}.state`, '--hiscores', '/tmp/HS.DAT', ...args]);
  if (page) {
    page.messages.length = 0;
    await page.goto(url, { waitUntil: 'load' });
  } else {
    page = await openPage(context, url);
  }
  assert.equal(await waitExited(page), 0, `the page's exit status (${page.messages.join('; ')})`);
  for (const kind of ['trace', 'state']) {
    const got = await readPageFile(page, `/tmp/${name}.${kind}`);
    const want = fs.readFileSync(path.join(replaysDir, `${name}.${kind}`));
    assert.ok(got.equals(want), `the ${kind} differs from the kept one at ` +
      firstDifference(got.toString('latin1'), want.toString('latin1')));
  }
}

const ways = [
  { name: 'headless', args: ['--headless'] },
  { name: 'in real time, sleeping at the waiting points', args: ['--speed', '16', '--mute'] },
];

for (const way of ways) {
  describe(`a kept replay played in the page ${way.name} gives the kept trace and state`, () => {
    for (const name of names) test(name, () => playInPage(name, way.args));
  });
}
