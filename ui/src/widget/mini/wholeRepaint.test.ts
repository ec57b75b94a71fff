import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { columnsAfter, OUT_MS, OUT_STEP_MS, repaintWholeOnChange, ROOM_ABOVE, ROOM_AFTER, rowsAbove, SETTLED_MS, SIDEWAYS_LATE_MS, viewTop, type Cut } from './wholeRepaint';
import { FLAME_STEP_MS } from '../../kit/candle/flameSteps';
import { WIDGET_SIZE } from '../host/placement';
import { SHELL_SWAYS } from './shellSway';

beforeEach(() => void vi.useFakeTimers());
afterEach(() => {
  vi.useRealTimers();
  document.documentElement.classList.remove('mini-flat');
  document.body.replaceChildren();
});
const flush = () => vi.advanceTimersByTimeAsync(0);

/**
 * The widget's page: a column whose client top is `columnTop` (its end at `columnRight`), in a view
 * `viewHeight` tall, its slot holding `slotted` layers, at the widget's `side`.
 */
function widgetPage(columnTop: number, viewHeight: number, slotted = 0, columnRight = 212, side = 'left', dragged = false) {
  vi.spyOn(window, 'innerHeight', 'get').mockReturnValue(viewHeight);
  const root = document.createElement('div');
  root.className = `mini mini--${side}`;
  root.innerHTML = '<div class="mini__column"><div class="mini__slot"></div><button class="mini__candle"></button></div>';
  const column = root.querySelector<HTMLElement>('.mini__column')!;
  column.getBoundingClientRect = () => ({ top: columnTop, left: columnRight - 200, right: columnRight, width: 200, height: 180 }) as DOMRect;
  if (dragged) column.style.transform = 'translateX(40px)';
  for (let i = 0; i < slotted; i++) root.querySelector('.mini__slot')!.append(document.createElement('div'));
  document.body.append(root);
  return root;
}

describe('rowsAbove', () => {
  afterEach(() => vi.restoreAllMocks());
  it.each([
    // [what, column's client top, view height, layers in the slot, rows left out]
    ['the full view, candle and pill alone', 360, WIDGET_SIZE.height, 0, 360 - ROOM_ABOVE],
    ['a view already short: the same rows', 10, WIDGET_SIZE.height - 350, 0, 360 - ROOM_ABOVE],
    ['a view a step lower (its fresh copies): the same rows', 8, WIDGET_SIZE.height - 352, 0, 360 - ROOM_ABOVE],
    ['a card in the slot: the whole window', 100, WIDGET_SIZE.height, 1, 0],
    ['a card come into a short view: the whole window', -150, WIDGET_SIZE.height - 350, 1, 0],
    ['a column reaching the top', 4, WIDGET_SIZE.height, 0, 0],
  ])('%s', (_, columnTop, viewHeight, slotted, rows) => {
    const root = widgetPage(columnTop, viewHeight, slotted);
    expect(rowsAbove(root)).toBe(rows);
    expect(viewTop()).toBe(WIDGET_SIZE.height - viewHeight);
  });
});

describe('columnsAfter', () => {
  afterEach(() => vi.restoreAllMocks());
  it.each([
    // [what, column's client end, widget's side, layers in the slot, dragged aside, columns left out]
    ['candle and pill alone at the left', 212, 'left', 0, false, WIDGET_SIZE.width - 212 - ROOM_AFTER],
    ['a column ending between pixels: its last pixel kept', 140.4, 'left', 0, false, WIDGET_SIZE.width - 141 - ROOM_AFTER],
    ['a card in the slot: the whole width', 312, 'left', 1, false, 0],
    ['a column reaching the end', WIDGET_SIZE.width - 4, 'left', 0, false, 0],
    ['a widget at the right: drawn from there, the whole width', 388, 'right', 0, false, 0],
    ['the column dragged aside: the whole width', 212, 'left', 0, true, 0],
  ])('%s', (_, columnRight, side, slotted, dragged, columns) => {
    const root = widgetPage(360, WIDGET_SIZE.height, slotted, columnRight, side, dragged);
    expect(columnsAfter(root)).toBe(columns);
  });
});

describe('repaintWholeOnChange', () => {
  afterEach(() => vi.restoreAllMocks());
  it('asks at the start, once per batch of changes and once more when the page is still, flattens the surfaces, and stops where the shell composites', async () => {
    const root = document.createElement('div');
    document.body.append(root);
    const answers = [true, true, true, true, false];
    let asked = 0;
    const { stop } = repaintWholeOnChange(root, async () => answers[asked++]);
    await flush();
    expect(asked).toBe(1);
    await vi.advanceTimersByTimeAsync(SETTLED_MS);
    expect(asked).toBe(2);
    // Nothing changed yet: nothing was laid over the first copy.
    expect(document.documentElement.classList.contains('mini-flat')).toBe(false);
    root.append(document.createElement('p'));
    root.className = 'a';
    root.firstChild!.textContent = 'card';
    await flush();
    expect(asked).toBe(3);
    expect(document.documentElement.classList.contains('mini-flat')).toBe(true);
    await vi.advanceTimersByTimeAsync(SETTLED_MS);
    expect(asked).toBe(4);
    root.className = 'b';
    await flush();
    expect(asked).toBe(5);
    expect(document.documentElement.classList.contains('mini-flat')).toBe(false);
    await vi.advanceTimersByTimeAsync(SETTLED_MS);
    root.className = 'c';
    await vi.advanceTimersByTimeAsync(SETTLED_MS);
    expect(asked).toBe(5);
    stop();
  });

  it('leaves the rows above the candle and the columns after it out once the surfaces are flat, and takes them back for a card', async () => {
    const root = widgetPage(360, WIDGET_SIZE.height);
    const cuts: Cut[] = [];
    const { stop } = repaintWholeOnChange(root, async (cut) => void cuts.push(cut));
    await flush();
    const short = { top: 360 - ROOM_ABOVE, end: WIDGET_SIZE.width - 212 - ROOM_AFTER };
    // The first ask, at the start, is the whole window (the shell has not said what it paints); the next leaves the rest out.
    expect(cuts).toEqual([{ top: 0, end: 0 }, short]);
    root.querySelector('.mini__candle')!.className = 'mini__candle lit';
    await flush();
    expect(cuts.at(-1)).toEqual(short);
    root.querySelector('.mini__slot')!.append(document.createElement('div'));
    await flush();
    expect(cuts.at(-1)).toEqual({ top: 0, end: 0 });
    stop();
  });
});

describe('the candle on the shell\'s beat', () => {
  afterEach(() => vi.restoreAllMocks());
  /** A candle box in the widget's page; the shell answers each ask with `answer` and notes it. */
  async function started(answer: boolean | (() => Promise<unknown>)) {
    const root = widgetPage(360, WIDGET_SIZE.height);
    const box = document.createElement('span');
    root.querySelector('.mini__candle')!.append(box);
    const asks: (number | undefined)[] = [];
    const repaint = repaintWholeOnChange(root, (_top, every) => {
      asks.push(every);
      return typeof answer === 'function' ? answer() : Promise.resolve(answer);
    });
    let steps = 0;
    let pose = 0;
    const step = (at?: number) => {
      steps++;
      if (at !== undefined) pose = at;
      box.style.setProperty('--pose', String(pose));
      return pose++;
    };
    return { root, box, repaint, step, asks, steps: () => steps };
  }
  const resize = () => window.dispatchEvent(new Event('resize'));

  it('takes its steps in the shell\'s fresh copies: no ask and no timer a step, its own write asking nothing', async () => {
    const { box, repaint, step, asks, steps } = await started(true);
    await vi.advanceTimersByTimeAsync(SETTLED_MS);
    const stop = repaint.beat(box, step);
    await flush();
    // The first step at once, then the shell is asked for its beat.
    expect([steps(), asks.at(-1)]).toEqual([1, FLAME_STEP_MS]);
    const asked = asks.length;
    // The copy the ask itself makes comes at once: no second step for it.
    resize();
    await vi.advanceTimersByTimeAsync(FLAME_STEP_MS * 3);
    expect(steps()).toBe(1);
    for (let i = 0; i < 3; i++) {
      resize();
      await vi.advanceTimersByTimeAsync(FLAME_STEP_MS);
    }
    expect([steps(), asks.length]).toEqual([4, asked]);
    // A fresh copy asked for a change of the page, soon after a step: no step in it.
    resize();
    await vi.advanceTimersByTimeAsync(FLAME_STEP_MS / 4);
    resize();
    await flush();
    expect(steps()).toBe(5);
    expect(document.documentElement.classList.contains('mini-flat')).toBe(true);
    stop();
    await flush();
    // Out, its fade is drawn on a short beat; then the beat ends.
    expect(asks.at(-1)).toBe(OUT_STEP_MS);
    await vi.advanceTimersByTimeAsync(OUT_MS);
    expect(asks.at(-1)).toBe(0);
    resize();
    await vi.advanceTimersByTimeAsync(FLAME_STEP_MS);
    expect(steps()).toBe(5);
    repaint.stop();
  });

  it('a change of the page met at a step is asked for as before', async () => {
    const { root, box, repaint, step, asks } = await started(true);
    await vi.advanceTimersByTimeAsync(SETTLED_MS);
    repaint.beat(box, step);
    await vi.advanceTimersByTimeAsync(FLAME_STEP_MS);
    const asked = asks.length;
    root.querySelector('.mini__slot')!.append(document.createElement('div'));
    resize();
    await flush();
    expect(asks.length).toBe(asked + 1);
    expect(asks.at(-1)).toBeUndefined();
    repaint.stop();
  });

  it.each([
    // [what, the shell's answers]
    ['where the shell composites', () => Promise.resolve(false)],
    ['where the shell refuses the ask', () => Promise.reject(new Error('no'))],
  ])('keeps a timer of its own %s', async (_, answer) => {
    const { box, repaint, step, steps } = await started(answer);
    await vi.advanceTimersByTimeAsync(SETTLED_MS);
    const stop = repaint.beat(box, step);
    await vi.advanceTimersByTimeAsync(FLAME_STEP_MS * 3);
    expect(steps()).toBe(4);
    stop();
    await vi.advanceTimersByTimeAsync(FLAME_STEP_MS * 3);
    expect(steps()).toBe(4);
    repaint.stop();
  });

  it('begun before the shell has answered, goes from its own timer to the shell\'s beat', async () => {
    let answer: (v: boolean) => void = () => undefined;
    const { box, repaint, step, asks, steps } = await started(() => new Promise((r) => (answer = r)));
    const stop = repaint.beat(box, step);
    await vi.advanceTimersByTimeAsync(FLAME_STEP_MS);
    expect(steps()).toBe(2);
    answer(true);
    await flush();
    expect(asks).toContain(FLAME_STEP_MS);
    await vi.advanceTimersByTimeAsync(FLAME_STEP_MS * 3);
    expect(steps()).toBe(2);
    resize();
    expect(steps()).toBe(3);
    stop();
    repaint.stop();
  });
});

describe('the lit candle\'s pictures drawn by the shell', () => {
  afterEach(() => vi.restoreAllMocks());
  const PNG = 'data:image/png;base64,iVBORw0KGgo=';
  /** The widget's page with a lit candle whose pictures are drawn (PNG data) and its flame fully lit. */
  function litCandle(swayAnswer: () => Promise<unknown> = () => Promise.resolve(true)) {
    const root = widgetPage(360, WIDGET_SIZE.height - 350);
    const box = document.createElement('span');
    box.className = 'candle candle--lit candle--animate';
    box.innerHTML = ['candle__wick', 'candle__flame', 'candle__wick candle__wick--front']
      .map((c) => `<img class="${c}" src="${PNG}" style="left: 20px; top: -12px; width: 12px; height: 20px">`)
      .join('');
    box.getBoundingClientRect = () => ({ left: 100, top: 30, width: 52, height: 60 }) as DOMRect;
    root.querySelector('.mini__candle')!.append(box);
    const asks: (number | undefined)[] = [];
    const sways: Record<string, unknown>[] = [];
    const repaint = repaintWholeOnChange(
      root,
      (_cut, every) => {
        asks.push(every);
        return Promise.resolve(true);
      },
      (a) => {
        sways.push(a);
        return swayAnswer();
      },
    );
    const poses: number[] = [];
    let pose = 0;
    const step = (at?: number) => {
      if (at !== undefined) pose = at;
      poses.push(pose);
      return pose++;
    };
    return { root, box, repaint, step, asks, sways, poses };
  }
  const resize = () => window.dispatchEvent(new Event('resize'));
  /** Started on the shell's beat, then one step on: the hand-over. */
  async function handed(c: ReturnType<typeof litCandle>) {
    await vi.advanceTimersByTimeAsync(SETTLED_MS);
    const stop = c.repaint.beat(c.box, c.step);
    await flush();
    await vi.advanceTimersByTimeAsync(FLAME_STEP_MS);
    resize();
    await flush();
    return stop;
  }

  it('at a step, hides its own and hands them to the shell from the next step; then no step of the page\'s and no fresh copy a step', async () => {
    const c = litCandle();
    await handed(c);
    expect(c.poses).toEqual([0]);
    expect(c.sways).toHaveLength(1);
    const ask = c.sways[0] as { pictures: { opacity: number; poses: number[][] }[]; every: number; step: number };
    expect([ask.every, ask.step, ask.pictures.map((p) => p.opacity)]).toEqual([FLAME_STEP_MS, 1, [1, 1, 1]]);
    expect(ask.pictures[1].poses[0]).not.toEqual(ask.pictures[1].poses[8]);
    expect(c.box.classList.contains(SHELL_SWAYS)).toBe(true);
    // The shell's beat of fresh copies ended with it.
    expect(c.asks.at(-1)).toBe(0);
    const asked = c.asks.length;
    for (let i = 0; i < 3; i++) {
      resize();
      await vi.advanceTimersByTimeAsync(FLAME_STEP_MS);
    }
    expect([c.poses, c.asks.length, c.sways.length]).toEqual([[0], asked, 1]);
    c.repaint.stop();
    expect(c.sways.at(-1)).toEqual({ every: 0 });
  });

  it('takes them back at the step the shell has reached once a card shows, and steps on the beat again', async () => {
    const c = litCandle();
    await handed(c);
    await vi.advanceTimersByTimeAsync(FLAME_STEP_MS * 3);
    c.root.querySelector('.mini__slot')!.append(document.createElement('div'));
    resize();
    await flush();
    expect(c.sways.at(-1)).toEqual({ every: 0 });
    expect(c.box.classList.contains(SHELL_SWAYS)).toBe(false);
    // Handed over from step 1, three steps of the shell's since: the page writes step 4.
    expect(c.poses).toEqual([0, 4]);
    expect(c.asks).toContain(FLAME_STEP_MS);
    await vi.advanceTimersByTimeAsync(FLAME_STEP_MS);
    resize();
    expect(c.poses).toEqual([0, 4, 5]);
    expect(c.sways).toHaveLength(2);
    c.repaint.stop();
  });

  it('takes them back when the candle goes out, writing the step reached before its own fade', async () => {
    const c = litCandle();
    const stop = await handed(c);
    await vi.advanceTimersByTimeAsync(FLAME_STEP_MS * 2);
    const asked = c.asks.length;
    stop();
    expect(c.sways.at(-1)).toEqual({ every: 0 });
    expect(c.box.classList.contains(SHELL_SWAYS)).toBe(false);
    expect(c.poses).toEqual([0, 3]);
    await flush();
    // Its fade is drawn in fresh copies on a short beat (each frame of it laid over the lit candle
    // would leave the full flame shown), with the page's pictures shown again; then the beat ends.
    expect(c.asks.slice(asked)).toEqual([OUT_STEP_MS, undefined]);
    await vi.advanceTimersByTimeAsync(OUT_MS - 1);
    expect(c.asks.slice(asked)).toEqual([OUT_STEP_MS, undefined]);
    await vi.advanceTimersByTimeAsync(1);
    expect(c.asks.slice(asked)).toEqual([OUT_STEP_MS, undefined, 0]);
    // No step of the page's meanwhile: the fresh copies only draw the fade.
    resize();
    expect(c.poses).toEqual([0, 3]);
    c.repaint.stop();
  });

  it('lit again during its fade, the candle keeps the beat it asks for', async () => {
    const c = litCandle();
    const stop = await handed(c);
    stop();
    await flush();
    await vi.advanceTimersByTimeAsync(OUT_MS / 2);
    c.repaint.beat(c.box, c.step);
    await flush();
    expect(c.asks.at(-1)).toBe(FLAME_STEP_MS);
    const asked = c.asks.length;
    await vi.advanceTimersByTimeAsync(OUT_MS);
    expect(c.asks.slice(asked)).not.toContain(0);
    c.repaint.stop();
  });

  it.each([
    // [what, the shell's answer]
    ['where the shell composites', () => Promise.resolve(false)],
    ['where the shell refuses the ask', () => Promise.reject(new Error('no'))],
  ])('keeps stepping on the beat %s, and never hands them over again', async (_, answer) => {
    const c = litCandle(answer);
    await handed(c);
    expect(c.box.classList.contains(SHELL_SWAYS)).toBe(false);
    expect(c.poses).toEqual([0, 1]);
    for (let i = 0; i < 2; i++) {
      await vi.advanceTimersByTimeAsync(FLAME_STEP_MS);
      resize();
    }
    expect(c.poses).toEqual([0, 1, 2, 3]);
    expect(c.sways.filter((s) => 'pictures' in s)).toHaveLength(1);
    c.repaint.stop();
  });

  it('keeps them while its pictures are still SVG (not yet drawn at their size)', async () => {
    const c = litCandle();
    c.box.querySelector('.candle__flame')!.setAttribute('src', '/Candles/fire.svg');
    await handed(c);
    expect([c.sways.length, c.poses]).toEqual([0, [0, 1]]);
    c.repaint.stop();
  });
});

describe('the column moved sideways', () => {
  afterEach(() => vi.restoreAllMocks());
  const resize = () => window.dispatchEvent(new Event('resize'));
  /** The widget at the left, its candle and pill alone; the shell answering `answer`, its view `width` wide. */
  async function page(answer: () => Promise<unknown> = () => Promise.resolve(true)) {
    const root = widgetPage(360, WIDGET_SIZE.height);
    let width = WIDGET_SIZE.width;
    vi.spyOn(window, 'innerWidth', 'get').mockImplementation(() => width);
    const cuts: Cut[] = [];
    const repaint = repaintWholeOnChange(root, (cut) => {
      cuts.push(cut);
      return answer();
    });
    await vi.advanceTimersByTimeAsync(SETTLED_MS);
    const column = root.querySelector<HTMLElement>('.mini__column')!;
    const move = (x: number) => () => void (column.style.transform = `translateX(${x}px)`);
    return { root, column, repaint, cuts, move, narrow: (w: number) => void (width = w) };
  }
  const short = { top: 360 - ROOM_ABOVE, end: WIDGET_SIZE.width - 212 - ROOM_AFTER };

  it('is written in the fresh copy it asks for, which keeps the whole width; its own write asks no other, the still page\'s copy cuts again', async () => {
    const p = await page();
    expect(p.cuts.at(-1)).toEqual(short);
    p.repaint.sideways(p.move(24));
    await flush();
    expect([p.column.style.transform, p.cuts.at(-1)]).toEqual(['', { top: short.top, end: 0 }]);
    const asked = p.cuts.length;
    resize();
    expect(p.column.style.transform).toBe('translateX(24px)');
    await flush();
    expect(p.cuts.length).toBe(asked);
    await vi.advanceTimersByTimeAsync(SETTLED_MS);
    // Still aside: the copy once the page is still keeps the whole width as well.
    expect(p.cuts.slice(asked)).toEqual([{ top: short.top, end: 0 }]);
    p.repaint.stop();
  });

  it('waits past a copy that leaves columns out (one of the beat\'s, asked before) for one of the whole width', async () => {
    const p = await page();
    p.repaint.sideways(p.move(24));
    p.narrow(WIDGET_SIZE.width - short.end);
    resize();
    expect(p.column.style.transform).toBe('');
    p.narrow(WIDGET_SIZE.width);
    resize();
    expect(p.column.style.transform).toBe('translateX(24px)');
    p.repaint.stop();
  });

  it.each([
    // [what, the shell's answer, when it is written]
    ['where no copy comes (a hidden window): after a while', () => Promise.resolve(true), SIDEWAYS_LATE_MS],
    ['where the shell composites now: at once', () => Promise.resolve(false), 0],
    ['where the shell refuses the ask: at once', () => Promise.reject(new Error('no')), 0],
  ])('is written %s', async (_, answer, after) => {
    let first = true;
    const p = await page(() => (first ? ((first = false), Promise.resolve(true)) : answer()));
    p.repaint.sideways(p.move(12));
    await flush();
    if (after) {
      await vi.advanceTimersByTimeAsync(after - 1);
      expect(p.column.style.transform).toBe('');
      await vi.advanceTimersByTimeAsync(1);
    }
    expect(p.column.style.transform).toBe('translateX(12px)');
    p.repaint.stop();
  });

  it('is written at once before the shell has said how it paints, and when the page stops', async () => {
    const root = widgetPage(360, WIDGET_SIZE.height);
    const column = root.querySelector<HTMLElement>('.mini__column')!;
    const repaint = repaintWholeOnChange(root, () => new Promise(() => undefined));
    repaint.sideways(() => void (column.style.transform = 'translateX(5px)'));
    expect(column.style.transform).toBe('translateX(5px)');
    repaint.stop();

    const p = await page();
    p.repaint.sideways(p.move(7));
    p.repaint.stop();
    expect(p.column.style.transform).toBe('translateX(7px)');
  });
});
