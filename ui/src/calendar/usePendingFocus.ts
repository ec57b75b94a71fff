// Focus promised to a field that may not be drawn yet: a new plan item's name is asked to take the
// keyboard when the item is made (a task's when its card is opened by keys), but its editor's field
// mounts a render or more later, inside a floating panel that stays hidden (and so cannot take
// focus) until it is placed. The promise is kept when the field is there and shown, whenever that
// is, and dropped once kept, or once the person presses or focuses something else first, so a late
// field never takes the keyboard from them.
import { useCallback, useEffect, useRef } from 'react';

export interface PendingFocus<T extends HTMLElement> {
  /** The field's callback ref. */
  ref: (el: T | null) => void;
  /** Promise the field the keyboard (`true`) or drop the promise (`false`). */
  want: (on: boolean) => void;
}

export function usePendingFocus<T extends HTMLInputElement | HTMLTextAreaElement>(): PendingFocus<T> {
  const field = useRef<T | null>(null);
  const pending = useRef(false);
  const stop = useRef<(() => void) | null>(null);

  const drop = useCallback(() => {
    pending.current = false;
    stop.current?.();
    stop.current = null;
  }, []);

  const give = useCallback(() => {
    const el = field.current;
    if (!pending.current || !el?.isConnected) return;
    el.focus();
    // A field in a panel not yet shown refuses the focus; the watch below tries again when it shows.
    if (document.activeElement !== el) return;
    el.select();
    drop();
  }, [drop]);

  const arm = useCallback(() => {
    pending.current = true;
    if (stop.current) return;
    // The person's own press or focus elsewhere ends the promise; the field's own does not.
    const onDown = (e: Event) => {
      if (e.target !== field.current) drop();
    };
    const onFocus = (e: Event) => {
      if (e.target !== field.current) drop();
    };
    // A panel is shown by a change of its style or class; the field is put in by a change of the tree.
    const watch = new MutationObserver(give);
    watch.observe(document.body, { subtree: true, childList: true, attributes: true, attributeFilter: ['style', 'class', 'hidden'] });
    document.addEventListener('pointerdown', onDown, true);
    document.addEventListener('focusin', onFocus, true);
    stop.current = () => {
      watch.disconnect();
      document.removeEventListener('pointerdown', onDown, true);
      document.removeEventListener('focusin', onFocus, true);
    };
  }, [drop, give]);

  const want = useCallback(
    (on: boolean) => {
      if (!on) {
        drop();
        return;
      }
      arm();
      give();
    },
    [arm, drop, give],
  );

  const ref = useCallback(
    (el: T | null) => {
      const old = field.current;
      // A field taken away while it holds the keyboard hands it on to the field drawn in its place.
      if (!el && old && document.activeElement === old) arm();
      field.current = el;
      if (el) give();
    },
    [arm, give],
  );

  useEffect(() => drop, [drop]);
  return { ref, want };
}
