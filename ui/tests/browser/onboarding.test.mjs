// The onboarding screens in headless Chromium: where the focus goes with an
// error, when Enter submits, the legal reader, the re-consent screen and the
// recap frame's message protocol with the real timeline page, and the name step's
// showcase.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { rmSync } from 'node:fs';
import { chromium } from 'playwright-core';
import { buildPages } from './harnessPages.mjs';
import { serveDist } from './server.mjs';
import { eventually, until } from './eventually.mjs';
import { colourCounts, decodePng } from './png.mjs';

const CHROMIUM = process.env.CHROMIUM_PATH || '/usr/bin/chromium';

let out;
let server;
let other;
let browser;

before(async () => {
  out = await buildPages('onboarding-screens', { harness: 'tests/browser/onboarding/harness.html', timeline: 'src/onboarding-timeline.html' });
  server = await serveDist(out);
  other = await serveDist(out);
  browser = await chromium.launch({ executablePath: CHROMIUM, headless: true, args: ['--no-sandbox'] });
});

after(async () => {
  await browser?.close();
  await server?.close();
  await other?.close();
  if (out) rmSync(out, { recursive: true, force: true });
});

async function open(query, viewport = { width: 1280, height: 820 }) {
  const context = await browser.newContext({ viewport });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(`${server.url}/tests/browser/onboarding/harness.html?${query}`);
  return { page, errors, close: () => context.close() };
}

const focusedId = (page) => page.evaluate(() => document.activeElement?.id ?? '');
// The focus moves after the render that shows the error, so it is read until it lands.
const focusLandsOn = (page, id) => eventually(() => focusedId(page), id, `the focus on #${id}`);
// A message has reached the page once its own listener saw it; the page has handled it once
// two frames have been drawn after that.
const afterMessage = async (page, height) => {
  await page.waitForFunction((h) => window.__messages.includes(h), height);
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() => r()))));
};
const heading = (page) => page.locator('h1').innerText();
const alert = (page) => page.getByRole('alert').innerText();

describe('error targets', () => {
  test('a missing name focuses the first-name field', async () => {
    const { page, errors, close } = await open('case=journey&step=name');
    await page.getByRole('button', { name: 'Continue' }).click();
    assert.match(await alert(page), /Enter your first name\./);
    await focusLandsOn(page, 'onb-first-name');
    assert.deepEqual(errors, []);
    await close();
  });

  test('privacy focuses the first choice, then the consent box once a choice is made', async () => {
    const { page, close } = await open('case=journey&step=privacy&named=1');
    const next = page.getByRole('button', { name: 'Agree and continue' });
    await next.click();
    assert.match(await alert(page), /Choose your privacy preference and accept the collection notice\./);
    await focusLandsOn(page, 'onb-privacy-first');
    await page.getByRole('radio', { name: /Keep it to myself/ }).click();
    await next.click();
    await focusLandsOn(page, 'onb-consent');
    await close();
  });

  test('a billable project without an amount focuses the amount field', async () => {
    const { page, close } = await open('case=journey&step=project&named=1');
    await page.getByRole('radio', { name: /Hourly rate/ }).click();
    await page.getByRole('button', { name: 'Continue' }).click();
    assert.match(await alert(page), /Add your hourly rate, or choose another billing method\./);
    await focusLandsOn(page, 'onb-amount');
    await close();
  });

  test("the chosen billing's amount field stands in place of its hint, and keys typed there stay in the field", async () => {
    const { page, errors, close } = await open('case=journey&step=project&named=1');
    try {
      for (const [name, label, hint] of [['Hourly rate', 'Hourly rate, EUR', 'Earnings follow billable hours.'], ['Fixed price', 'Project price, EUR', 'One flat price for the project.']]) {
        const card = page.getByRole('radio', { name: new RegExp(name) });
        await card.click();
        await focusLandsOn(page, 'onb-amount');
        assert.equal(await card.innerText().then((t) => t.includes(hint)), false, `${name} still shows its hint`);
        assert.equal(await page.getByLabel(label).count(), 1);
        // The field is drawn as the card's lower part: right under the card, as wide as it.
        const got = await page.evaluate(() => {
          const card = document.querySelector('.onb-card--open').getBoundingClientRect();
          const more = document.querySelector('.onb-card__more').getBoundingClientRect();
          return { gap: more.top - card.bottom, left: more.left - card.left, right: more.right - card.right };
        });
        assert.ok(Math.abs(got.gap) <= 1 && Math.abs(got.left) <= 1 && Math.abs(got.right) <= 1, JSON.stringify(got));
      }
      await page.keyboard.type('120');
      await page.keyboard.press('ArrowLeft');
      await page.keyboard.press('Home');
      assert.equal(await page.getByRole('radio', { name: /Fixed price/ }).getAttribute('aria-checked'), 'true');
      assert.equal(await page.evaluate(() => document.activeElement.selectionStart), 0);
      // The hint is back once nothing billable is chosen.
      await page.getByRole('radio', { name: /Non-billable/ }).click();
      await page.locator('#onb-amount').waitFor({ state: 'detached' });
      assert.match(await page.getByRole('radio', { name: /Hourly rate/ }).innerText(), /Earnings follow billable hours\./);
      assert.deepEqual(errors, []);
    } finally {
      await close();
    }
  });
});

describe('Enter', () => {
  test('submits from a text field, not with Shift, not on a button', async () => {
    const { page, close } = await open('case=journey&step=name');
    const field = page.locator('#onb-first-name');
    await field.fill('Ada');
    await field.press('Shift+Enter');
    assert.equal(await heading(page), 'What should we call you?');
    await page.getByRole('button', { name: 'Use another account' }).focus();
    await page.keyboard.press('Enter');
    assert.equal(await heading(page), 'What should we call you?');
    await field.press('Enter');
    await page.getByRole('heading', { name: /Welcome, Ada\./ }).waitFor();
    // On the next step Enter on a choice chip picks it and does not move on.
    await page.getByRole('button', { name: 'A friend' }).press('Enter');
    await eventually(() => page.getByRole('button', { name: 'A friend' }).getAttribute('aria-pressed'), 'true', 'the chip picked');
    assert.match(await heading(page), /Welcome, Ada\./);
    await close();
  });
});

describe('the privacy notice', () => {
  for (const [width, where] of [[1280, 'beside the body'], [900, 'inline, the stage gone']]) {
    test(`shows once at ${width} px: ${where}`, async () => {
      const { page, close } = await open('case=journey&step=privacy&named=1', { width, height: 820 });
      await page.getByRole('heading', { name: 'I never see' }).first().waitFor();
      assert.equal(await page.getByRole('heading', { name: 'I never see' }).and(page.locator(':visible')).count(), 1);
      await close();
    });
  }
});

describe('the working-hours slider', () => {
  test('keys and a press on the track move a thumb; the window length follows; no days focuses the day buttons', async () => {
    const { page, errors, close } = await open('case=journey&step=schedule&named=1');
    await page.getByText('8h window').waitFor();
    const finish = page.getByRole('slider', { name: 'Finish around' });
    await finish.focus();
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('ArrowLeft');
    await page.getByText('7h 30m window').waitFor();
    assert.match(await finish.getAttribute('aria-valuetext'), /^4:30/);
    assert.equal(await heading(page), 'A day that fits.');
    // A press near the start thumb takes the start, on the 15-minute grid.
    const box = await page.locator('.onb-hours__track').boundingBox();
    await page.mouse.click(box.x + box.width * (600 / 1425), box.y + box.height / 2);
    await eventually(() => page.getByRole('slider', { name: 'Start around' }).getAttribute('aria-valuenow'), '600', 'the start thumb at 10:00');
    await page.getByText('6h 30m window').waitFor();
    for (const day of ['Mon', 'Tue', 'Wed', 'Thu', 'Fri']) await page.getByRole('button', { name: day, exact: true }).click();
    await page.getByRole('button', { name: 'Continue' }).click();
    assert.match(await alert(page), /Choose working days and an end time after the start\./);
    await focusLandsOn(page, 'onb-days');
    assert.deepEqual(errors, []);
    await close();
  });
});

describe('the legal reader', () => {
  test('opens from the consent links; Escape closes only it and gives the focus back', async () => {
    const { page, close } = await open('case=journey&step=privacy&named=1');
    const link = page.getByRole('link', { name: 'Privacy Policy' });
    await link.click();
    const dialog = page.getByRole('dialog', { name: 'Privacy Policy' });
    await dialog.waitFor();
    await eventually(() => page.evaluate(() => document.activeElement?.getAttribute('role')), 'region', 'the reader has the focus');
    assert.ok((await dialog.innerText()).includes('What the app records on your computer'));
    await page.keyboard.press('Enter');
    await page.keyboard.press('Escape');
    await dialog.waitFor({ state: 'detached' });
    assert.match(await heading(page), /Your work\. Your boundaries\./);
    await eventually(() => page.evaluate(() => document.activeElement?.textContent), 'Privacy Policy', 'the focus back on the link');
    assert.deepEqual(await page.evaluate(() => window.__saves), []);
    await close();
  });
});

describe('re-consent', () => {
  test('an unticked submit asks for the box and focuses it; ticking clears it; agreeing reports', async () => {
    const { page, close } = await open('case=reconsent');
    await page.getByRole('button', { name: 'Agree and continue' }).click();
    assert.equal(await alert(page), 'Tick the box to agree, or sign out.');
    await focusLandsOn(page, 'reconsent-agree');
    await page.locator('#reconsent-agree').check();
    await eventually(() => page.getByRole('alert').count(), 0, 'ticking clears the error');
    await page.getByRole('button', { name: 'Agree and continue' }).click();
    await page.waitForFunction(() => window.__agreed === 1);
    await close();
  });

  test('a failed save keeps the screen with Try again', async () => {
    const { page, close } = await open('case=reconsent&save=fail');
    await page.locator('#reconsent-agree').check();
    await page.getByRole('button', { name: 'Agree and continue' }).click();
    assert.equal(await alert(page), 'Couldn’t save your agreement. Try again.');
    await page.getByRole('button', { name: 'Try again' }).waitFor();
    assert.equal(await page.evaluate(() => window.__agreed), 0);
    await close();
  });
});

describe('the recap frame', () => {
  test('sends the day once the page is ready, and takes only the frame’s own size messages', async () => {
    const { page, errors, close } = await open('case=recap');
    const frameEl = page.locator('iframe.onb-recap-frame');
    const frame = page.frameLocator('iframe.onb-recap-frame');
    await frame.getByText('Personal Projects').waitFor();
    const height = () => frameEl.evaluate((el) => el.getBoundingClientRect().height);
    await page.waitForFunction(() => document.querySelector('iframe')?.classList.contains('onb-recap-frame--ready'));
    const settled = await height();
    assert.ok(settled > 160 && settled < 2160, `frame height ${settled}`);

    // From the frame itself: 5,000 is taken as 2,000 (plus 160 in a tall window).
    const child = await (await frameEl.elementHandle()).contentFrame();
    await child.evaluate(() => parent.postMessage({ type: 'vantory-onboarding-timeline:size', height: 5000 }, location.origin));
    await page.waitForFunction(() => document.querySelector('iframe.onb-recap-frame').getBoundingClientRect().height === 2160);

    // The parent's own window, and a frame of another (opaque) origin, are ignored.
    await page.evaluate(() => {
      window.__messages = [];
      addEventListener('message', (e) => window.__messages.push(e.data?.height));
      window.postMessage({ type: 'vantory-onboarding-timeline:size', height: 300 }, location.origin);
    });
    await page.evaluate(() => {
      const f = document.createElement('iframe');
      f.name = 'stranger';
      f.sandbox = 'allow-scripts';
      f.srcdoc = '<p>another origin</p>';
      document.body.append(f);
      return new Promise((r) => (f.onload = r));
    });
    const stranger = await (await page.waitForSelector('iframe[name=stranger]')).contentFrame();
    assert.equal(await stranger.evaluate(() => origin), 'null');
    await stranger.evaluate(() => parent.postMessage({ type: 'vantory-onboarding-timeline:size', height: 400 }, '*'));
    await afterMessage(page, 300);
    await afterMessage(page, 400);
    assert.equal(await height(), 2160);
    // A negative height is ignored too.
    await child.evaluate(() => parent.postMessage({ type: 'vantory-onboarding-timeline:size', height: -4 }, location.origin));
    await afterMessage(page, -4);
    assert.equal(await height(), 2160);
    assert.deepEqual(errors, []);
    await close();
  });

  test('a theme change re-sends the day in the new theme', async () => {
    const { page, close } = await open('case=recap');
    const frame = page.frameLocator('iframe.onb-recap-frame');
    await frame.getByText('Personal Projects').waitFor();
    await page.evaluate(() => document.documentElement.setAttribute('data-theme', 'dark'));
    const child = page.frames().find((f) => f.url().includes('onboarding-timeline'));
    await child.waitForFunction(() => document.documentElement.getAttribute('data-theme') === 'dark');
    await close();
  });

  // The empty lane's own colour against the card just above it: a lane drawn in black
  // on the dark card is all but gone.
  test('the day lane stands apart from its card in both themes', async () => {
    const { page, close } = await open('case=recap');
    try {
      const frame = page.frameLocator('iframe.onb-recap-frame');
      await frame.getByText('Personal Projects').waitFor();
      const child = page.frames().find((f) => f.url().includes('onboarding-timeline'));
      for (const theme of ['light', 'dark']) {
        await page.evaluate((t) => document.documentElement.setAttribute('data-theme', t), theme);
        await child.waitForFunction((t) => document.documentElement.getAttribute('data-theme') === t, theme);
        await child.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() => r()))));
        const box = await page.evaluate(() => {
          const f = document.querySelector('iframe.onb-recap-frame').getBoundingClientRect();
          const b = f && document.querySelector('iframe.onb-recap-frame').contentDocument.querySelector('.nl-timeline-band').getBoundingClientRect();
          return { x: Math.round(f.left + b.left), y: Math.round(f.top + b.top), width: Math.round(b.width) };
        });
        const common = async (y, height) => {
          const png = decodePng(await page.screenshot({ clip: { x: box.x + 4, y, width: box.width - 8, height } }));
          return colourCounts(png)[0][0].split(',').map(Number);
        };
        const lane = await common(box.y + 2, 40);
        const card = await common(box.y - 6, 4);
        const apart = Math.max(...[0, 1, 2].map((i) => Math.abs(lane[i] - card[i])));
        assert.ok(apart >= 6, `${theme}: the lane ${lane} on the card ${card} differs by ${apart}`);
      }
    } finally {
      await close();
    }
  });
});

describe('the schedule slider', () => {
  test("the axis's first and last times stay inside the slider's column", async () => {
    const { page, errors, close } = await open('case=journey&step=schedule&named=1');
    try {
      await page.locator('.onb-hours__axis span').first().waitFor();
      const got = await page.evaluate(() => {
        const axis = document.querySelector('.onb-hours__axis').getBoundingClientRect();
        const spans = [...document.querySelectorAll('.onb-hours__axis span')].map((s) => s.getBoundingClientRect());
        return { left: axis.left, right: axis.right, first: spans[0].left, last: spans[spans.length - 1].right };
      });
      assert.ok(got.first >= got.left - 0.5, `the first time starts at ${got.first}, the column at ${got.left}`);
      assert.ok(got.last <= got.right + 0.5, `the last time ends at ${got.last}, the column at ${got.right}`);
      assert.deepEqual(errors, []);
    } finally {
      await close();
    }
  });
});

describe("the name step's showcase", () => {
  // Each scene ends on its last moment; what a person sees there, read from the page.
  const LAST_MOMENT = {
    start: ['.onb-art-panel', '.onb-art-candle--lit', '.onb-art-state--live'],
    follow: ['.onb-art-window--0', '.onb-art-window--1', '.onb-art-window--2', '.onb-art-sheet__row'],
    away: ['.onb-art-widget', '.onb-art-card--back'],
    adds: ['.onb-art-earnings li', '.onb-art-total__last'],
  };
  const HIDDEN_AT_END = { start: ['.onb-art-candle--out', '.onb-art-state--idle', '.onb-art-cursor'], follow: [], away: ['.onb-art-card--ask'], adds: [] };
  const sceneNow = (page) => page.evaluate(() => document.querySelector('.onb-showcase')?.dataset.scene ?? '');
  // Opacity of each part inside the current (not the leaving) scene; every part that carries one must be there.
  const opacities = (page, selectors) => page.evaluate((sels) => {
    const scene = document.querySelector('.onb-showcase__scene:not(.onb-showcase__scene--leaving)');
    return sels.map((s) => { const el = scene?.querySelector(s); return el ? getComputedStyle(el).opacity : 'missing'; });
  }, selectors);
  // A scene's last moment lasts a second or two: on a loaded machine a read from here can come
  // too late for it, though the page drew it. So the page notes, at each frame it draws, the
  // scenes in their order, whether each came in over the one before (two scenes at once), and
  // what the first frame showing its last moment held: those are read from here afterwards.
  const recordScenes = (page) => page.evaluate(({ last, hidden }) => {
    const seen = { order: [], crossfaded: {}, lastMoment: {}, latest: {} };
    window.__showcaseSeen = seen;
    const frame = () => {
      const id = document.querySelector('.onb-showcase')?.dataset.scene;
      const scene = document.querySelector('.onb-showcase__scene:not(.onb-showcase__scene--leaving)');
      if (id && scene) {
        if (seen.order[seen.order.length - 1] !== id) seen.order.push(id);
        const scenes = document.querySelectorAll('.onb-showcase__scene').length;
        if (scenes === 2) seen.crossfaded[id] = true;
        const opacity = (s) => { const el = scene.querySelector(s); return el ? getComputedStyle(el).opacity : 'missing'; };
        const now = { last: last[id].map(opacity), hidden: hidden[id].map(opacity) };
        seen.latest[id] = now;
        if (!seen.lastMoment[id] && now.last.every((o) => o === '1') && now.hidden.every((o) => o === '0')) {
          const stage = document.querySelector('.onb-stage').getBoundingClientRect();
          const parts = [...scene.querySelectorAll('.onb-art *')].map((el) => el.getBoundingClientRect()).filter((r) => r.width > 0);
          seen.lastMoment[id] = {
            scenes,
            inStage: parts.every((r) => r.left >= stage.left - 0.5 && r.right <= stage.right + 0.5),
            rows: scene.querySelectorAll('.onb-art-sheet__row').length,
            text: scene.querySelector('.onb-art')?.innerText ?? '',
          };
        }
      }
      requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
  }, { last: LAST_MOMENT, hidden: HIDDEN_AT_END });
  const seenOf = (page) => page.evaluate(() => window.__showcaseSeen);

  test('plays the four scenes in turn, each to its last moment, cross-fading, inside the stage', async () => {
    const { page, errors, close } = await open('case=journey&step=name');
    try {
      await page.locator('.onb-showcase').waitFor();
      await recordScenes(page);
      const ids = ['start', 'follow', 'away', 'adds'];
      for (const id of ids) {
        let seen;
        try {
          seen = await until(async () => { const s = await seenOf(page); return s.lastMoment[id] ? s : null; }, `the last moment of ${id}`);
        } catch (err) {
          err.message += ` (last drawn: ${JSON.stringify((await seenOf(page)).latest[id])})`;
          throw err;
        }
        const moment = seen.lastMoment[id];
        if (id !== 'start') assert.ok(seen.crossfaded[id], `the ${id} scene came in over the one before`);
        assert.equal(moment.scenes, 1, `the scene before ${id} is gone once faded`);
        assert.ok(moment.inStage, `the ${id} scene stays inside the stage`);
        if (id === 'follow') assert.equal(moment.rows, 3);
        if (id === 'away') assert.match(moment.text, /You stepped away[\s\S]*Away 6m\. Keep it or drop it\?[\s\S]*Back to work[\s\S]*Kept\. Back to it\./);
        if (id === 'adds') assert.match(moment.text, /Client website[\s\S]*\$420[\s\S]*This week[\s\S]*\$865/);
      }
      assert.deepEqual((await seenOf(page)).order.slice(0, ids.length), ids, 'the scenes in turn');
      // The pointer over the showcase holds the rotation and the scene's picture where they are.
      const box = await page.locator('.onb-showcase').boundingBox();
      await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
      await page.waitForSelector('.onb-showcase[data-paused=true]');
      // The rotation may have gone on past the last scene by now: the scene shown, whichever it is.
      assert.deepEqual(await page.evaluate(() => [...new Set([...document.querySelectorAll('.onb-showcase__scene:not(.onb-showcase__scene--leaving) .onb-art *')]
        .filter((el) => getComputedStyle(el).animationName !== 'none').map((el) => getComputedStyle(el).animationPlayState))]), ['paused']);
      await page.mouse.move(1, 1);
      await page.waitForSelector('.onb-showcase[data-paused=false]');
      assert.deepEqual(errors, []);
    } finally {
      await close();
    }
  });

  test('with reduced motion the first scene stands still at its last moment: the panel with its candle lit', async () => {
    const context = await browser.newContext({ viewport: { width: 1280, height: 820 }, reducedMotion: 'reduce' });
    const page = await context.newPage();
    try {
      await page.goto(`${server.url}/tests/browser/onboarding/harness.html?case=journey&step=name`);
      await page.locator('.onb-art-panel').waitFor();
      assert.equal(await sceneNow(page), 'start');
      assert.deepEqual(await opacities(page, [...LAST_MOMENT.start, ...HIDDEN_AT_END.start]), ['1', '1', '1', '0', '0', '0']);
      assert.equal(await page.evaluate(() => document.querySelector('.candle--lit') !== null), true);
    } finally {
      await context.close();
    }
  });
});
