// A box that holds numbers while they count up. Painted without compositing,
// WebKit lays out a changed text from the document down and repaints the whole
// view for it, some 110–150 ms a frame on a busy machine, unless the text sits
// in a box whose size is fixed and that contains its own layout and paint: then
// a frame lays out and paints that box alone. Two such boxes changed in one
// frame are painted as the whole view from the higher one down again, so the
// numbers that count together share one box, their common container.
//
// While `counting`, the box keeps the size it has at the count's start (the
// numbers change, the box does not); afterwards it is left to its layout again,
// so the page looks as it would without it.
import { useEffect, useRef } from 'react';

const HELD = ['box-sizing', 'width', 'height', 'contain'] as const;

export function useCountBox<T extends HTMLElement>(counting: boolean) {
  const box = useRef<T>(null);
  // Held in the frame after the one that starts the count, when that frame's layout is done and the
  // measure costs nothing (measured in the commit, it would lay the new page out there and again if
  // more came in that frame), and before the count's first step is put on the page.
  useEffect(() => {
    const el = box.current;
    if (!el || !counting) return undefined;
    let held = false;
    const frame = requestAnimationFrame(() => {
      const { width, height } = el.getBoundingClientRect();
      if (!(width > 0 && height > 0)) return;
      el.style.boxSizing = 'border-box';
      el.style.width = `${width}px`;
      el.style.height = `${height}px`;
      el.style.contain = 'strict';
      held = true;
    });
    return () => {
      cancelAnimationFrame(frame);
      if (held) for (const p of HELD) el.style.removeProperty(p);
    };
  }, [counting]);
  return box;
}
