// Modal behaviour for a <dialog>: opens as a modal, keeps Tab inside, runs its
// closing action once after a short exit, and gives the focus back.
import { useCallback, useEffect, useRef, useState, type KeyboardEvent } from 'react';
import { prefersReducedMotion } from '../../kit/services/motion';

const FOCUSABLE = 'a[href], button, input, select, textarea, [tabindex]';
const HANDOFF_MS = 400;
let handoff: { target: Element; until: number; taken: boolean } | null = null;

function focusables(root: HTMLElement): HTMLElement[] {
  return Array.from(root.querySelectorAll<HTMLElement>(FOCUSABLE)).filter(
    (el) => !(el as HTMLButtonElement).disabled && el.tabIndex >= 0 && el.getClientRects().length > 0,
  );
}

export function useModalDialog(onClose: () => void, exitMs = 140) {
  const ref = useRef<HTMLDialogElement>(null);
  const [leaving, setLeaving] = useState(false);
  const [handingOff, setHandingOff] = useState(false);
  const continued = useRef(!!handoff && handoff.until > Date.now());
  const returnTo = useRef<Element | null>(null);
  const ownHandoff = useRef<typeof handoff>(null);
  const done = useRef(false);

  useEffect(() => {
    const dialog = ref.current;
    if (continued.current && handoff) {
      returnTo.current = handoff.target;
      handoff.taken = true;
    } else returnTo.current = document.activeElement;
    try {
      dialog?.showModal();
    } catch {
      dialog?.setAttribute('open', '');
    }
    return () => {
      dialog?.close?.();
      const target = returnTo.current;
      const mine = ownHandoff.current;
      requestAnimationFrame(() => {
        if (mine && mine.taken) return;
        if (target instanceof HTMLElement && target.isConnected) target.focus({ preventScroll: true });
      });
    };
  }, []);

  const finish = useCallback(
    (action: () => void = onClose, options: { handoff?: boolean } = {}) => {
      if (done.current) return;
      done.current = true;
      setLeaving(true);
      if (options.handoff) setHandingOff(true);
      setTimeout(
        () => {
          if (options.handoff && returnTo.current) {
            handoff = { target: returnTo.current, until: Date.now() + HANDOFF_MS, taken: false };
            ownHandoff.current = handoff;
          }
          action();
        },
        prefersReducedMotion() ? 0 : exitMs,
      );
    },
    [onClose, exitMs],
  );

  const onKeyDown = (event: KeyboardEvent<HTMLDialogElement>) => {
    // Keys pressed in the dialog never reach the screen beneath it.
    event.stopPropagation();
    if (event.key !== 'Tab' || !ref.current) return;
    const list = focusables(ref.current);
    if (list.length === 0) return;
    const at = list.indexOf(document.activeElement as HTMLElement);
    event.preventDefault();
    const next = at < 0 ? (event.shiftKey ? list.length - 1 : 0) : (at + (event.shiftKey ? -1 : 1) + list.length) % list.length;
    list[next].focus();
  };

  const dialogProps = {
    ref,
    onKeyDown,
    onCancel: (event: React.SyntheticEvent) => {
      event.preventDefault();
      event.stopPropagation();
      finish();
    },
    onClick: (event: React.MouseEvent<HTMLDialogElement>) => {
      const box = ref.current?.getBoundingClientRect();
      if (!box || event.target !== ref.current) return;
      const outside = event.clientX < box.left || event.clientX > box.right || event.clientY < box.top || event.clientY > box.bottom;
      if (outside) finish();
    },
  };

  return { leaving, handingOff, continued: continued.current, finish, dialogProps };
}
