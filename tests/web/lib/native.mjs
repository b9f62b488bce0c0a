// The native program as the yardstick: the headless `kib` plays the same scripts as the
// page, and its screenshots, traces, states and high-score files are what the page must
// give too.
import { execFile } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';

const run = promisify(execFile);

/**
 * Plays `script` (its text) with the native headless program in a new folder; `files`
 * are written there first ({ name: bytes }). Resolves with a reader of the folder's files.
 * Paths in the script are relative to that folder.
 */
export async function playNative(kib, script, { args = [], files = {} } = {}) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kib-native-'));
  try {
    for (const [name, bytes] of Object.entries(files)) fs.writeFileSync(path.join(dir, name), bytes);
    fs.writeFileSync(path.join(dir, 'script.kib'), script);
    await run(kib, ['--headless', '--play', 'script.kib', '--hiscores', 'HS.DAT', ...args],
      { cwd: dir, timeout: 120_000 });
    const out = {};
    for (const name of fs.readdirSync(dir)) out[name] = fs.readFileSync(path.join(dir, name));
    return out;
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}
