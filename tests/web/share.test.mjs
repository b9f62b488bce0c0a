// A game shared as an address: a game played with the keys in one page, "Share this game",
// and the address opened in another browser context plays the same game to the same end,
// the trace and the state of the native program playing the recording headless; after the
// recording the player has the game; a recording too long for an address is offered as
// a download.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {
  launchBrowser, openPage, pageScreenshot, pageUrl, readPageFile, until, waitExited, waitReady,
} from './lib/browser.mjs';
import { playNative } from './lib/native.mjs';
import { decodePng } from './lib/png.mjs';
import { nativeKib, startSite } from './lib/site.mjs';

// Four times the game's speed; the files the runs write.
const runArgs = ['--speed', '4', '--mute', '--trace', '/tmp/game.trace', '--state', '/tmp/game.state',
  '--hiscores', '/tmp/HS.DAT'];
const recordingPath = '/tmp/recording.kib';
const longestShare = 32768;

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

// From the start-up prompt to the menu in keyboard control.
async function toTheMenu(page) {
  await until(async () => (await screenWidth(page)) === 640, { what: 'the start-up prompt' });
  await page.keyboard.press('Space');
  await until(async () => (await screenWidth(page)) === 320, { what: 'the title after Space' });
  await page.keyboard.press('c');
}

async function waitGameMs(page, ms) {
  const from = await virtualMs(page);
  await until(async () => (await virtualMs(page)) >= from + ms, { timeout: 30_000, what: `${ms} ms of play` });
}

async function sharedAddress(page) {
  await page.click('#share');
  await until(() => page.evaluate(() => document.getElementById('share-box').open),
    { timeout: 10_000, what: 'the share box' });
  return page.evaluate(() => ({
    link: document.getElementById('share-link').value,
    text: document.getElementById('share-text').textContent,
    downloadShown: !document.getElementById('share-download').hidden,
  }));
}

const runFiles = async (page) => ({
  trace: await readPageFile(page, '/tmp/game.trace'),
  state: await readPageFile(page, '/tmp/game.state'),
});

const screensOf = (trace) => trace.toString().trim().split('\n').map((l) => JSON.parse(l))
  .filter((l) => l.screen).map((l) => l.screen);

test('a shared address plays the game to the end the native program gives the recording',
  async () => {
    const played = await browser.createBrowserContext();
    let link, recording, original;
    try {
      const page = await openPage(played, pageUrl(site.url, runArgs));
      await waitReady(page);
      await toTheMenu(page);
      for (const key of ['p', '1']) await page.keyboard.press(key);
      await page.keyboard.press('ArrowRight');
      await waitGameMs(page, 3000);
      await page.keyboard.press('Space');
      await waitGameMs(page, 1000);
      await page.keyboard.press('Escape');
      await page.keyboard.press('Escape');
      assert.equal(await waitExited(page, 30_000), 0, 'the played game ends with Esc, Esc');
      original = await runFiles(page);
      recording = await readPageFile(page, recordingPath);
      const shared = await sharedAddress(page);
      link = new URL(shared.link);
      assert.ok(link.hash.startsWith('#play='), `the address ${shared.link}`);
      assert.match(link.hash.slice('#play='.length), /^[A-Za-z0-9_-]+$/, 'base64url without padding');
      assert.equal(link.search, new URL(page.url()).search, 'the options stand before it as they were');
    } finally {
      await played.close();
    }

    const native = await playNative(nativeKib(), recording.toString(),
      { args: ['--trace', 'game.trace', '--state', 'game.state'] });
    const watching = await browser.createBrowserContext();
    try {
      const page = await openPage(watching, link.href);
      assert.equal(await waitExited(page, 60_000), 0, `the shared game's exit status (${page.messages.join('; ')})`);
      const replayed = await runFiles(page);
      assert.ok(screensOf(replayed.trace).includes('room'), 'the shared game went into room 1');
      for (const kind of ['trace', 'state']) {
        assert.ok(replayed[kind].equals(native[`game.${kind}`]),
          `the shared game's ${kind} is the native program's for the recording`);
        assert.ok(replayed[kind].equals(original[kind]), `the shared game's ${kind} is the played game's`);
      }
    } finally {
      await watching.close();
    }
  });

test('after the shared recording the player has the game', async () => {
  const played = await browser.createBrowserContext();
  let link, lastEventMs;
  try {
    const page = await openPage(played, pageUrl(site.url, runArgs));
    await waitReady(page);
    await toTheMenu(page);
    await waitGameMs(page, 500);
    const recording = (await readPageFile(page, recordingPath)).toString();
    lastEventMs = Math.max(...recording.trim().split('\n').map((l) => Number(l.match(/^t=([\d.]+)/)[1])));
    link = (await sharedAddress(page)).link;
  } finally {
    await played.close();
  }
  const watching = await browser.createBrowserContext();
  try {
    const page = await openPage(watching, link);
    await waitReady(page);
    await until(async () => (await virtualMs(page)) > lastEventMs + 500,
      { timeout: 30_000, what: 'the recording played' });
    await page.click('#screen');
    for (const key of ['p', '1']) await page.keyboard.press(key);
    await waitGameMs(page, 1000);
    await page.keyboard.press('Escape');
    await page.keyboard.press('Escape');
    assert.equal(await waitExited(page, 30_000), 0, 'the player\'s Esc, Esc ends it');
    const { trace, state } = await runFiles(page);
    assert.ok(screensOf(trace).includes('room'), `the player's P and 1 started a game: ${screensOf(trace)}`);
    assert.equal(JSON.parse(state).control_mode, 1, 'in the keyboard control the recording chose');
  } finally {
    await watching.close();
  }
});

test('a recording too long for an address is offered as a download', async () => {
  const context = await browser.createBrowserContext();
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'kib-share-'));
  try {
    const page = await openPage(context, pageUrl(site.url, ['--mute']));
    await waitReady(page);
    // Bytes that do not compress: more than the address takes once in base64url.
    const bytes = crypto.randomBytes(Math.ceil(longestShare * 0.75) + 1024);
    await page.evaluate((b64) => window.kib.writeFile('/tmp/recording.kib',
      Uint8Array.from(atob(b64), (c) => c.charCodeAt(0))), bytes.toString('base64'));
    const cdp = await page.createCDPSession();
    await cdp.send('Page.setDownloadBehavior', { behavior: 'allow', downloadPath: folder });
    const shared = await sharedAddress(page);
    assert.equal(shared.link, '', 'no address is made');
    assert.match(shared.text, /too long for an address[\s\S]*more than 32768/);
    assert.ok(shared.downloadShown, 'the download is offered');
    await page.click('#share-download');
    const file = path.join(folder, 'kib-recording.kib');
    await until(() => fs.existsSync(file) && fs.statSync(file).size === bytes.length,
      { timeout: 10_000, what: 'the recording downloaded' });
    assert.ok(fs.readFileSync(file).equals(bytes), 'the download is the recording');
  } finally {
    await context.close();
    fs.rmSync(folder, { recursive: true, force: true });
  }
});
