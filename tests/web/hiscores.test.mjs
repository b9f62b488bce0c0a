// The high-score table in the browser: a game over whose name is typed on the page's
// keyboard saves the table to IndexedDB (/save/HS.DAT), and a new browser on the same
// profile starts with that table: the file reads back the same and V at the menu shows it,
// pixel for pixel as the native program shows the same table. Two tabs that end games at
// once keep both names.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {
  launchBrowser, newProfileDir, openPage, pageScreenshot, pageUrl, readPageFile, until,
  waitExited, waitReady, withTimeout,
} from './lib/browser.mjs';
import { playNative } from './lib/native.mjs';
import { decodePng, pictureDifference } from './lib/png.mjs';
import { nativeKib, replaysDir, script, startSite } from './lib/site.mjs';

const tablePath = '/save/HS.DAT';
const name = 'Tester';

// The kept game over up to its name entry: the name is left for the test to type.
function gameUntilNameEntry() {
  const lines = fs.readFileSync(path.join(replaysDir, 'game-over.kib'), 'utf8').trimEnd().split('\n');
  const entry = lines.findIndex((l) => l.startsWith('on=hiscore-entry'));
  assert.ok(entry > 0, 'game-over.kib types its name at on=hiscore-entry');
  return lines.slice(0, entry);
}

// The kept game over, the name it types changed: NAME.kib for each name.
function namedGames(names) {
  const kept = fs.readFileSync(path.join(replaysDir, 'game-over.kib'), 'utf8');
  const games = {};
  for (const name of names) {
    const game = kept.replace(/^on=hiscore-entry text Replayx$/m, `on=hiscore-entry text ${name}x`);
    assert.notEqual(game, kept, 'game-over.kib types the name Replayx');
    games[`${name}.kib`] = game;
  }
  return games;
}

let site, profile;
const expected = {};
before(async () => {
  const untilEntry = gameUntilNameEntry();
  const kib = nativeKib();
  // The name entry as the native program draws it, and the table it saves.
  expected.entry = decodePng((await playNative(kib,
    script([...untilEntry, 'on=hiscore-entry stick 70 70', 'now shot entry.png'])))['entry.png']);
  // The name typed: the table it saves, and that table above the menu (still in the
  // keyboard control of that game).
  const named = await playNative(kib, script([...untilEntry, `on=hiscore-entry text ${name}`,
    'now key Enter', 'on=menu stick 70 70', 'now shot named.png']));
  expected.table = named['HS.DAT'];
  expected.named = decodePng(named['named.png']);
  // That table viewed after a new start: V at the title, the table above the menu.
  expected.view = decodePng((await playNative(kib,
    script(['now key Space', 'on=title key V', 'on=menu stick 70 70', 'now shot view.png']),
    { files: { 'HS.DAT': expected.table } }))['view.png']);
  site = await startSite({
    scripts: { 'until-name-entry.kib': script(untilEntry), ...namedGames(['Alice', 'Bobby']) },
  });
  profile = newProfileDir();
});
after(async () => {
  await site?.close();
  if (profile) fs.rmSync(profile, { recursive: true, force: true });
});

async function untilPicture(page, want, what) {
  let difference = 'no screenshot yet';
  try {
    await until(async () => {
      difference = pictureDifference(decodePng(await pageScreenshot(page)), want);
      return difference === null;
    }, { timeout: 30_000, every: 100, what });
  } catch (e) {
    throw new Error(`${e.message}; the last screenshot: ${difference}`);
  }
}

test('a name typed after a game over is kept in IndexedDB and shown after a new start',
  async () => {
    let browser = await launchBrowser({ profile });
    try {
      const page = await openPage(browser,
        pageUrl(site.url, ['--play', 'scripts/until-name-entry.kib', '--speed', '64']));
      await waitReady(page);
      await untilPicture(page, expected.entry, 'the name entry after the game over');
      await page.keyboard.type(name);
      await page.keyboard.press('Enter');
      await untilPicture(page, expected.named, 'the table above the menu after the name');
      await withTimeout(page.evaluate(() => window.kib.syncDone()), 10_000, 'kib.syncDone()', page);
      const saved = await readPageFile(page, tablePath);
      assert.ok(saved.equals(expected.table),
        `${tablePath} holds ${JSON.stringify(saved.toString('latin1'))}, not the native table ` +
        JSON.stringify(expected.table.toString('latin1')));
    } finally {
      await browser.close();
    }

    browser = await launchBrowser({ profile });
    try {
      const page = await openPage(browser, pageUrl(site.url, ['--speed', '8']));
      await waitReady(page);
      const loaded = await readPageFile(page, tablePath);
      assert.ok(loaded.equals(expected.table),
        `after the restart ${tablePath} holds ${JSON.stringify(loaded.toString('latin1'))}`);
      await until(async () => decodePng(await pageScreenshot(page)).width === 640,
        { what: 'the start-up prompt' });
      await page.keyboard.press('Space');
      await page.keyboard.press('v');
      await untilPicture(page, expected.view, 'the table viewed with V after the restart');
    } finally {
      await browser.close();
    }
  });

test('two tabs that end games at once keep both names', async () => {
  // A table with room for both games' 4000 points.
  const table = Buffer.from('KIB\r\n 10000 \r\nKIB\r\n 3000 \r\nKIB\r\n 2000 \r\nKIB\r\n 1000 \r\n' +
    'KIB\r\n 500 \r\n\x1a', 'latin1');
  const tableFile = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'kib-table-')), 'HS.DAT');
  fs.writeFileSync(tableFile, table);
  const browser = await launchBrowser();
  try {
    const context = await browser.createBrowserContext();
    const first = await openPage(context, pageUrl(site.url, ['--mute']));
    await waitReady(first);
    await (await first.$('#load-table-file')).uploadFile(tableFile);
    await until(async () => {
      await first.evaluate(() => window.kib.ready);
      return (await readPageFile(first, tablePath)).equals(table);
    }, { what: 'the table loaded' });
    await withTimeout(first.evaluate(() => window.kib.syncDone()), 10_000, 'kib.syncDone()', first);
    await first.close();

    // Both tabs are open, each with the table as it was, before either game ends; played
    // headless, which no hidden tab slows down.
    const tabs = await Promise.all(['Alice', 'Bobby'].map((name) =>
      openPage(context, pageUrl(site.url, ['--headless', '--play', `scripts/${name}.kib`]))));
    const statuses = await Promise.all(tabs.map((tab) => waitExited(tab)));
    assert.deepEqual(statuses, [0, 0], 'both games end with status 0');
    await Promise.all(tabs.map((tab) =>
      withTimeout(tab.evaluate(() => window.kib.syncDone()), 10_000, 'kib.syncDone()', tab)));

    const later = await openPage(context, pageUrl(site.url, ['--mute']));
    await waitReady(later);
    const kept = (await readPageFile(later, tablePath)).toString('latin1');
    const names = kept.split('\r\n').filter((_, i) => i % 2 === 0 && i < 10).sort();
    assert.deepEqual(names, ['Alice', 'Bobby', 'KIB', 'KIB', 'KIB'], `the table kept: ${JSON.stringify(kept)}`);
  } finally {
    await browser.close();
    fs.rmSync(path.dirname(tableFile), { recursive: true, force: true });
  }
});
