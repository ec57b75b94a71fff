// A floating layer placed beside an anchor rectangle, re-placed whenever its own size changes.
import { useLayoutEffect, useRef, useState, type CSSProperties, type KeyboardEventHandler, type ReactNode, type Ref } from 'react';
import { createPortal } from 'react-dom';
import { placeFloat, type Rect, type Side } from './placeFloat';

export interface FloatProps {
  open: boolean;
  anchor: Rect | null;
  variant?: string;
  sides?: readonly Side[];
  gap?: number;
  align?: 'start' | 'center';
  id?: string;
  className?: string;
  role?: string;
  container?: Element | null;
  floatRef?: Ref<HTMLDivElement>;
  onKeyDown?: KeyboardEventHandler<HTMLDivElement>;
  style?: CSSProperties;
  'aria-label'?: string;
  children?: ReactNode;
}

/** The element's rectangle cut by every clipping ancestor and the viewport; null when nothing is left. */
export function visibleRect(el: Element): Rect | null {
  const r = el.getBoundingClientRect();
  let box = { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
  for (let p = el.parentElement; p; p = p.parentElement) {
    const cs = getComputedStyle(p);
    if (cs.overflowX === 'visible' && cs.overflowY === 'visible') continue;
    const q = p.getBoundingClientRect();
    box = { left: Math.max(box.left, q.left), top: Math.max(box.top, q.top), right: Math.min(box.right, q.right), bottom: Math.min(box.bottom, q.bottom) };
  }
  box = { left: Math.max(box.left, 0), top: Math.max(box.top, 0), right: Math.min(box.right, window.innerWidth), bottom: Math.min(box.bottom, window.innerHeight) };
  return box.right > box.left && box.bottom > box.top ? box : null;
}

export function Float({ open, anchor, variant = 'label', sides, gap, align, id, className, role = 'tooltip', container, floatRef, onKeyDown, style, children, ...rest }: FloatProps) {
  const own = useRef<HTMLDivElement | null>(null);
  const [place, setPlace] = useState<{ side: Side; left: number; top: number } | null>(null);
  const sideKey = (sides ?? []).join(',');
  useLayoutEffect(() => {
    const el = own.current;
    if (!open || !anchor || !el) return;
    const measure = () => {
      const size = { width: el.offsetWidth, height: el.offsetHeight };
      setPlace(placeFloat(anchor, size, { width: window.innerWidth, height: window.innerHeight }, { sides: sideKey ? (sideKey.split(',') as Side[]) : undefined, gap, align }));
    };
    measure();
    if (typeof ResizeObserver === 'undefined') return;
    const ro = new ResizeObserver(measure);
    ro.observe(el);
    return () => ro.disconnect();
  }, [open, anchor, sideKey, gap, align]);
  if (!open || !anchor) return null;
  const setRef = (el: HTMLDivElement | null) => {
    own.current = el;
    if (typeof floatRef === 'function') floatRef(el);
    else if (floatRef) (floatRef as { current: HTMLDivElement | null }).current = el;
  };
  const layer = (
    <div
      ref={setRef}
      id={id}
      role={role}
      aria-label={rest['aria-label']}
      className={['nl-float', `nl-float-${variant}`, className].filter(Boolean).join(' ')}
      data-side={place?.side ?? (sides?.[0] ?? 'right')}
      onKeyDown={onKeyDown}
      style={{ position: 'fixed', left: place?.left ?? 0, top: place?.top ?? 0, visibility: place ? 'visible' : 'hidden', ...style }}
    >
      {children}
    </div>
  );
  return createPortal(layer, container ?? document.body);
}
