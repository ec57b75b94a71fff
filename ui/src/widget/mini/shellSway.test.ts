import { afterEach, describe, expect, it } from 'vitest';
import { flamePoseParts, POSE_CYCLE } from '../../kit/candle/flameSteps';
import { poseMatrix, swayPictures, swaySignature } from './shellSway';

const PNG = 'data:image/png;base64,iVBORw0KGgo=';
const apply = (m: number[], x: number, y: number) => [m[0] * x + m[2] * y + m[4], m[1] * x + m[3] * y + m[5]];

afterEach(() => document.body.replaceChildren());

/** The widget's column with a lit candle at client (100, 30): wick, flame, front wick. */
function candle() {
  const root = document.createElement('div');
  root.innerHTML = `<div class="mini__column"><div class="mini__slot"></div><button class="mini__candle"><span class="candle">
    <img class="candle__body" src="/Candles/body.svg">
    <img class="candle__wick" src="${PNG}" style="left: 24.44px; top: -10.97px; width: 3.12px; height: 15.93px">
    <img class="candle__flame" src="${PNG}" style="left: 17.5px; top: -20.25px; width: 16.6px; height: 24.4px; transform-origin: 50% 90%">
    <img class="candle__wick candle__wick--front" src="${PNG}" style="left: 23px; top: -6px; width: 6px; height: 10px; opacity: 0.6">
  </span></button></div>`;
  document.body.append(root);
  const box = root.querySelector<HTMLElement>('.candle')!;
  box.getBoundingClientRect = () => ({ left: 100, top: 30, width: 52, height: 60 }) as DOMRect;
  return { root, box };
}

describe('poseMatrix', () => {
  it.each([
    // [what, turn, stretch]
    ['still', 0, 1],
    ['turned to one side and taller', 3, 1.03],
    ['turned to the other and shorter', -3, 0.97],
  ])('keeps the point it turns about where it is, %s', (_, turn, stretch) => {
    const m = poseMatrix(40, 10, 8.5, 21.6, turn, stretch);
    const [x, y] = apply(m, 8.5, 21.6);
    expect(x).toBeCloseTo(48.5, 9);
    expect(y).toBeCloseTo(31.6, 9);
    // The box's top edge turns by `turn` (clockwise on the screen for a positive turn), and its
    // side is `stretch` as tall.
    const [tx, ty] = apply(m, 8.5, 0);
    expect((Math.atan2(tx - x, y - ty) * 180) / Math.PI).toBeCloseTo(turn, 9);
    expect(Math.hypot(tx - x, ty - y)).toBeCloseTo(21.6 * stretch, 9);
  });
});

describe('swayPictures', () => {
  it('hands wick, flame and front wick in the page\'s order, in the window\'s pixels, with each step\'s pose', () => {
    const { root, box } = candle();
    const pictures = swayPictures(root, box, 350)!;
    // Drawn from a whole pixel into whole pixels, as WebKit draws the box's picture.
    // (The wick from 124.44 to 127.56: 124 to 128; the flame from 117.5 to 134.1: 118 to 134.)
    expect(pictures.map((p) => [p.width, p.height, p.opacity])).toEqual([
      [4, 16, 1],
      [16, 24, 1],
      [6, 10, 0.6],
    ]);
    for (const p of pictures) expect(p.poses).toHaveLength(POSE_CYCLE);
    // The flame's corner at the view's client (117.5, 9.75) lies on the pixel (118, 10), 350 rows
    // lower in the window; it turns about 50 % 90 % of its box as laid out.
    for (let step = 0; step < POSE_CYCLE; step++) {
      const m = pictures[1].poses[step];
      const [x, y] = apply(m, 8.3, 21.96);
      expect(x).toBeCloseTo(126.3, 9);
      expect(y).toBeCloseTo(381.96, 9);
      expect(m).toEqual(poseMatrix(118, 360, 8.3, 21.96, flamePoseParts(step).flame.turn, flamePoseParts(step).flame.stretch));
      // The wicks about the middle of their box as laid out, by the wick's turn.
      expect(pictures[0].poses[step]).toEqual(poseMatrix(124, 369, 1.56, 7.965, flamePoseParts(step).wick.turn, 1));
      expect(pictures[2].poses[step]).toEqual(poseMatrix(123, 374, 3, 5, flamePoseParts(step).wick.turn, 1));
    }
  });

  it.each([
    // [what, change to the page]
    ['a card in the slot', (root: HTMLElement) => root.querySelector('.mini__slot')!.append(document.createElement('div'))],
    ['the column dragged aside', (root: HTMLElement) => (root.querySelector<HTMLElement>('.mini__column')!.style.transform = 'translateX(30px)')],
    ['a flame still lighting up', (root: HTMLElement) => (root.querySelector<HTMLElement>('.candle__flame')!.style.opacity = '0.4')],
    ['a picture not yet drawn at its size', (root: HTMLElement) => root.querySelector('.candle__wick')!.setAttribute('src', '/Candles/stick.svg')],
    ['a picture with no size', (root: HTMLElement) => (root.querySelector<HTMLElement>('.candle__flame')!.style.width = '0px')],
    ['no flame', (root: HTMLElement) => root.querySelector('.candle__flame')!.remove()],
  ])('hands nothing over with %s', (_, change) => {
    const { root, box } = candle();
    change(root);
    expect(swayPictures(root, box, 350)).toBeNull();
  });

  it('tells a moved candle from the same one', () => {
    const { root, box } = candle();
    const first = swaySignature(swayPictures(root, box, 350));
    expect(swaySignature(swayPictures(root, box, 350))).toBe(first);
    // The same window rows from a view one row taller (a fresh copy's step): the same.
    box.getBoundingClientRect = () => ({ left: 100, top: 31, width: 52, height: 60 }) as DOMRect;
    expect(swaySignature(swayPictures(root, box, 349))).toBe(first);
    box.getBoundingClientRect = () => ({ left: 104, top: 31, width: 52, height: 60 }) as DOMRect;
    expect(swaySignature(swayPictures(root, box, 349))).not.toBe(first);
    expect(swaySignature(null)).toBe('');
  });
});
