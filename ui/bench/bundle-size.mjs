// Prints, for each window, the JavaScript its page loads before it shows:
// the built HTML's module scripts with their static imports, and the lazy
// chunks the window loads at start (named by the module they hold; a frame
// built into the entry's chunks adds nothing),
// each file once, raw and brotli-compressed (quality 11, as served files are
// compared). Run after `npm run build`: `npm run size`.
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { dirname, join, relative } from 'node:path';
import { brotliCompressSync, constants } from 'node:zlib';

const dist = new URL('../dist/', import.meta.url).pathname;

// Which page each window opens, and the lazy chunks it loads at once: its frame, and
// the hosted backend's auth client in the widget, which keeps a session of its own
// (cloud/hostedClient.ts fetches it as the client is made; the dashboard borrows, and the
// tracker refreshes its stored session without it and fetches it after its first frame).
// `npm run size:launch` shows what the signed-in tracker really fetches, and when.
const WINDOWS = [
  { name: 'tracker', html: 'index.html', frames: ['TrackerFrame'] },
  { name: 'dashboard', html: 'index.html', frames: ['DashboardRoot'] },
  { name: 'widget', html: 'index.html', frames: ['MiniApp', 'auth-client'] },
  { name: 'onboarding recap', html: 'src/onboarding-timeline.html', frames: [] },
];

const STATIC_IMPORT = /(?:\bimport|\bexport)\s*(?:[\w*{}\s,$]*?\bfrom\s*)?["'](\.{1,2}\/[^"']+\.js)["']/g;

function staticClosure(file, seen) {
  if (seen.has(file)) return;
  seen.add(file);
  const text = readFileSync(file, 'utf8');
  for (const [, spec] of text.matchAll(STATIC_IMPORT)) staticClosure(join(dirname(file), spec), seen);
}

function htmlScripts(html) {
  const text = readFileSync(join(dist, html), 'utf8');
  const srcs = [...text.matchAll(/<script[^>]*type="module"[^>]*src="([^"]+)"/g)].map((m) => m[1]);
  return srcs.map((src) => join(dist, src.replace(/^\//, '')));
}

/** The lazy chunk of a frame; null when the frame is built into the entry's own chunks. */
function chunkOf(frame) {
  const assets = join(dist, 'assets');
  const match = readdirSync(assets).filter((n) => n.startsWith(`${frame}-`) && n.endsWith('.js'));
  if (match.length > 1) throw new Error(`more than one chunk for ${frame}: ${match.join(', ')}`);
  return match.length ? join(assets, match[0]) : null;
}

const kib = (n) => (n / 1024).toFixed(1).padStart(7);
const brotli = (buf) => brotliCompressSync(buf, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;

if (!existsSync(join(dist, 'index.html'))) {
  console.error('no build in ui/dist: run `npm run build` first');
  process.exit(1);
}
console.log(`${'window'.padEnd(18)}${'files'.padStart(6)}${'raw KiB'.padStart(10)}${'brotli KiB'.padStart(12)}  largest (brotli KiB)`);
for (const w of WINDOWS) {
  const seen = new Set();
  for (const script of htmlScripts(w.html)) staticClosure(script, seen);
  for (const frame of w.frames) {
    const chunk = chunkOf(frame);
    if (chunk) staticClosure(chunk, seen);
  }
  const sizes = [...seen].map((f) => {
    const buf = readFileSync(f);
    return { file: relative(dist, f), raw: buf.length, br: brotli(buf) };
  });
  const raw = sizes.reduce((a, s) => a + s.raw, 0);
  const br = sizes.reduce((a, s) => a + s.br, 0);
  const largest = sizes
    .sort((a, b) => b.br - a.br)
    .slice(0, 4)
    .map((s) => `${s.file.replace(/^assets\//, '')} ${(s.br / 1024).toFixed(1)}`)
    .join(', ');
  console.log(`${w.name.padEnd(18)}${String(sizes.length).padStart(6)}${kib(raw).padStart(10)}${kib(br).padStart(12)}  ${largest}`);
}
