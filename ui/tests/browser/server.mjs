// A tiny static server for the built interface, on a free loopback port.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { existsSync } from 'node:fs';
import { extname, join, normalize, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.json': 'application/json',
};

// The desktop shell's policy for the embedded interface: no inline script.
export const CONTENT_SECURITY_POLICY =
  "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob:; " +
  "font-src 'self' data:; connect-src 'self'; object-src 'none'; base-uri 'none'; frame-ancestors 'self'";

export async function serveDist(root) {
  const server = createServer(async (req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    const rel = path === '/' ? 'index.html' : normalize(path).replace(/^[/\\]+/, '');
    const file = join(root, rel);
    if (!file.startsWith(root + sep)) {
      res.writeHead(403).end();
      return;
    }
    try {
      const body = await readFile(file);
      const headers = { 'content-type': TYPES[extname(file)] ?? 'application/octet-stream', 'cache-control': 'no-store' };
      if (extname(file) === '.html') headers['content-security-policy'] = CONTENT_SECURITY_POLICY;
      res.writeHead(200, headers);
      res.end(body);
    } catch {
      res.writeHead(404).end('not found');
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  return { url: `http://127.0.0.1:${port}`, close: () => new Promise((r) => server.close(r)) };
}

const DIST = fileURLToPath(new URL('../../dist', import.meta.url));

/** The built interface served and a headless Chromium: `{ server, browser }`. */
export async function openBuiltInterface() {
  if (!existsSync(`${DIST}/index.html`)) throw new Error('build the interface first (npm run build)');
  const server = await serveDist(DIST);
  try {
    const { chromium } = await import('playwright-core');
    const browser = await chromium.launch({ executablePath: process.env.CHROMIUM_PATH || '/usr/bin/chromium', headless: true, args: ['--no-sandbox'] });
    return { server, browser };
  } catch (e) {
    await server.close();
    throw e;
  }
}

/** Closes what openBuiltInterface opened (either may be missing if it failed). */
export async function closeBuiltInterface({ server, browser }) {
  await browser?.close();
  await server?.close();
}

/**
 * For a suite: the built interface served and a headless Chromium, both up
 * before its tests and closed after them. Answers an object whose `server` and
 * `browser` are set once `before` has run. A suite that names them itself:
 *
 *   let server;
 *   let browser;
 *   before(async () => ({ server, browser } = await openBuiltInterface()));
 *   after(() => closeBuiltInterface({ server, browser }));
 */
export function builtInterface({ before, after }) {
  const held = { server: null, browser: null };
  before(async () => Object.assign(held, await openBuiltInterface()));
  after(() => closeBuiltInterface(held));
  return held;
}
