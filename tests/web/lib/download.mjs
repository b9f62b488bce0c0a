// What the page downloads to run: every file it fetches from its own site up to its first
// frame, each counted gzipped (-9) as a web host would send it. The icons its manifest
// names are left out: a browser fetches them only to install the page.
import fs from 'node:fs';
import path from 'node:path';
import { gzipSync } from 'node:zlib';
import { pageUrl, waitReady } from './browser.mjs';

/** The budget: the page's files, gzipped, at most this many bytes. */
export const downloadBudget = 250_000;

/** The icons the manifest in `dir` names (their paths below the page, "/icon-192.png"). */
export function manifestIcons(dir) {
  const manifest = JSON.parse(fs.readFileSync(path.join(dir, 'manifest.webmanifest'), 'utf8'));
  return new Set(manifest.icons.map((icon) => new URL(icon.src, 'http://page/').pathname));
}

/**
 * Loads the page served at `base` from `dir` in a new browser context and resolves with
 * { files: [{ path, bytes, gzipped }], bytes, gzipped }, the files sorted by path.
 */
export async function pageDownload(browser, base, dir) {
  const fetched = new Set();
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    page.on('response', (r) => {
      if (r.status() === 200 && r.url().startsWith(base)) fetched.add(new URL(r.url()).pathname);
    });
    await page.goto(pageUrl(base), { waitUntil: 'load' });
    await waitReady(page);
  } finally {
    await context.close();
  }
  const icons = manifestIcons(dir);
  const files = [...fetched].filter((file) => !icons.has(file)).sort().map((file) => {
    const bytes = fs.readFileSync(path.join(dir, file === '/' ? 'index.html' : file));
    return { path: file, bytes: bytes.length, gzipped: gzipSync(bytes, { level: 9 }).length };
  });
  const sum = (key) => files.reduce((total, file) => total + file[key], 0);
  return { files, bytes: sum('bytes'), gzipped: sum('gzipped') };
}
