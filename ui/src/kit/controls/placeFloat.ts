// Where a floating layer goes beside its anchor: the first preferred side with
// room, else the side with the most room, always 8 px inside the viewport.

export type Side = 'right' | 'left' | 'bottom' | 'top';
export interface Rect {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

export const FLOAT_MARGIN = 8;

export function placeFloat(
  anchor: Rect,
  size: { width: number; height: number },
  viewport: { width: number; height: number },
  options: { sides?: readonly Side[]; gap?: number; align?: 'start' | 'center' } = {},
): { side: Side; left: number; top: number } {
  const sides = options.sides?.length ? options.sides : (['right', 'left', 'bottom', 'top'] as const);
  const gap = options.gap ?? 10;
  const m = FLOAT_MARGIN;
  const clampX = (x: number) => Math.max(m, Math.min(x, viewport.width - m - size.width));
  const clampY = (y: number) => Math.max(m, Math.min(y, viewport.height - m - size.height));
  const center = options.align === 'center';
  const crossX = center ? (anchor.left + anchor.right) / 2 - size.width / 2 : anchor.left;
  const crossY = center ? (anchor.top + anchor.bottom) / 2 - size.height / 2 : anchor.top;
  const room: Record<Side, number> = {
    right: viewport.width - m - (anchor.right + gap),
    left: anchor.left - gap - m,
    bottom: viewport.height - m - (anchor.bottom + gap),
    top: anchor.top - gap - m,
  };
  const need: Record<Side, number> = { right: size.width, left: size.width, bottom: size.height, top: size.height };
  const at = (side: Side) => {
    switch (side) {
      case 'right':
        return { side, left: anchor.right + gap, top: clampY(crossY) };
      case 'left':
        return { side, left: anchor.left - gap - size.width, top: clampY(crossY) };
      case 'bottom':
        return { side, left: clampX(crossX), top: anchor.bottom + gap };
      default:
        return { side, left: clampX(crossX), top: anchor.top - gap - size.height };
    }
  };
  const fits = sides.find((s) => room[s] >= need[s]);
  if (fits) return at(fits);
  const best = sides.reduce((a, b) => (room[b] - need[b] > room[a] - need[a] ? b : a));
  const p = at(best);
  return { side: best, left: clampX(p.left), top: clampY(p.top) };
}
