// The widget's page is drawn again whole whenever it changes. Painted without
// compositing, WebKitGTK lays each changed box of a see-through page over its
// copy of the view, so what an earlier frame drew (a card that went, a longer
// pill, the same box under a ticking figure) stayed under the new one. After
// any change of the page's nodes, texts or classes the shell gives the view a
// fresh copy, painted whole (`repaint_whole`; nothing to do where it composites).
// There the surfaces are drawn opaque too (`mini-flat` on the document): inside
// a card's box, an opaque surface is all that hides what was under it.
//
// A fresh copy costs what the view covers: while the candle and the pill are
// all there is (the lit flame asks for one each step), the view leaves out the
// window's rows above them (`top`), and takes them back before a card, a chip or
// the menu is drawn in the slot above. The page is drawn from the bottom, so
// nothing moves on the screen; its client points lie `viewTop()` rows below the
// window's.
//
// A step of the flame is asked for first and written when the fresh copy comes
// (the view's `resize`, which WebKit runs just before it paints the new size):
// one drawing of the view per step, and never the step laid over the last one.
import { invoke } from '../../kit/shell';
import { FLAME_STEP_MS } from '../../kit/candle/flameSteps';
import { WIDGET_SIZE } from '../host/placement';

// WebKit may take two new sizes asked close together as one: once the page
// has been still for this long it asks once more. Longer than a step of the
// lit candle's flame: while it sways, each step asks once (the next step's ask
// comes after this one has been taken), and the settling ask waits for the
// flame to rest; a whole repaint costs the page and the shell a fresh copy of
// the window each time.
export const SETTLED_MS = FLAME_STEP_MS + 50;
/** Rows kept above the column's top (its slot's margin already holds the lit flame's rise). */
export const ROOM_ABOVE = 12;
/**
 * A step whose fresh copy has not come this long after it was asked for is written as any change
 * is (and asks again): a step is never lost, whatever the shell does with the ask. Shorter than
 * a step of the flame.
 */
export const STEP_FALLBACK_MS = 300;

export interface WholeRepaint {
  /** Writes a change of `target`'s style (a step of the flame) so that a fresh copy draws it. */
  step(target: Element, write: () => void): void;
  stop(): void;
}

/** How far the view's top lies below the window's (logical pixels): the page is drawn from the bottom. */
export function viewTop(): number {
  return Math.max(0, WIDGET_SIZE.height - window.innerHeight);
}

/**
 * The window's rows the view may leave out: none while the slot above the candle shows
 * anything, else those above the column, less some room.
 */
export function rowsAbove(root: HTMLElement): number {
  const column = root.querySelector('.mini__column');
  const slot = root.querySelector('.mini__slot');
  if (!column || !slot || slot.childElementCount > 0) return 0;
  const top = viewTop() + column.getBoundingClientRect().top - ROOM_ABOVE;
  return Number.isFinite(top) ? Math.max(0, Math.floor(top)) : 0;
}

export function repaintWholeOnChange(
  root: HTMLElement,
  ask: (top: number) => Promise<unknown> = (top) => invoke('plugin:window|repaint_whole', { top }),
): WholeRepaint {
  let queued = false;
  let needed = true;
  // Whether the shell has answered (and `needed` says what it paints), and whether the page has
  // changed since it loaded: until then nothing was laid over the first copy, and the surfaces
  // keep their see-through look.
  let answered = false;
  let changed = false;
  let settle: ReturnType<typeof setTimeout> | null = null;
  // A step asked for and not yet written: the next fresh copy writes it.
  let pending: { target: Element; write: () => void } | null = null;
  let fallback: ReturnType<typeof setTimeout> | null = null;
  const repaint = () => {
    // Only where the shell paints without compositing does a smaller view save anything.
    const top = answered && needed ? rowsAbove(root) : 0;
    // A shell that composites answers false: the page stops asking.
    return ask(top).then(
      (done) => {
        answered = true;
        needed = done !== false;
        if (changed || !needed) document.documentElement.classList.toggle('mini-flat', needed);
        // The first answer tells what the shell paints: the next ask may leave rows out.
        if (needed && top === 0 && rowsAbove(root) > 0) schedule();
      },
      () => undefined,
    );
  };
  const schedule = () => {
    if (!needed) return;
    if (settle) clearTimeout(settle);
    settle = setTimeout(() => {
      settle = null;
      if (needed) repaint();
    }, SETTLED_MS);
    if (queued) return;
    queued = true;
    queueMicrotask(() => {
      queued = false;
      void repaint();
    });
  };
  const observer = new MutationObserver(() => {
    changed = true;
    schedule();
  });
  observer.observe(root, { subtree: true, childList: true, characterData: true, attributes: true, attributeFilter: ['class', 'style'] });
  const writePending = () => {
    const step = pending;
    pending = null;
    if (fallback) clearTimeout(fallback);
    fallback = null;
    step?.write();
    return step;
  };
  // The fresh copy is being drawn: the step goes into it. Its own style write asks for nothing;
  // any other change met on the way is asked for as before.
  const drawn = () => {
    const step = writePending();
    if (!step) return;
    const others = observer.takeRecords().filter((r) => !(r.target === step.target && r.attributeName === 'style'));
    if (others.length) {
      changed = true;
      schedule();
    }
  };
  window.addEventListener('resize', drawn);
  // Asked once at the start too: the view takes its smaller size before a person reaches for the
  // widget, not under the press that first changes the page.
  schedule();
  return {
    step(target, write) {
      // Until the shell has said it paints without compositing, and where it composites, a step
      // is written at once (and asks as any change does where it must).
      if (!answered || !needed) return write();
      const waiting = pending !== null;
      pending = { target, write };
      if (waiting) return;
      changed = true;
      fallback = setTimeout(() => {
        fallback = null;
        writePending();
      }, STEP_FALLBACK_MS);
      void repaint();
    },
    stop() {
      observer.disconnect();
      window.removeEventListener('resize', drawn);
      if (settle) clearTimeout(settle);
      if (fallback) clearTimeout(fallback);
      pending = null;
    },
  };
}
