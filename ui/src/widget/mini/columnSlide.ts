// The column's offset toward the other side: it follows the pointer during a
// swipe and slides back in 200 ms, after a swipe that settles and once a side
// move has applied the side. Where the page's changes are drawn in fresh copies
// of the view, each position is written in one (WholeRepaint.sideways), a whole
// pixel at a time; elsewhere the column's own transition slides it.
import { easeOutCubic } from './swipe';

export const SETTLE_MS = 200;

/** Where the column stands so far into a slide from `from` to `to` over `ms`: whole pixels. */
export function slidAt(from: number, to: number, ms: number, elapsed: number): number {
  if (ms <= 0 || elapsed >= ms) return to;
  return Math.round(from + (to - from) * easeOutCubic(elapsed / ms));
}

export interface SidewaysPainter {
  paintsWhole(): boolean;
  sideways(write: () => void): void;
}

export interface ColumnSlide {
  /** The column `offset` px aside: at once (`ms` 0, the follow), or sliding there over `ms`. */
  to(offset: number, ms?: number): void;
  /**
   * The side just applied: the column, aside toward it, stands as far aside from it (where it
   * came from, not past the window's edge), written at once (in the fresh copy that applies it).
   */
  turn(): void;
}

export function columnSlide(column: () => HTMLElement | null, painter: () => SidewaysPainter | null, now: () => number = () => performance.now()): ColumnSlide {
  let shown = 0;
  let slide = { from: 0, to: 0, ms: 0, since: 0 };
  let asked = false;
  const show = (el: HTMLElement, x: number, own: boolean) => {
    shown = x;
    // Stepped here, the column's own transition would draw frames of its own between the copies.
    el.style.transition = own ? 'none' : '';
    el.style.transform = x ? `translateX(${x}px)` : '';
  };
  const step = () => {
    asked = false;
    const el = column();
    if (!el) return;
    const x = slidAt(slide.from, slide.to, slide.ms, now() - slide.since);
    show(el, x, true);
    if (x !== slide.to) ask();
  };
  const ask = () => {
    if (asked) return;
    asked = true;
    const p = painter();
    if (p) return p.sideways(step);
    // The page going away: straight to where the slide ends.
    slide = { ...slide, ms: 0 };
    step();
  };
  return {
    to(offset, ms = 0) {
      const p = painter();
      const el = column();
      if (!el) return;
      if (!p?.paintsWhole()) {
        slide = { from: offset, to: offset, ms: 0, since: now() };
        show(el, offset, false);
        return;
      }
      if (offset === slide.to && (ms > 0 || offset === shown)) return;
      slide = { from: shown, to: offset, ms, since: now() };
      ask();
    },
    turn() {
      const el = column();
      if (!el || !shown) return;
      slide = { from: -shown, to: -shown, ms: 0, since: now() };
      show(el, -shown, painter()?.paintsWhole() ?? false);
    },
  };
}
