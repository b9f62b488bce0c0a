// What every page test stands on: the built page (KIB_WEB_DIR), the native program it is
// compared with (KIB_NATIVE), and a served copy of the page with the kept replays beside
// it in replays/ and the test's own scripts in scripts/.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { serveFolder } from './server.mjs';

export const sourceDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
export const replaysDir = path.join(sourceDir, 'tests/replays');

function required(name, what) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set: it names ${what} (tests/web/run.sh sets it)`);
  if (!fs.existsSync(value)) throw new Error(`${name}=${value}: no such file or folder`);
  return path.resolve(value);
}

export const webDir = () => required('KIB_WEB_DIR', 'the folder the page was built into');
export const nativeKib = () => required('KIB_NATIVE', 'the native kib program');

/** The kept replays' names (without .kib). */
export function keptReplays() {
  return fs.readdirSync(replaysDir).filter((f) => f.endsWith('.kib')).map((f) => f.slice(0, -4)).sort();
}

/**
 * Copies the page into a new folder with replays/ and scripts/ (`scripts`: { name: text })
 * and serves it. Resolves with { url, dir, requests, close() }.
 */
export async function startSite({ scripts = {} } = {}) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kib-site-'));
  fs.cpSync(webDir(), dir, { recursive: true });
  fs.cpSync(replaysDir, path.join(dir, 'replays'), { recursive: true });
  fs.mkdirSync(path.join(dir, 'scripts'), { recursive: true });
  for (const [name, text] of Object.entries(scripts)) fs.writeFileSync(path.join(dir, 'scripts', name), text);
  const server = await serveFolder(dir);
  return {
    url: server.url,
    dir,
    requests: server.requests,
    addScript: (name, text) => fs.writeFileSync(path.join(dir, 'scripts', name), text),
    close: async () => {
      await server.close();
      fs.rmSync(dir, { recursive: true, force: true });
    },
  };
}

/** Script text from lines. */
export const script = (lines) => lines.join('\n') + '\n';
