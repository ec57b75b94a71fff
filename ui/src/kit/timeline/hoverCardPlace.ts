// Where the timeline's hover card goes: centred on the pointer (or the
// anchor's centre), below the anchor, above it when the window's bottom is
// too close, and kept inside the page card or else the window.
import type { Rect } from '../controls/placeFloat';

export const CARD_MARGIN = 12;

export function placeHoverCard(
  anchor: Rect,
  pointerX: number | null,
  size: { width: number; height: number },
  bounds: Rect | null,
  viewport: { width: number; height: number },
): { left: number; top: number } {
  const x = Math.min(anchor.right - 4, Math.max(anchor.left + 4, pointerX ?? (anchor.left + anchor.right) / 2));
  const box = bounds && bounds.right - bounds.left >= size.width + 2 * CARD_MARGIN ? bounds : { left: 0, right: viewport.width };
  const left = Math.max(box.left + CARD_MARGIN, Math.min(box.right - CARD_MARGIN - size.width, x - size.width / 2));
  const below = anchor.bottom + 16;
  const above = anchor.top - 26 - size.height;
  let top = below;
  if (below + size.height > viewport.height - CARD_MARGIN) {
    top = above >= CARD_MARGIN ? above : Math.max(CARD_MARGIN, Math.min(viewport.height - CARD_MARGIN - size.height, below));
  }
  return { left, top };
}
