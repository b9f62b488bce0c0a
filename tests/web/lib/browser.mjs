// Headless Chromium for the page tests and the benchmark, through puppeteer-core: the
// system's Chromium, a fresh profile for each browser unless one is given, nothing that
// talks to other sites, and audio held back until a user gesture as in a real browser.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

export const chromiumPath = process.env.KIB_CHROMIUM ?? '/usr/lib/chromium/chromium';

const quietFlags = [
  '--headless=new',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--autoplay-policy=document-user-activation-required',
];

/** A new empty profile folder (removed by the browser's close unless `keep`). */
export function newProfileDir() {
  return fs.mkdtempSync(path.join(os.tmpdir(), 'kib-chromium-'));
}

/**
 * Launches Chromium. `profile`: a profile folder to use and keep (the reload test reuses
 * one across two browsers); without it a new one is made and removed at close.
 */
export async function launchBrowser({ profile } = {}) {
  const userDataDir = profile ?? newProfileDir();
  const args = [...quietFlags];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: chromiumPath,
    headless: true,
    userDataDir,
    args,
    protocolTimeout: 120_000,
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    if (!profile) fs.rmSync(userDataDir, { recursive: true, force: true });
  };
  return browser;
}

/** The page address with the game's options in `?args=` (blank-separated). */
export function pageUrl(base, args = []) {
  const url = new URL('index.html', base);
  if (args.length) url.search = '?args=' + encodeURIComponent(args.join(' '));
  return url.href;
}

/**
 * Opens a page, collects what it says on the console and its uncaught errors (a test shows
 * them when it fails), and goes to `url`.
 */
export async function openPage(browserOrContext, url, { beforeLoad } = {}) {
  const page = await browserOrContext.newPage();
  page.messages = [];
  page.on('console', (m) => page.messages.push(`console.${m.type()}: ${m.text()}`));
  page.on('pageerror', (e) => page.messages.push(`page error: ${e.message}`));
  page.on('requestfailed', (r) => page.messages.push(`request failed: ${r.url()} ${r.failure()?.errorText}`));
  if (beforeLoad) await beforeLoad(page);
  await page.goto(url, { waitUntil: 'load' });
  return page;
}

/** Waits until `window.kib` exists and its first frame is drawn. */
export async function waitReady(page, timeout = 30_000) {
  await page.waitForFunction(() => Boolean(window.kib && window.kib.ready), { timeout });
  await withTimeout(page.evaluate(() => window.kib.ready.then(() => true)), timeout, 'kib.ready',
    page);
}

/** Waits for the program to end; resolves with its exit status. */
export async function waitExited(page, timeout = 120_000) {
  // A shared game's recording is unpacked before the program starts.
  await page.waitForFunction(() => Boolean(window.kib && window.kib.exited), { timeout });
  return withTimeout(page.evaluate(() => window.kib.exited), timeout, 'kib.exited', page);
}

export async function withTimeout(promise, ms, what, page) {
  let timer;
  const expired = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${what} did not come within ${ms} ms` +
      (page?.messages?.length ? `; the page said:\n  ${page.messages.slice(-20).join('\n  ')}` : ''))), ms);
  });
  try {
    return await Promise.race([promise, expired]);
  } finally {
    clearTimeout(timer);
  }
}

/** A file of the page's in-memory file system, as a Buffer. */
export async function readPageFile(page, file) {
  const b64 = await page.evaluate((f) => {
    const bytes = window.kib.readFile(f);
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(text);
  }, file);
  return Buffer.from(b64, 'base64');
}

/** The PNG kib.screenshot() gives now, as a Buffer. */
export async function pageScreenshot(page) {
  const b64 = await page.evaluate(() => {
    const bytes = window.kib.screenshot();
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(text);
  });
  return Buffer.from(b64, 'base64');
}

/**
 * The pixels of canvas#screen as RGBA, copied through a 2D canvas of the same size so a
 * WebGL canvas reads back as well as a 2D one.
 */
export async function canvasPixels(page) {
  const { width, height, b64 } = await page.evaluate(() => {
    const screen = document.getElementById('screen');
    const copy = document.createElement('canvas');
    copy.width = screen.width;
    copy.height = screen.height;
    const context = copy.getContext('2d');
    context.imageSmoothingEnabled = false;
    context.drawImage(screen, 0, 0);
    const data = context.getImageData(0, 0, copy.width, copy.height).data;
    let text = '';
    for (let i = 0; i < data.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    }
    return { width: copy.width, height: copy.height, b64: btoa(text) };
  });
  return { width, height, rgba: Buffer.from(b64, 'base64') };
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/** Polls `probe` until it returns something truthy; fails naming `what` after `timeout`. */
export async function until(probe, { timeout = 20_000, every = 50, what = 'the condition' } = {}) {
  const deadline = Date.now() + timeout;
  let last;
  for (;;) {
    last = await probe();
    if (last) return last;
    if (Date.now() > deadline) throw new Error(`${what} did not come within ${timeout} ms`);
    await sleep(every);
  }
}
