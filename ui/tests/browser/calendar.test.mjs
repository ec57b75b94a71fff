// The calendar's plan and the board in headless Chromium with a fake shell
// bridge that keeps tasks the way the backend does: creating over an item,
// moving onto one, resizing into the next, refusals, the time bar's and the
// editor's keys, a task dropped on the grid, and the board refusing drags
// that carry no task.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { closeBuiltInterface, openBuiltInterface } from './server.mjs';
import { calendarBridge } from './calendarBridge.mjs';
import { withFakeShell } from './fakeShell.mjs';
import { eventually, until } from './eventually.mjs';
import { decodePng } from './png.mjs';

const TODAY = new Date().toISOString().slice(0, 10);
const at = (clock) => `${TODAY}T${clock}:00.000Z`;
const task = (id, title, from, to, over = {}) => ({
  id, user_id: 'u', title, project_id: 'p1', done_at: null, estimate_minutes: null, archived_at: null, created_at: '', updated_at: '',
  planned_date: from ? TODAY : null, start_time: from ? at(from) : null, end_time: to ? at(to) : null, status: 'todo', position: 0, ...over,
});

let server;
let browser;

before(async () => ({ server, browser } = await openBuiltInterface()));
after(() => closeBuiltInterface({ server, browser }));

async function open(route, seed, { time, height = 1000 } = {}) {
  const context = await browser.newContext({ viewport: { width: 1280, height }, timezoneId: 'UTC' });
  if (time) await context.clock.install({ time });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await withFakeShell(page, calendarBridge, seed);
  await page.goto(`${server.url}/?view=dashboard&page=${encodeURIComponent(route)}`, { waitUntil: 'networkidle' });
  return { context, page, errors };
}

const tasks = (page) => page.evaluate(() => window.__test.state.tasks.map((t) => ({ id: t.id, start: t.start_time, end: t.end_time, status: t.status, title: t.title })));
const toast = (page) => page.locator('.nl-toast').textContent();
// The pointer's last event and what it started have been handled once the page has drawn a
// frame after it (the handlers run before the next frame).
const handled = (page) => page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => resolve())));

/** Viewport y of a clock minute on today's plan layer. */
async function yOf(page, minute) {
  return page.evaluate(([day, m]) => {
    const layer = document.querySelector(`.plan-layer[data-date="${day}"]`);
    const r = layer.getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + (m - Number(layer.dataset.frameStart)) * Number(layer.dataset.pxPerMinute), ppm: Number(layer.dataset.pxPerMinute) };
  }, [TODAY, minute]);
}

async function drag(page, x, y1, y2) {
  await page.mouse.move(x, y1);
  await page.mouse.down();
  await page.mouse.move(x, y1 + (y2 - y1) / 2, { steps: 4 });
  await page.mouse.move(x, y2, { steps: 4 });
  await page.mouse.up();
}

// A drag on a busy machine: the page is held up right after the press, so the moves and the
// release reach it together (Chromium then hands the release over before the last moves).
async function burstDrag(page, from, to) {
  await page.evaluate(() => document.addEventListener('pointerdown', () => {
    const end = performance.now() + 500;
    while (performance.now() < end);
  }, { capture: true, once: true }));
  await page.mouse.move(from.x, from.y);
  const hand = [page.mouse.down()];
  for (let i = 1; i <= 6; i++) hand.push(page.mouse.move(from.x + ((to.x - from.x) * i) / 6, from.y + ((to.y - from.y) * i) / 6));
  hand.push(page.mouse.up());
  await Promise.all(hand);
}

async function centre(page, id) {
  const box = await page.locator(`[data-plan-id="${id}"]`).boundingBox();
  return { x: box.x + box.width / 2, y: box.y + box.height / 2, bottom: box.y + box.height - 2 };
}

describe('plan on the grid', () => {
  test('drawing into an item starts at its end; where nothing is free it is refused', async () => {
    const { context, page, errors } = await open('calendar', { tasks: [task('a', 'Alpha', '10:00', '11:00'), task('b', 'Beta', '11:15', '12:00')] });
    try {
      await page.locator('[data-plan-id="a"]').waitFor();
      // Drawn upwards from the free 11:10 into Alpha: the new item starts at Alpha's end and stops at Beta.
      const from = await yOf(page, 11 * 60 + 10);
      const to = await yOf(page, 10 * 60 + 30);
      await drag(page, from.x, from.y, to.y);
      const all = await until(async () => ((await tasks(page)).length === 3 ? tasks(page) : null), 'the new task');
      const fresh = all.find((t) => !['a', 'b'].includes(t.id));
      assert.deepEqual([fresh.start, fresh.end, fresh.title], [at('11:00'), at('11:15'), 'New task'], JSON.stringify(all));
      await page.keyboard.press('Escape');
      await page.locator('.plan-editor').waitFor({ state: 'detached' });
      // From 12:30 up into Alpha again: nothing is free from Alpha's end.
      const low = await yOf(page, 12 * 60 + 30);
      await drag(page, low.x, low.y, to.y);
      await until(async () => (await toast(page))?.includes('That time is already planned'), 'the refusal');
      assert.equal((await tasks(page)).length, 3);
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });

  test('an item dragged onto another moves to the nearest free gap; a resize stops at the next item', async () => {
    const { context, page } = await open('calendar', { tasks: [task('a', 'Alpha', '10:00', '11:00'), task('b', 'Beta', '12:00', '13:00')] });
    try {
      await page.locator('[data-plan-id="a"]').waitFor();
      const { ppm } = await yOf(page, 600);
      const a = await centre(page, 'a');
      await drag(page, a.x, a.y, a.y + 105 * ppm);
      await until(async () => (await tasks(page)).find((t) => t.id === 'a').start === at('11:00'), 'the move');
      assert.equal((await tasks(page)).find((t) => t.id === 'a').end, at('12:00'));
      // The plan read back after the move (the next drag starts from what it drew).
      await page.waitForFunction(() => window.__test.calls.map((c) => c.cmd).lastIndexOf('get_tasks_local') > window.__test.calls.map((c) => c.cmd).lastIndexOf('schedule_task_local'));
      await handled(page);
      const b = await centre(page, 'b');
      await drag(page, b.x, b.bottom, b.bottom + 90 * ppm);
      await until(async () => (await tasks(page)).find((t) => t.id === 'b').end === at('14:30'), 'the resize');
      // Alpha, now 11:00–12:00, resized down into Beta stops at Beta's start.
      await page.keyboard.press('Escape');
      const a2 = await centre(page, 'a');
      const before = (await page.evaluate(() => window.__test.calls.filter((c) => c.cmd === 'schedule_task_local').length));
      await drag(page, a2.x, a2.bottom, a2.bottom + 60 * ppm);
      await handled(page);
      const after = await page.evaluate(() => window.__test.calls.filter((c) => c.cmd === 'schedule_task_local').length);
      assert.equal(after, before, 'a resize that cannot move the end past the next item sends nothing');
      assert.equal((await tasks(page)).find((t) => t.id === 'a').end, at('12:00'));
    } finally {
      await context.close();
    }
  });

  // The drop lands where the pointer was let go: a press that did not move would open the item's
  // editor, or draw the hour a click draws.
  const BURSTS = [
    { what: 'an item dragged an hour down', id: 'a', from: '10:30', to: '11:30', expected: [at('11:00'), at('12:00'), 'Alpha'], editor: null },
    { what: 'a block drawn from 13:05 to 14:25', id: null, from: '13:05', to: '14:25', expected: [at('13:00'), at('14:30'), 'New task'], editor: 'Edit New task' },
  ];
  for (const { what, id, from, to, expected, editor } of BURSTS) {
    test(`${what} in one burst of pointer events is stored where it was let go`, async () => {
      const { context, page, errors } = await open('calendar', { tasks: [task('a', 'Alpha', '10:00', '11:00')] });
      try {
        await page.locator('[data-plan-id="a"]').waitFor();
        const minute = (clock) => Number(clock.slice(0, 2)) * 60 + Number(clock.slice(3));
        const a = await yOf(page, minute(from));
        const b = await yOf(page, minute(to));
        await burstDrag(page, a, { x: a.x, y: b.y });
        const row = async () => {
          const t = (await tasks(page)).find((x) => (id ? x.id === id : x.id !== 'a'));
          return t ? [t.start, t.end, t.title] : null;
        };
        await eventually(row, expected, what);
        // A new block opens its editor once it is stored; a move opens none (a press would have, at once).
        if (editor) await page.getByRole('dialog', { name: editor }).waitFor();
        else assert.equal(await page.locator('.plan-editor').count(), 0, 'a drag opens no editor');
        assert.deepEqual(errors, []);
      } finally {
        await context.close();
      }
    });
  }

  test('"Add a block" late in the day shows the new block and its editor with the name field focused', async () => {
    const { context, page, errors } = await open('calendar', { tasks: [task('a', 'Alpha', '09:00', '10:00'), task('z', 'Late call', '22:15', '22:45')] }, { time: new Date(at('20:56')), height: 800 });
    try {
      await page.locator('[data-plan-id="a"]').waitFor();
      await page.getByRole('button', { name: 'Add a block' }).click();
      const all = await until(async () => ((await tasks(page)).length === 3 ? tasks(page) : null), 'the added block');
      const fresh = all.find((t) => !['a', 'z'].includes(t.id));
      assert.deepEqual([fresh.start, fresh.end, fresh.title], [at('21:00'), at('22:00'), 'New task']);
      const editor = page.getByRole('dialog', { name: 'Edit New task' });
      await editor.waitFor();
      await until(() => page.evaluate(() => document.activeElement?.classList.contains('plan-editor-name')), 'the focus in the new block\'s name field');
      // The grid has scrolled to the block: all of it lies in what its scrolling box shows.
      await until(
        () =>
          page.evaluate((id) => {
            const el = document.querySelector(`[data-plan-id="${id}"]`);
            if (!el) return false;
            const r = el.getBoundingClientRect();
            for (let p = el.parentElement; p; p = p.parentElement) {
              const cs = getComputedStyle(p);
              if (cs.overflowY === 'visible') continue;
              const q = p.getBoundingClientRect();
              if (r.top < q.top - 0.5 || r.bottom > q.bottom + 0.5) return false;
            }
            return r.top >= 0 && r.bottom <= innerHeight;
          }, fresh.id),
        'the new block in view',
      );
      await page.keyboard.type('Call the printer');
      await page.keyboard.press('Enter');
      await until(async () => (await tasks(page)).find((t) => t.id === fresh.id).title === 'Call the printer', 'the block named');
      // Enter left the name but not the editor: the keyboard stays in it, with a ring to show it,
      // and Tab walks its controls from the top (the name, then the project).
      await page.getByRole('dialog', { name: 'Edit Call the printer' }).waitFor();
      await until(() => page.evaluate(() => document.activeElement?.classList.contains('plan-editor-body') && document.activeElement.matches(':focus-visible')), 'the focus on the editor, drawn');
      await until(() => page.evaluate(() => document.querySelector('.plan-editor button[aria-haspopup]')?.getAttribute('aria-disabled') !== 'true'), 'the name saved');
      await page.keyboard.press('Tab');
      await until(() => page.evaluate(() => document.activeElement?.getAttribute('aria-label') === 'Task'), 'Tab to the name');
      await page.keyboard.press('Tab');
      await until(() => page.evaluate(() => document.activeElement?.getAttribute('aria-label')?.startsWith('Project: ')), 'Tab on to the project');
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });

  test('the plan preview\'s progress is drawn in the accent', async () => {
    const { context, page, errors } = await open('calendar', { tasks: [] });
    try {
      await page.getByRole('button', { name: 'Your plan' }).click();
      const bar = page.locator('.cal-plan-preview progress');
      await bar.waitFor();
      const accent = await page.evaluate(() => {
        const probe = document.createElement('span');
        probe.style.background = 'var(--accent)';
        document.querySelector('.cal-plan-preview').append(probe);
        const [r, g, b] = getComputedStyle(probe).backgroundColor.match(/\d+/g).map(Number);
        probe.remove();
        return [r, g, b];
      });
      // The filled part (one of three at the start) is painted in the accent: its middle pixel.
      const picture = decodePng(await bar.screenshot());
      const o = (Math.floor(picture.height / 2) * picture.width + Math.floor(picture.width / 6)) * 4;
      const shown = [...picture.pixels.subarray(o, o + 3)];
      assert.ok(shown.every((c, i) => Math.abs(c - accent[i]) <= 3), `the bar shows ${shown}, the accent is ${accent}`);
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });

  test('the editor opens with Enter, the time bar steps by 15 and 60 minutes, Escape closes it', async () => {
    const { context, page } = await open('calendar', { tasks: [task('a', 'Alpha', '10:00', '11:00'), task('b', 'Beta', '12:00', '13:00')] });
    try {
      await page.locator('[data-plan-id="a"]').focus();
      await page.keyboard.press('Enter');
      const editor = page.getByRole('dialog', { name: 'Edit Alpha' });
      await editor.waitFor();
      const ends = editor.getByRole('slider', { name: 'Ends' });
      await ends.focus();
      await page.keyboard.press('ArrowRight');
      await until(async () => (await tasks(page)).find((t) => t.id === 'a').end === at('11:15'), 'the 15-minute step');
      await ends.focus();
      await page.keyboard.press('Shift+ArrowRight');
      await until(async () => (await tasks(page)).find((t) => t.id === 'a').end === at('12:00'), 'the hour step, stopped at the next item');
      const starts = editor.getByRole('slider', { name: 'Starts' });
      await starts.focus();
      await page.keyboard.press('ArrowLeft');
      await until(async () => (await tasks(page)).find((t) => t.id === 'a').start === at('09:45'), 'the start step');
      await until(async () => /^0?9:45/.test(await starts.getAttribute('aria-valuetext')), 'the start slider at 9:45');
      await page.keyboard.press('Escape');
      await editor.waitFor({ state: 'detached' });
    } finally {
      await context.close();
    }
  });

  test("the time bar's end dragged half an hour right in one burst of pointer events is stored where it was let go", async () => {
    const { context, page } = await open('calendar', { tasks: [task('a', 'Alpha', '10:00', '11:00')] });
    try {
      await page.locator('[data-plan-id="a"]').focus();
      await page.keyboard.press('Enter');
      const ends = page.getByRole('dialog', { name: 'Edit Alpha' }).getByRole('slider', { name: 'Ends' });
      await ends.waitFor();
      const track = await page.locator('.time-bar-track').boundingBox();
      const [min, max] = [Number(await ends.getAttribute('aria-valuemin')), Number(await ends.getAttribute('aria-valuemax'))];
      const box = await ends.boundingBox();
      const from = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
      await burstDrag(page, from, { x: from.x + (30 * track.width) / (max - min), y: from.y });
      await eventually(async () => (({ start, end }) => [start, end])((await tasks(page)).find((t) => t.id === 'a')), [at('10:00'), at('11:30')], 'the new end');
    } finally {
      await context.close();
    }
  });

  test('a task dropped on the day gets the hour from the drop point', async () => {
    const { context, page } = await open('calendar', { tasks: [task('a', 'Alpha', '10:00', '11:00'), task('loose', 'Loose', null, null)] });
    try {
      await page.locator('[data-plan-id="a"]').waitFor();
      const p = await yOf(page, 14 * 60 + 12);
      await page.evaluate(({ x, y, day }) => {
        const layer = document.querySelector(`.plan-layer[data-date="${day}"]`);
        const data = new DataTransfer();
        data.setData('application/x-vantory-task', 'loose');
        const over = new DragEvent('dragover', { dataTransfer: data, clientX: x, clientY: y, bubbles: true, cancelable: true });
        layer.dispatchEvent(over);
        window.__accepted = over.defaultPrevented;
        layer.dispatchEvent(new DragEvent('drop', { dataTransfer: data, clientX: x, clientY: y, bubbles: true, cancelable: true }));
      }, { x: p.x, y: p.y, day: TODAY });
      assert.equal(await page.evaluate(() => window.__accepted), true);
      await until(async () => (await tasks(page)).find((t) => t.id === 'loose').start === at('14:15'), 'the drop');
      assert.equal((await tasks(page)).find((t) => t.id === 'loose').end, at('15:15'), JSON.stringify(await page.evaluate(() => window.__test.calls.filter((c) => c.cmd.includes('task')))));
    } finally {
      await context.close();
    }
  });
});

describe('the plan in the Week view', () => {
  test('a block dragged sideways onto another day keeps its day and time and opens no editor', async () => {
    const { context, page, errors } = await open('calendar', { tasks: [task('a', 'Alpha', '10:00', '11:00')] });
    try {
      await page.getByRole('button', { name: 'Week', exact: true }).click();
      await page.locator(`.plan-layer[data-date="${TODAY}"] [data-plan-id="a"]`).waitFor();
      const other = await page.evaluate((day) => [...document.querySelectorAll('.plan-layer')].map((l) => l.dataset.date).find((d) => d !== day), TODAY);
      const a = await centre(page, 'a');
      const to = await page.locator(`.plan-layer[data-date="${other}"]`).boundingBox();
      const writes = () => page.evaluate(() => window.__test.calls.filter((c) => c.cmd === 'schedule_task_local').length);
      const before = await writes();
      await page.mouse.move(a.x, a.y);
      await page.mouse.down();
      await page.mouse.move((a.x + to.x + to.width / 2) / 2, a.y, { steps: 4 });
      await page.mouse.move(to.x + to.width / 2, a.y, { steps: 4 });
      await page.mouse.up();
      await handled(page);
      await handled(page);
      assert.equal(await page.locator('.plan-editor').count(), 0, 'no editor after a drag');
      assert.equal(await writes(), before, 'a drag that changes no time writes nothing');
      assert.deepEqual((await tasks(page)).map((t) => [t.start, t.end]), [[at('10:00'), at('11:00')]]);
      // A press that stays put still opens the editor.
      const again = await centre(page, 'a');
      await page.mouse.click(again.x, again.y);
      await page.getByRole('dialog', { name: 'Edit Alpha' }).waitFor();
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });

  const LONG = `Draft the spring catalogue copy for the glazed tiles, the mugs and the big serving bowls, then send it to Sam for the print proof ${'and check every price '.repeat(3)}`.slice(0, 199).trimEnd();
  for (const view of ['Day', 'Week']) {
    test(`a long task name is cut inside its block in the ${view} view, whole in its label and tooltip`, async () => {
      const { context, page, errors } = await open('calendar', { tasks: [task('long', LONG, '10:00', '10:30'), task('short', 'Call', '12:00', '12:15')] });
      try {
        await page.getByRole('button', { name: view, exact: true }).click();
        await page.locator('[data-plan-id="long"] .plan-title > span').waitFor();
        await handled(page);
        for (const id of ['long', 'short']) {
          const fit = await page.evaluate((id) => {
            const block = document.querySelector(`[data-plan-id="${id}"]`);
            const name = block.querySelector('.plan-title > span');
            const b = block.getBoundingClientRect();
            const n = name.getBoundingClientRect();
            return { inside: n.left >= b.left - 0.5 && n.right <= b.right + 0.5 && n.bottom <= b.bottom + 0.5, cut: name.scrollHeight > name.clientHeight + 1, tip: name.title, label: block.getAttribute('aria-label') };
          }, id);
          assert.ok(fit.inside, `the name of ${id} lies inside its block`);
          assert.equal(fit.cut, id === 'long', `only the long name is cut (${id})`);
          assert.equal(fit.tip, id === 'long' ? LONG : 'Call');
          assert.ok(fit.label.startsWith(`${id === 'long' ? LONG : 'Call'}, `), fit.label);
        }
        assert.deepEqual(errors, []);
      } finally {
        await context.close();
      }
    });
  }
});

describe('the calendar\'s date picker', () => {
  for (const [width, height, view] of [[1920, 1080, 'Day'], [1920, 1080, 'Week'], [900, 700, 'Day'], [900, 700, 'Week']]) {
    test(`at ${width}×${height} in the ${view} view its month opens inside the page with every control pressable`, async () => {
      const { context, page, errors } = await open('calendar', { tasks: [] });
      try {
        await page.setViewportSize({ width, height });
        await page.getByRole('button', { name: view, exact: true }).click();
        await page.locator('.cal-toolbar .date-trigger').click();
        const picker = page.getByRole('dialog', { name: 'Calendar date' });
        await picker.waitFor();
        await handled(page);
        // Every button and weekday of the month is what the page finds at its middle, and the
        // panel lies inside the page card, clear of the navigation rail.
        const covered = await page.evaluate(() => {
          const pop = document.querySelector('.date-popover');
          const card = document.querySelector('.nl-page-card') ?? document.querySelector('main');
          const p = pop.getBoundingClientRect();
          const c = card.getBoundingClientRect();
          const out = p.left < c.left || p.right > c.right || p.right > window.innerWidth ? ['the panel'] : [];
          for (const el of pop.querySelectorAll('button, .date-weekday, .date-month')) {
            const r = el.getBoundingClientRect();
            const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
            if (!hit || !el.contains(hit)) out.push(el.getAttribute('aria-label') || el.textContent.trim());
          }
          return out;
        });
        assert.deepEqual(covered, []);
        const month = () => picker.locator('.date-month').textContent();
        const shown = await month();
        const prev = await picker.getByRole('button', { name: 'Previous month' }).boundingBox();
        await page.mouse.click(prev.x + prev.width / 2, prev.y + prev.height / 2);
        await until(async () => (await month()) !== shown, 'the month before');
        assert.deepEqual(errors, []);
      } finally {
        await context.close();
      }
    });
  }
});

describe('the calendar\'s modes', () => {
  test('"Edit entries" lands the keyboard on "Back to calendar", and going back lands it on "Edit entries"', async () => {
    const { context, page, errors } = await open('calendar', { tasks: [] });
    try {
      const edit = page.getByRole('button', { name: 'Edit entries' });
      await edit.focus();
      await page.keyboard.press('Enter');
      await page.getByRole('heading', { name: 'Edit entries' }).waitFor();
      await until(() => page.evaluate(() => document.activeElement?.textContent?.trim() === 'Back to calendar'), 'the focus on Back to calendar');
      await page.keyboard.press('Enter');
      await edit.waitFor();
      await until(() => page.evaluate(() => document.activeElement?.textContent?.trim() === 'Edit entries'), 'the focus back on Edit entries');
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });
});

describe('the board', () => {
  test('plain text and files are refused; a task card is taken', async () => {
    const { context, page, errors } = await open('board', { tasks: [task('a', 'Alpha', null, null)] });
    try {
      await page.locator('[data-task-id="a"]').waitFor();
      const accepted = await page.evaluate(() => {
        const column = document.querySelector('.tasks-column[data-status="doing"]');
        const tryDrop = (fill) => {
          const data = new DataTransfer();
          fill(data);
          const over = new DragEvent('dragover', { dataTransfer: data, bubbles: true, cancelable: true });
          column.dispatchEvent(over);
          column.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
          return over.defaultPrevented;
        };
        return [
          tryDrop((d) => d.setData('text/plain', 'a')),
          tryDrop((d) => d.items.add(new File(['x'], 'a.txt', { type: 'text/plain' }))),
          tryDrop((d) => d.setData('application/x-vantory-task', 'a')),
        ];
      });
      assert.deepEqual(accepted, [false, false, true]);
      await until(async () => (await tasks(page))[0].status === 'doing', 'the status change');
      const schedules = await page.evaluate(() => window.__test.calls.filter((c) => c.cmd === 'schedule_task_local').length);
      assert.equal(schedules, 1, 'only the task drop wrote');
      // The board, as a page of its own, is marked as a design preview by its route.
      assert.equal(await page.locator('.nl-shell').getAttribute('class').then((c) => c.includes('is-sample-data')), true);
      await page.getByText('Design preview · Sample data').waitFor();
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });

  test('a failed deletion in the plan editor says only that it failed', async () => {
    const { context, page } = await open('calendar', { tasks: [task('a', 'Alpha', '10:00', '11:00')], failDelete: true });
    try {
      await page.locator('[data-plan-id="a"]').focus();
      await page.keyboard.press('Enter');
      await page.getByRole('button', { name: 'Delete task' }).click();
      await until(async () => ((await toast(page)) === 'The task could not be deleted' ? true : await toast(page)), 'the failure text');
      assert.equal((await tasks(page)).length, 1);
    } finally {
      await context.close();
    }
  });
});

describe('the plan preview', () => {
  test('its sample tasks are marked as a preview and the frame says the page shows sample data only while it is open', async () => {
    const { context, page, errors } = await open('calendar', { tasks: [task('a', 'Alpha', '10:00', '11:00')] });
    try {
      const shell = page.locator('.nl-shell');
      const sampleFrame = async () => (await shell.getAttribute('class')).includes('is-sample-data');
      await page.locator('[data-plan-id="a"]').waitFor();
      assert.equal(await sampleFrame(), false, 'real tasks alone are not sample data');
      assert.equal(await page.getByText('Design preview · Sample data').count(), 0);

      await page.getByRole('button', { name: 'Your plan', exact: true }).click();
      const preview = page.getByRole('complementary', { name: 'Today plan' });
      await preview.waitFor();
      await page.getByText('Design preview · Sample data').waitFor();
      await until(sampleFrame, 'the frame marked as sample data');
      assert.equal(await preview.getByText('Preview', { exact: true }).count(), 1);
      // The sample tasks are a list of cards of their own, not bullets beside the real plan.
      const list = preview.getByRole('list', { name: 'Sample tasks' });
      assert.equal(await list.getByRole('listitem').count(), 3);
      assert.equal(await list.evaluate((ul) => getComputedStyle(ul).listStyleType), 'none');
      assert.equal(await page.locator('[data-plan-id]').count(), 1, 'the sample tasks are never drawn on the grid');

      await page.getByRole('button', { name: 'Hide Today plan' }).click();
      await preview.waitFor({ state: 'detached' });
      await page.getByText('Design preview · Sample data').waitFor({ state: 'detached' });
      await until(async () => !(await sampleFrame()), 'the sample-data mark gone from the frame');
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });
});
