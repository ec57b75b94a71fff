// A label shown beside a control on hover (after 380 ms) or keyboard focus (at once).
import { cloneElement, isValidElement, useCallback, useEffect, useRef, useState, type ReactElement, type ReactNode, type SyntheticEvent } from 'react';
import { Float } from './Float';
import type { Rect, Side } from './placeFloat';

type Handlers = Record<string, ((e: SyntheticEvent) => void) | undefined>;

export function useHoverIntent(delay = 140) {
  const [target, setTarget] = useState<{ key: string; anchor: Rect } | null>(null);
  const timer = useRef<number | undefined>(undefined);
  const lastHide = useRef(0);
  const shown = useRef(false);
  const show = useCallback(
    (key: string, anchor: Rect, immediate = false) => {
      window.clearTimeout(timer.current);
      if (immediate || shown.current || Date.now() - lastHide.current < 320) {
        shown.current = true;
        setTarget({ key, anchor });
      } else {
        timer.current = window.setTimeout(() => {
          shown.current = true;
          setTarget({ key, anchor });
        }, delay);
      }
    },
    [delay],
  );
  const hide = useCallback((key?: string) => {
    window.clearTimeout(timer.current);
    setTarget((t) => {
      if (key !== undefined && t && t.key !== key) return t;
      if (t) lastHide.current = Date.now();
      shown.current = false;
      return null;
    });
  }, []);
  useEffect(() => {
    if (!target) return;
    const off = () => hide();
    window.addEventListener('scroll', off, true);
    window.addEventListener('resize', off);
    return () => {
      window.removeEventListener('scroll', off, true);
      window.removeEventListener('resize', off);
    };
  }, [target, hide]);
  useEffect(() => () => window.clearTimeout(timer.current), []);
  return { target, show, hide };
}

const rectOf = (el: Element): Rect => {
  const r = el.getBoundingClientRect();
  return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
};

export function Tooltip({ label, children, sides = ['bottom', 'top'] }: { label: ReactNode; children: ReactNode; sides?: Side[] }) {
  const { target, show, hide } = useHoverIntent(380);
  const [host, setHost] = useState<Element | null>(null);
  if (!isValidElement(children)) return <>{children}</>;
  const child = children as ReactElement<Handlers>;
  const own = child.props;
  const call = (name: string, e: SyntheticEvent) => own[name]?.(e);
  const open = (el: Element, immediate: boolean) => {
    setHost(el.closest('dialog[open]'));
    show('tip', rectOf(el), immediate);
  };
  const handlers: Handlers = {
    onPointerEnter: (e) => {
      call('onPointerEnter', e);
      if ((e as unknown as PointerEvent).pointerType !== 'touch') open(e.currentTarget as Element, false);
    },
    onPointerLeave: (e) => (call('onPointerLeave', e), hide()),
    onPointerDown: (e) => (call('onPointerDown', e), hide()),
    onFocus: (e) => {
      call('onFocus', e);
      const el = e.currentTarget as Element;
      let visible = true;
      try {
        visible = el.matches(':focus-visible');
      } catch {
        visible = true;
      }
      if (visible) open(el, true);
    },
    onBlur: (e) => (call('onBlur', e), hide()),
    onKeyDown: (e) => {
      call('onKeyDown', e);
      if ((e as unknown as KeyboardEvent).key === 'Escape') hide();
    },
  };
  return (
    <>
      {cloneElement(child, handlers)}
      <Float open={!!target} anchor={target?.anchor ?? null} variant="label" gap={7} align="center" sides={sides} role="tooltip" container={host}>
        {label}
      </Float>
    </>
  );
}
