// Where the keyboard lands when the control that held it goes away: a dialog's opener that a
// save removed (the "No clients yet" card's button once the first client exists), or the whole
// page after a delete navigated back to the list. The list's own "New" button takes it, else the
// page's content region, so the focus never falls to the document body.
import { useLayoutEffect, useRef, type ReactNode } from 'react';
import { focusShown } from '../../kit/services/inputModality';

export const NEW_ACTION_ID = 'pr-new-action';

export function focusPageHome(): void {
  const active = document.activeElement;
  if (active && active !== document.body && active.isConnected) return;
  const target = document.getElementById(NEW_ACTION_ID) ?? document.getElementById('page-content');
  focusShown(target);
}

/** An empty-state card whose button may hold the focus when the card gives way to a list. */
export function PrEmpty({ children }: { children: ReactNode }) {
  const ref = useRef<HTMLDivElement>(null);
  useLayoutEffect(() => {
    const el = ref.current;
    return () => {
      if (el?.contains(document.activeElement)) requestAnimationFrame(focusPageHome);
    };
  }, []);
  return (
    <div className="pr-empty" ref={ref}>
      {children}
    </div>
  );
}
