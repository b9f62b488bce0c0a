#!/usr/bin/env node
// The browser page's budgets, measured in headless Chromium on a page served from
// 127.0.0.1 (gzipped, as a web host sends it), and printed with their targets: on this
// machine, and as a phone under DevTools' emulation (the CPU 4 times slower, the network
// 1.6 Mbit/s down with a round trip of 150 ms). Figures, not tests: nothing here fails on
// a figure over its target (the test command checks the download's size).
//
//   node scripts/web_bench.mjs [PAGE_DIR] [--loads N] [--play-seconds S] [--json FILE]
//
// PAGE_DIR: a built page (scripts/web.sh build DIR); without it the page is built into a
// folder of the benchmark's own under the system's temporary folder. --json writes the
// figures to FILE too (scripts/bench.py prints them beside the window's).
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const testsWeb = path.join(here, 'tests/web');

function options(argv) {
  const o = { dir: null, loads: 7, playSeconds: 10, quietSeconds: 5, json: null };
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    if (a === '--loads') o.loads = Number(argv[++i]);
    else if (a === '--play-seconds') o.playSeconds = Number(argv[++i]);
    else if (a === '--json') o.json = path.resolve(argv[++i]);
    else if (a === '--help' || a === '-h') {
      console.log('usage: node scripts/web_bench.mjs [PAGE_DIR] [--loads N] [--play-seconds S] [--json FILE]');
      process.exit(0);
    } else if (a.startsWith('--')) throw new Error(`unknown option ${a}`);
    else o.dir = path.resolve(a);
  }
  if (!(o.loads >= 1) || !(o.playSeconds > 0)) throw new Error('--loads and --play-seconds take a positive number');
  return o;
}

const o = options(process.argv.slice(2));
if (!o.dir) {
  o.dir = path.join(os.tmpdir(), 'kib-web-bench');
  console.log(`building the page into ${o.dir}`);
  execFileSync(path.join(here, 'scripts/web.sh'), ['build', o.dir], { stdio: 'inherit' });
}
if (!fs.existsSync(path.join(testsWeb, 'node_modules/puppeteer-core'))) {
  execFileSync('npm', ['ci', '--prefer-offline', '--no-audit', '--no-fund'],
    { cwd: testsWeb, stdio: 'inherit', env: { ...process.env, PUPPETEER_SKIP_DOWNLOAD: '1' } });
}
const { serveFolder } = await import('../tests/web/lib/server.mjs');
const b = await import('../tests/web/lib/browser.mjs');
const { downloadBudget, pageDownload } = await import('../tests/web/lib/download.mjs');

// A phone, as DevTools emulates one.
const phone = {
  cpuSlowdown: 4,
  network: { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 },
};

const median = (xs) => {
  const s = [...xs].sort((x, y) => x - y);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const verdict = (ok) => (ok ? 'within the target' : 'OVER the target');
const kb = (bytes) => `${(bytes / 1000).toFixed(1)} KB`;

const server = await serveFolder(o.dir, { gzip: true });
const browser = await b.launchBrowser();
console.log(`Chromium ${await browser.version()}, page ${o.dir}, served at ${server.url}\n`);

// A page in a context of its own (nothing cached); `asPhone`: under the phone's emulation
// from before the navigation on.
async function freshPage(args = [], { asPhone = false } = {}) {
  const context = await browser.createBrowserContext();
  const page = await b.openPage(context, b.pageUrl(server.url, args), {
    beforeLoad: asPhone ? emulatePhone : undefined,
  });
  page.context_ = context;
  return page;
}

async function emulatePhone(page) {
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
  await cdp.send('Network.emulateNetworkConditions', phone.network);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: phone.cpuSlowdown });
}

// Navigation to the first frame drawn, each load in a new context, as the median over the
// loads with their range.
async function firstFrames(asPhone) {
  const times = [];
  for (let i = 0; i < o.loads; i++) {
    const page = await freshPage([], { asPhone });
    await b.waitReady(page);
    times.push(await page.evaluate(() => performance.getEntriesByName('kib-first-frame')[0].startTime));
    await closePage(page);
  }
  return { median: median(times), least: Math.min(...times), most: Math.max(...times) };
}
const closePage = (page) => page.context_.close();

async function toTheRoom(page) {
  await b.waitReady(page);
  await page.keyboard.press('Space');
  await b.sleep(300);
  for (const key of ['c', 'p', '1']) await page.keyboard.press(key);
  await b.sleep(1000);
}

async function mainThreadShare(page, seconds) {
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable', { timeDomain: 'timeTicks' });
  const read = async () => {
    const { metrics } = await cdp.send('Performance.getMetrics');
    const m = Object.fromEntries(metrics.map((x) => [x.name, x.value]));
    const kib = await page.evaluate(() => ({ frames: window.kib.frames, ms: window.kib.virtualTimeMs() }));
    return { task: m.TaskDuration, at: m.Timestamp, ...kib };
  };
  const start = await read();
  await b.sleep(seconds * 1000);
  const end = await read();
  await cdp.detach();
  const wall = end.at - start.at;
  return {
    share: (end.task - start.task) / wall, wall, frames: end.frames - start.frames,
    gameSeconds: (end.ms - start.ms) / 1000,
  };
}

// What --json writes: each figure with its target.
const figures = { chromium: await browser.version(), phone };

try {
  // Download size: every file the page fetched from its site, gzipped.
  {
    const download = await pageDownload(browser, server.url, o.dir);
    figures.download = { gzipped: download.gzipped, bytes: download.bytes, target: downloadBudget };
    console.log('download (each file the page fetched, gzip -9; the manifest\'s icons left out):');
    for (const file of download.files) {
      console.log(`  ${file.path.padEnd(24)} ${kb(file.bytes).padStart(10)} ${kb(file.gzipped).padStart(10)} gzipped`);
    }
    console.log(`download size: ${kb(download.gzipped)} gzipped (${kb(download.bytes)} as served); ` +
      `target at most ${kb(downloadBudget)}: ${verdict(download.gzipped <= downloadBudget)}`);
  }

  // Navigation to the first frame drawn, here and as a phone.
  for (const [what, asPhone, target] of [['', false, 500], [', as a phone', true, 1500]]) {
    const r = await firstFrames(asPhone);
    figures[asPhone ? 'phoneFirstFrameMs' : 'firstFrameMs'] = { ...r, loads: o.loads, target };
    console.log(`first frame${what}: median ${r.median.toFixed(0)} ms after navigation start over ${o.loads} loads ` +
      `(${r.least.toFixed(0)}-${r.most.toFixed(0)} ms); target ${target} ms: ${verdict(r.median <= target)}`);
  }

  // The main thread during play: room 1, the hero standing at his start (no robot comes
  // there), the robots patrolling; with sound (the first key starts it) and muted.
  let pictureBox = null;
  figures.play = {};
  for (const [key, what, args, asPhone, target] of [['sound', 'with sound', [], false, 0.05],
    ['muted', 'muted', ['--mute'], false, 0.05],
    ['phone', 'with sound, as a phone', [], true, 0.10]]) {
    const page = await freshPage(args, { asPhone });
    await toTheRoom(page);
    pictureBox ??= await page.evaluate(() => {
      const box = document.getElementById('screen').getBoundingClientRect();
      return { width: Math.round(box.width), height: Math.round(box.height) };
    });
    const r = await mainThreadShare(page, o.playSeconds);
    figures.play[key] = { share: r.share, framesPerSecond: r.frames / r.wall, target };
    console.log(`main thread busy in play, ${what}: ${(r.share * 100).toFixed(2)} % of ${r.wall.toFixed(1)} s ` +
      `(${r.gameSeconds.toFixed(1)} s of game time, ${(r.frames / r.wall).toFixed(1)} frames/s presented); ` +
      `target at most ${target * 100} %: ${verdict(r.share <= target)}`);
    await closePage(page);
  }

  // The yardstick: a bare page that puts a 320x200 picture on a canvas shown as large as
  // the game's, 30 times a second, and does nothing else; with a plain 2D canvas and with
  // one desynchronized from the page's drawing (as the page's), and that one as a phone.
  figures.yardstick = {};
  for (const [key, desynchronized, asPhone] of [['plain', false, false],
    ['desynchronized', true, false], ['phone', true, true]]) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    if (asPhone) await emulatePhone(page);
    await page.setContent(`<body style="margin:0"><canvas id="screen" width="320" height="200"
      style="width:${pictureBox.width}px;height:${pictureBox.height}px;image-rendering:pixelated"></canvas>
      <script>
        const canvas = document.getElementById('screen');
        const context = canvas.getContext('2d', { alpha: false, desynchronized: ${desynchronized} });
        const picture = context.createImageData(320, 200);
        let step = 0;
        window.kib = { frames: 0, virtualTimeMs: () => performance.now() };
        setInterval(() => {
          picture.data[(step++ % 64000) * 4] ^= 255;
          context.putImageData(picture, 0, 0);
          window.kib.frames++;
        }, 1000 / 30);
      </script></body>`);
    await b.sleep(500);
    const r = await mainThreadShare(page, o.playSeconds);
    figures.yardstick[key] = { share: r.share, framesPerSecond: r.frames / r.wall };
    console.log(`  yardstick, a bare page putting a 320x200 picture on a ` +
      `${desynchronized ? 'desynchronized' : 'plain'} canvas at ${pictureBox.width}x${pictureBox.height} ` +
      `${(r.frames / r.wall).toFixed(1)} times a second${asPhone ? ', as a phone' : ''}: ` +
      `${(r.share * 100).toFixed(2)} % busy`);
    await context.close();
  }

  // Frames presented only when the picture changed: the table above the menu waits for a
  // key and nothing on it moves. The main thread's share there too, with sound and muted.
  figures.menu = {};
  for (const [key, what, args] of [['sound', 'with sound', []], ['muted', 'muted', ['--mute']]]) {
    const page = await freshPage(args);
    await b.waitReady(page);
    await page.keyboard.press('Space');
    await b.sleep(300);
    await page.keyboard.press('v');
    await b.sleep(1000);
    const r = await mainThreadShare(page, o.quietSeconds);
    figures.menu[key] = { frames: r.frames, seconds: r.wall, share: r.share };
    console.log(`frames at the menu, ${what} (nothing changes): ${r.frames} in ${r.wall.toFixed(1)} s ` +
      `(${r.gameSeconds.toFixed(1)} s of game time); target none: ${verdict(r.frames === 0)}; ` +
      `main thread busy ${(r.share * 100).toFixed(2)} %`);
    await closePage(page);
  }
  if (o.json) fs.writeFileSync(o.json, JSON.stringify(figures, null, 1) + '\n');
} finally {
  await browser.close();
  await server.close();
}
