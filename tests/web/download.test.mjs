// The page's download budget, by the byte: every file the page loads to run, gzipped -9,
// at most 250 KB together (the icons of its manifest, fetched only to install it, left out).
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser } from './lib/browser.mjs';
import { downloadBudget, pageDownload } from './lib/download.mjs';
import { startSite } from './lib/site.mjs';

let site, browser;
before(async () => {
  site = await startSite();
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  await site?.close();
});

test(`the page downloads at most ${downloadBudget} bytes gzipped`, async () => {
  const download = await pageDownload(browser, site.url, site.dir);
  const listing = download.files.map((f) => `${f.path} ${f.gzipped}`).join(', ');
  for (const needed of ['/index.html', '/kib.js', '/kib.wasm', '/page.js', '/page.css']) {
    assert.ok(download.files.some((f) => f.path === needed), `${needed} is among the files: ${listing}`);
  }
  assert.ok(download.gzipped <= downloadBudget,
    `${download.gzipped} bytes gzipped, more than ${downloadBudget}: ${listing}`);
});
