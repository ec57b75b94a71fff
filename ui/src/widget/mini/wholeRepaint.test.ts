import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { repaintWholeOnChange, ROOM_ABOVE, rowsAbove, SETTLED_MS, STEP_FALLBACK_MS, viewTop } from './wholeRepaint';
import { WIDGET_SIZE } from '../host/placement';

beforeEach(() => void vi.useFakeTimers());
afterEach(() => {
  vi.useRealTimers();
  document.documentElement.classList.remove('mini-flat');
  document.body.replaceChildren();
});
const flush = () => vi.advanceTimersByTimeAsync(0);

/** The widget's page: a column whose client top is `columnTop`, in a view `viewHeight` tall, its slot holding `slotted` layers. */
function widgetPage(columnTop: number, viewHeight: number, slotted = 0) {
  vi.spyOn(window, 'innerHeight', 'get').mockReturnValue(viewHeight);
  const root = document.createElement('div');
  root.innerHTML = '<div class="mini__column"><div class="mini__slot"></div><button class="mini__candle"></button></div>';
  const column = root.querySelector<HTMLElement>('.mini__column')!;
  column.getBoundingClientRect = () => ({ top: columnTop, left: 12, width: 200, height: 180 }) as DOMRect;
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

  it('leaves the rows above the candle out once the surfaces are flat, and takes them back for a card', async () => {
    const root = widgetPage(360, WIDGET_SIZE.height);
    const tops: number[] = [];
    const { stop } = repaintWholeOnChange(root, async (top) => void tops.push(top));
    await flush();
    // The first ask, at the start, is the whole window (the shell has not said what it paints); the next leaves the rows out.
    expect(tops).toEqual([0, 360 - ROOM_ABOVE]);
    root.querySelector('.mini__candle')!.className = 'mini__candle lit';
    await flush();
    expect(tops.at(-1)).toBe(360 - ROOM_ABOVE);
    root.querySelector('.mini__slot')!.append(document.createElement('div'));
    await flush();
    expect(tops.at(-1)).toBe(0);
    stop();
  });
});

describe('a step of the flame', () => {
  afterEach(() => vi.restoreAllMocks());
  /** A candle box in the widget's page; the shell answers each ask with `answer` and counts them. */
  async function started(answer: boolean) {
    const root = widgetPage(360, WIDGET_SIZE.height);
    const box = document.createElement('span');
    root.querySelector('.mini__candle')!.append(box);
    let asked = 0;
    const repaint = repaintWholeOnChange(root, async () => {
      asked++;
      return answer;
    });
    // The start's asks and their settling.
    await vi.advanceTimersByTimeAsync(SETTLED_MS);
    const before = asked;
    const step = (pose: string) => repaint.step(box, () => box.style.setProperty('--pose', pose));
    return { root, box, repaint, step, asks: () => asked - before };
  }
  const pose = (box: HTMLElement) => box.style.getPropertyValue('--pose');

  it('is asked for first and written when the fresh copy comes, its own write asking nothing more', async () => {
    const { box, repaint, step, asks } = await started(true);
    step('a');
    await flush();
    expect([asks(), pose(box)]).toEqual([1, '']);
    // A second step before the copy comes replaces the first and asks nothing more.
    step('b');
    await flush();
    window.dispatchEvent(new Event('resize'));
    await vi.advanceTimersByTimeAsync(SETTLED_MS);
    expect([asks(), pose(box)]).toEqual([1, 'b']);
    expect(document.documentElement.classList.contains('mini-flat')).toBe(true);
    repaint.stop();
  });

  it('written at the fresh copy beside another change, asks once more for that change', async () => {
    const { root, box, repaint, step, asks } = await started(true);
    step('a');
    await flush();
    root.querySelector('.mini__slot')!.append(document.createElement('div'));
    window.dispatchEvent(new Event('resize'));
    await flush();
    expect([asks(), pose(box)]).toEqual([2, 'a']);
    repaint.stop();
  });

  it('is written all the same when no fresh copy comes, and then asks as any change does', async () => {
    const { box, repaint, step, asks } = await started(true);
    step('a');
    await vi.advanceTimersByTimeAsync(STEP_FALLBACK_MS - 1);
    expect(pose(box)).toBe('');
    await vi.advanceTimersByTimeAsync(1);
    expect([asks(), pose(box)]).toEqual([2, 'a']);
    // A late copy finds nothing left to write.
    window.dispatchEvent(new Event('resize'));
    await flush();
    expect(asks()).toBe(2);
    repaint.stop();
  });

  it('is written all the same when the shell never answers the ask', async () => {
    const root = widgetPage(360, WIDGET_SIZE.height);
    const box = document.createElement('span');
    root.append(box);
    let asked = 0;
    const repaint = repaintWholeOnChange(root, () => (asked++ < 2 ? Promise.resolve(true) : new Promise(() => undefined)));
    await vi.advanceTimersByTimeAsync(SETTLED_MS);
    repaint.step(box, () => box.style.setProperty('--pose', 'a'));
    await vi.advanceTimersByTimeAsync(STEP_FALLBACK_MS);
    expect(pose(box)).toBe('a');
    repaint.stop();
  });

  it('is written at once where the shell composites, asking nothing', async () => {
    const { box, repaint, step, asks } = await started(false);
    step('a');
    await vi.advanceTimersByTimeAsync(SETTLED_MS);
    expect([asks(), pose(box)]).toEqual([0, 'a']);
    repaint.stop();
  });

  it('stopped, writes nothing more', async () => {
    const { box, repaint, step } = await started(true);
    step('a');
    await flush();
    repaint.stop();
    window.dispatchEvent(new Event('resize'));
    await vi.advanceTimersByTimeAsync(STEP_FALLBACK_MS);
    expect(pose(box)).toBe('');
  });
});
