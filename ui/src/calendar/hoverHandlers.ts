// The handlers that show a session's card: hover, or keyboard focus, on its
// button shows it; a press or leaving hides it. For the grid's blocks and the
// list's rows alike.
import type { FocusEvent, MouseEvent } from 'react';

export function hoverHandlers<T>(item: T, onHover: (item: T | null, el?: HTMLElement) => void) {
  return {
    onMouseEnter: (e: MouseEvent<HTMLElement>) => onHover(item, e.currentTarget),
    onMouseLeave: () => onHover(null),
    onFocus: (e: FocusEvent<HTMLElement>) => {
      if (e.currentTarget.matches(':focus-visible')) onHover(item, e.currentTarget);
    },
    onBlur: () => onHover(null),
    onPointerDown: () => onHover(null),
  };
}
