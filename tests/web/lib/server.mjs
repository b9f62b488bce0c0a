// A static file server on 127.0.0.1 for the page under test: GET and HEAD of files below
// one folder, with the content types a browser needs (application/wasm for streaming
// compilation), nothing cached, and 404 for anything else. With `gzip` it sends each file
// gzipped (-9) to a browser that takes it, as a web host would.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { gzipSync } from 'node:zlib';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.kib': 'text/plain; charset=utf-8',
  '.trace': 'text/plain; charset=utf-8',
  '.state': 'application/json',
};

/** Serves `root`; resolves to { url, requests, close() } once listening on a free port. */
export async function serveFolder(root, { gzip = false } = {}) {
  const base = fs.realpathSync(root);
  const requests = [];
  const server = http.createServer((req, res) => {
    const pathname = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
    requests.push(pathname);
    let file = path.join(base, path.normalize(pathname));
    if (!file.startsWith(base)) return reply(res, 403, 'outside the served folder');
    if (req.method !== 'GET' && req.method !== 'HEAD') return reply(res, 405, 'GET only');
    fs.stat(file, (err, stat) => {
      if (!err && stat.isDirectory()) file = path.join(file, 'index.html');
      fs.readFile(file, (error, body) => {
        if (error) return reply(res, 404, `no ${pathname}`);
        const headers = {
          'Content-Type': types[path.extname(file)] ?? 'application/octet-stream',
          'Cache-Control': 'no-store',
        };
        if (gzip && /\bgzip\b/.test(req.headers['accept-encoding'] ?? '')) {
          body = gzipSync(body, { level: 9 });
          headers['Content-Encoding'] = 'gzip';
        }
        headers['Content-Length'] = body.length;
        res.writeHead(200, headers);
        res.end(req.method === 'HEAD' ? undefined : body);
      });
    });
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', resolve);
  });
  server.keepAliveTimeout = 1000;
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    requests,
    close: () => new Promise((resolve) => { server.closeAllConnections(); server.close(resolve); }),
  };
}

function reply(res, status, text) {
  res.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8' });
  res.end(text + '\n');
}
