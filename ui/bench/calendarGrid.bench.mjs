// The calendar's week grid in headless Chromium: a week of 500 sessions and
// 100 plan items, its render on switching to the Week view and the work of
// one drag frame on a plan item. Prints figures; asserts nothing.
// Run: npm run build && node bench/calendarGrid.bench.mjs
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { serveDist } from '../tests/browser/server.mjs';
import { calendarBridge } from '../tests/browser/calendarBridge.mjs';
import { withFakeShell } from '../tests/browser/fakeShell.mjs';

const DIST = fileURLToPath(new URL('../dist', import.meta.url));
const days = Array.from({ length: 7 }, (_, i) => new Date(Date.UTC(2026, 10, 30 + i)).toISOString().slice(0, 10));
const at = (day, minute) => new Date(Date.parse(`${day}T00:00:00.000Z`) + minute * 60_000).toISOString();

const entries = [];
for (let i = 0; i < 500; i++) {
  const day = days[i % 7];
  const slot = Math.floor(i / 7);
  const start = 7 * 60 + slot * 12;
  entries.push({ id: `e${i}`, user_id: 'u', project_id: i % 3 ? 'p1' : 'p2', entry_type: 'work', date_local: day, start_time: at(day, start), end_time: at(day, start + 10), duration: 600, productive_time: 480, idle_time: 120, break_time: 0, note: i % 5 ? null : `Session ${i}` });
}
const tasks = [];
for (let i = 0; i < 100; i++) {
  const day = days[i % 7];
  const slot = Math.floor(i / 7);
  const start = 7 * 60 + slot * 60;
  tasks.push({ id: `t${i}`, user_id: 'u', title: `Task ${i}`, project_id: 'p1', done_at: null, estimate_minutes: null, created_at: '', updated_at: '', planned_date: day, start_time: at(day, start), end_time: at(day, start + 30), status: 'todo', position: 0 });
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const p95 = (xs) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(xs.length * 0.95))];

const server = await serveDist(DIST);
const browser = await chromium.launch({ executablePath: process.env.CHROMIUM_PATH || '/usr/bin/chromium', headless: true, args: ['--no-sandbox'] });
try {
  const context = await browser.newContext({ viewport: { width: 1440, height: 1000 }, timezoneId: 'UTC' });
  const page = await context.newPage();
  await withFakeShell(page, calendarBridge, { tasks, entries });
  await page.goto(`${server.url}/?view=dashboard&page=calendar`, { waitUntil: 'networkidle' });
  await page.getByRole('button', { name: 'Week', exact: true }).click();
  while (!(await page.locator('.cal-grid.is-week').count())) await page.waitForTimeout(50);
  // Back to the benchmark's week, then let its data arrive.
  for (let i = 0; i < 2; i++) await page.getByRole('button', { name: 'Previous week' }).click();
  await page.waitForFunction((n) => document.querySelectorAll('.plan-block').length >= n, 100, { timeout: 30_000 });
  await page.waitForTimeout(500);
  const blocks = await page.locator('.cal-block').count();

  const renders = [];
  for (let run = 0; run < 12; run++) {
    await page.getByRole('button', { name: 'Day', exact: true }).click();
    await page.waitForTimeout(150);
    renders.push(
      await page.evaluate(async () => {
        const week = [...document.querySelectorAll('[aria-label="Calendar view"] button')].find((b) => b.textContent === 'Week');
        const t0 = performance.now();
        week.click();
        await new Promise((res) => setTimeout(res, 0));
        void document.querySelector('.cal-grid.is-week').offsetHeight;
        return performance.now() - t0;
      }),
    );
  }

  const frames = await page.evaluate(async () => {
    const card = document.querySelector('.plan-block');
    const layer = card.closest('.plan-layer');
    const r = card.getBoundingClientRect();
    const x = r.left + r.width / 2;
    const y = r.top + r.height / 2;
    const opts = (cy) => ({ pointerId: 7, button: 0, buttons: 1, clientX: x, clientY: cy, bubbles: true, cancelable: true, isPrimary: true });
    const settle = () => new Promise((res) => setTimeout(res, 0));
    layer.setPointerCapture = () => {};
    card.dispatchEvent(new PointerEvent('pointerdown', opts(y)));
    await settle();
    const out = [];
    const idle = [];
    for (let i = 1; i <= 40; i++) {
      let t0 = performance.now();
      await settle();
      void layer.offsetHeight;
      idle.push(performance.now() - t0);
      t0 = performance.now();
      layer.dispatchEvent(new PointerEvent('pointermove', opts(y + i * 3)));
      await settle();
      void layer.offsetHeight;
      out.push(performance.now() - t0);
    }
    layer.dispatchEvent(new PointerEvent('pointercancel', opts(y)));
    return { out, idle };
  });
  const idle = median(frames.idle);
  console.log(`calendar week grid: 500 sessions (${blocks} blocks once short runs fold), 100 plan items`);
  console.log(`switch to Week, render and layout: median ${median(renders).toFixed(1)} ms, p95 ${p95(renders).toFixed(1)} ms (aim 100 ms)`);
  console.log(`drag frame on a plan item (pointermove to laid out): median ${(median(frames.out) - idle).toFixed(2)} ms, p95 ${(p95(frames.out) - idle).toFixed(2)} ms over an empty task turn of ${idle.toFixed(2)} ms (aim 8 ms)`);
  await context.close();
} finally {
  await browser.close();
  await server.close();
}
