// Prints the JavaScript the tracker window (`?view=main`) of a signed-in device
// fetches at launch, as the page really fetches it (every script, preload and
// lazy chunk), in two parts: what had arrived before the popup's first frame
// (what that frame can have waited for), and what came after it, in the
// seconds the run waits. Sizes are brotli quality 11 of
// the built files, as `npm run size` counts them. Headless Chromium with the
// browser suites' fake shell bridge: a stored session, a linked and onboarded
// device, and a stand-in of the hosted backend's token and row routes.
// Every script is answered --delay ms late (200), as a loaded machine would.
// Run after `npm run build`: `npm run size:launch [-- --settle 3000 --delay 200]`.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { brotliCompressSync, constants } from 'node:zlib';
import { withFakeShell } from '../tests/browser/fakeShell.mjs';
import { closeBuiltInterface, openBuiltInterface } from '../tests/browser/server.mjs';
import { SIGNED_IN_ACCOUNT, signedInTrackerShell, standInHostedBackend } from '../tests/browser/signedInTracker.mjs';

const dist = new URL('../dist/', import.meta.url).pathname;
const option = (name, fallback) => {
  const i = process.argv.indexOf(name);
  return i > 0 ? Number(process.argv[i + 1]) : fallback;
};
const SETTLE_MS = option('--settle', 3000);
// Every script answered this much later, so that one asked for while the first frame is
// drawn cannot arrive before it unless the frame waited for it (the server is on loopback).
const SCRIPT_DELAY_MS = option('--delay', 200);

// The popup's first frame: the launch class goes when the tracker is mounted.
function markFirstFrame() {
  new MutationObserver((_, observer) => {
    if (document.documentElement.classList.contains('vantory-launching') || !document.querySelector('.tracker-popup')) return;
    window.__shownAt = performance.now();
    observer.disconnect();
  }).observe(document, { attributes: true, subtree: true, childList: true });
}

const brotli = (buf) => brotliCompressSync(buf, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
const kib = (n) => (n / 1024).toFixed(1);

function sized(entries) {
  return entries
    .map((e) => {
      const file = new URL(e.name).pathname.replace(/^\//, '');
      const buf = readFileSync(join(dist, file));
      return { file: file.replace(/^assets\//, ''), raw: buf.length, br: brotli(buf), at: e.responseEnd };
    })
    .sort((a, b) => b.br - a.br);
}

function line(label, files) {
  const br = files.reduce((a, f) => a + f.br, 0);
  const raw = files.reduce((a, f) => a + f.raw, 0);
  console.log(`${label.padEnd(26)}${String(files.length).padStart(6)}${kib(raw).padStart(10)}${kib(br).padStart(12)}`);
  for (const f of files) console.log(`${''.padEnd(8)}${kib(f.br).padStart(7)}  ${f.file}`);
  return br;
}

const held = await openBuiltInterface();
try {
  const context = await held.browser.newContext({ viewport: { width: 372, height: 614 } });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await standInHostedBackend(page, SIGNED_IN_ACCOUNT);
  await page.route('**/*.js', (route) => setTimeout(() => void route.continue(), SCRIPT_DELAY_MS));
  await withFakeShell(page, signedInTrackerShell, { origin: held.server.url, profileAccount: SIGNED_IN_ACCOUNT, publishableKey: 'bench-publishable-key' });
  await page.addInitScript(markFirstFrame);
  await page.goto(`${held.server.url}/?view=main`, { waitUntil: 'commit' });
  await page.waitForFunction(() => window.__shownAt !== undefined, null, { timeout: 30_000 }).catch(async (e) => {
    console.log(await page.evaluate(() => [document.documentElement.className, document.body.innerText.slice(0, 300), String(window.__shownAt)]), errors);
    throw e;
  });
  await page.waitForTimeout(SETTLE_MS);
  const { shownAt, scripts } = await page.evaluate(() => ({
    shownAt: window.__shownAt,
    scripts: performance
      .getEntriesByType('resource')
      .filter((e) => new URL(e.name).pathname.endsWith('.js'))
      .map((e) => ({ name: e.name, startTime: e.startTime, responseEnd: e.responseEnd })),
  }));
  await context.close();
  const files = sized(scripts);
  console.log(`tracker popup (signed in): first frame at ${Math.round(shownAt)} ms (scripts ${SCRIPT_DELAY_MS} ms late); later = the ${SETTLE_MS} ms after it`);
  console.log(`${'part'.padEnd(26)}${'files'.padStart(6)}${'raw KiB'.padStart(10)}${'brotli KiB'.padStart(12)}`);
  const before = line('before the first frame', files.filter((f) => f.at <= shownAt));
  const later = line('later (lazy)', files.filter((f) => f.at > shownAt));
  console.log(`${'at launch in all'.padEnd(26)}${String(files.length).padStart(6)}${''.padStart(10)}${kib(before + later).padStart(12)}`);
  if (errors.length) console.log(`page errors: ${errors.join(' | ')}`);
} finally {
  await closeBuiltInterface(held);
}
