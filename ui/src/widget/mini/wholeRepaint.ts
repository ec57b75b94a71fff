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
// all there is (the lit flame has one each step), the view leaves out the
// window's rows above them (`top`) and, on a widget at the left, the columns
// after them (`end`), and takes them back before a card, a chip or the menu is
// drawn in the slot above. The page is drawn from the bottom and laid out at
// the window's width whatever the view's, so nothing moves on the screen; its
// client points lie `viewTop()` rows below the window's.
//
// The lit flame's steps come on the shell's beat: it renews the view every step
// (`every`), and the page writes the step in the view's `resize`, which WebKit
// runs just before it paints the new size: one drawing of the view a step, no
// call and no timer of the page's a step, never one pose laid over the last.
// Once the flame is fully lit and the candle and the pill are all there is, the
// shell draws the swaying pictures itself instead (`sway_flame`, shellSway.ts):
// at a step the page hides its own and hands them over with the cycle's poses,
// the beat of fresh copies ends, and each step draws again only the pictures'
// area, with no work of the page's. Anything else shown, or the candle moved,
// and the page takes them back at the step reached, on the beat as before. When
// the candle goes out, a short beat of fresh copies draws its fade.
//
// The column moved sideways (a swipe's follow, its slide back, the side applied
// after a move) is written the same way (`sideways`): in the `resize` of a fresh
// copy it asks for, never laid over the last copy (the candle drawn two or three
// times side by side, the pill's ghost edge).
import { invoke } from '../../kit/shell';
import { FLAME_STEP_MS } from '../../kit/candle/flameSteps';
import { ownTimer, type CandleStep } from '../../kit/candle/candleStep';
import { SHELL_SWAYS, swayPictures, swaySignature, type SwayPicture } from './shellSway';
import { WIDGET_SIZE } from '../host/placement';

// WebKit may take two new sizes asked close together as one: once the page
// has been still for this long it asks once more. Longer than a step of the
// lit candle's flame: a flame on its own timer (where the shell has not taken
// the beat) asks once a step, and the settling ask waits for it to rest; a
// whole repaint costs the page and the shell a fresh copy of the window each
// time.
export const SETTLED_MS = FLAME_STEP_MS + 50;
/** Rows kept above the column's top (its slot's margin already holds the lit flame's rise). */
export const ROOM_ABOVE = 12;
/** Columns kept after the column's end side. */
export const ROOM_AFTER = 12;
/**
 * The candle going out eases over 320 ms (candle.css). Laid over the lit candle, none of its frames
 * would show until the page next changes (the full flame stayed, then went at once): fresh copies
 * this often draw it, for its length and a frame more, then the beat ends.
 */
export const OUT_STEP_MS = 80;
export const OUT_MS = 360;
/** A sideways change asked in a fresh copy that never comes (a hidden window) is written after this long. */
export const SIDEWAYS_LATE_MS = 1_000;

export interface WholeRepaint {
  /**
   * The candle's steps (`step` writes one of `box`'s style) on the shell's beat, each drawn in the
   * fresh copy it makes; until the shell has said it paints without compositing, and where it
   * composites, on a timer of their own. Returns the stop.
   */
  beat(box: HTMLElement, step: CandleStep): () => void;
  /** Whether the page's changes are drawn in fresh copies (the shell paints without compositing). */
  paintsWhole(): boolean;
  /**
   * `write` (a change that moves the column sideways, its rows kept) in the next fresh copy, which
   * keeps the window's whole width, before the candle's step; at once where the page's changes
   * are not drawn in fresh copies.
   */
  sideways(write: () => void): void;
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

/**
 * The window's columns after the column the view may leave out: on a widget at the left, while
 * the slot above the candle shows nothing and the column is not being dragged aside, those past
 * the column's end, less some room. (A widget at the right keeps them: its page is drawn from there.)
 */
export function columnsAfter(root: HTMLElement): number {
  const column = root.querySelector<HTMLElement>('.mini__column');
  const slot = root.querySelector('.mini__slot');
  if (!column || !slot || slot.childElementCount > 0 || root.classList.contains('mini--right')) return 0;
  if (column.style.transform) return 0;
  const end = Math.ceil(column.getBoundingClientRect().right) + ROOM_AFTER;
  return Number.isFinite(end) ? Math.max(0, WIDGET_SIZE.width - end) : 0;
}

/** What a fresh copy of the view leaves out of the window: rows above, columns after. */
export interface Cut {
  top: number;
  end: number;
}

export function repaintWholeOnChange(
  root: HTMLElement,
  ask: (cut: Cut, every?: number) => Promise<unknown> = (cut, every) =>
    invoke('plugin:window|repaint_whole', every === undefined ? { ...cut } : { ...cut, every }),
  sway: (ask: { pictures: SwayPicture[]; every: number; step: number } | { every: 0 }) => Promise<unknown> = (a) =>
    invoke('plugin:window|sway_flame', a),
): WholeRepaint {
  let queued = false;
  let needed = true;
  // Whether the shell has answered (and `needed` says what it paints), and whether the page has
  // changed since it loaded: until then nothing was laid over the first copy, and the surfaces
  // keep their see-through look.
  let answered = false;
  let changed = false;
  let settle: ReturnType<typeof setTimeout> | null = null;
  const told: (() => void)[] = [];
  // Sideways changes waiting for the next fresh copy, and the write of them if it never comes.
  const sideways: (() => void)[] = [];
  let sidewaysLate: ReturnType<typeof setTimeout> | null = null;
  const repaint = (every?: number, wholeWidth = false) => {
    // Only where the shell paints without compositing does a smaller view save anything. While a
    // sideways change waits, the column may land past the columns a cut leaves out: none are.
    const cut = answered && needed ? { top: rowsAbove(root), end: wholeWidth || sideways.length ? 0 : columnsAfter(root) } : { top: 0, end: 0 };
    // A shell that composites answers false: the page stops asking.
    return ask(cut, every).then(
      (done) => {
        answered = true;
        needed = done !== false;
        if (changed || !needed) document.documentElement.classList.toggle('mini-flat', needed);
        told.splice(0).forEach((f) => f());
        // The first answer tells what the shell paints: the next ask may leave rows and columns out.
        if (needed && cut.top === 0 && cut.end === 0 && (rowsAbove(root) > 0 || columnsAfter(root) > 0)) schedule();
        return needed;
      },
      () => false,
    );
  };
  const schedule = () => {
    if (!needed) return;
    if (settle) clearTimeout(settle);
    settle = setTimeout(() => {
      settle = null;
      if (needed) void repaint();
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
  // The candle on the shell's beat, when it last stepped, and the last step the page wrote.
  let beating: { box: HTMLElement; step: CandleStep } | null = null;
  let steppedAt = Number.NEGATIVE_INFINITY;
  let lastStep = -1;
  // The pictures the shell draws: the step it began at, since when, and where they lie. False
  // once the shell has said it does not draw them.
  let handed: { first: number; since: number; signature: string } | null = null;
  let swayable = true;
  // The end of the beat of fresh copies that draws the candle going out.
  let fading: ReturnType<typeof setTimeout> | null = null;
  const endFade = () => {
    if (fading) clearTimeout(fading);
    fading = null;
  };
  const fadeOut = () => {
    endFade();
    void repaint(OUT_STEP_MS);
    fading = setTimeout(() => {
      fading = null;
      if (!beating) void repaint(0);
    }, OUT_MS);
  };
  // The page's own writes to the candle's box (its pose, its pictures hidden or shown) ask for
  // nothing; any other change met on the way is asked for as before. (Met in a `resize`: what the
  // page changed before it was handed to the observer already.)
  const ownWrites = (box: HTMLElement) => {
    const others = observer.takeRecords().filter((r) => !(r.target === box && (r.attributeName === 'style' || r.attributeName === 'class')));
    if (others.length) {
      changed = true;
      schedule();
    }
  };
  // A fresh copy is being drawn: the candle's step goes into it (other fresh copies, asked for a
  // change of the page, come between the beat's: at most one step in half a beat).
  const stepOwn = (box: HTMLElement, step: CandleStep) => {
    step();
    ownWrites(box);
  };
  // The page shows its pictures again at the step the shell has reached; `resume`: on the beat.
  const takeBack = (b: { box: HTMLElement; step: CandleStep }, resume: boolean) => {
    const h = handed;
    if (!h) return;
    handed = null;
    void sway({ every: 0 }).catch(() => undefined);
    b.box.classList.remove(SHELL_SWAYS);
    b.step(h.first + Math.floor((Date.now() - h.since) / FLAME_STEP_MS));
    if (!resume) return;
    ownWrites(b.box);
    steppedAt = Date.now();
    void repaint(FLAME_STEP_MS);
  };
  // At a step, in the fresh copy being drawn: the pictures hidden there and handed to the shell,
  // from the step the page would have written.
  const handOver = (b: { box: HTMLElement; step: CandleStep }, now: number) => {
    const pictures = swayPictures(root, b.box, viewTop());
    if (!pictures) return false;
    const first = lastStep + 1;
    handed = { first, since: now, signature: swaySignature(pictures) };
    b.box.classList.add(SHELL_SWAYS);
    ownWrites(b.box);
    void repaint(0);
    const refused = () => {
      swayable = false;
      if (beating === b) takeBack(b, true);
    };
    void sway({ pictures, every: FLAME_STEP_MS, step: first }).then((took) => {
      if (took !== true) refused();
    }, refused);
    return true;
  };
  // The sideways changes in the copy being drawn (a change asked for meanwhile waits for the next),
  // when it has the window's whole width (a copy of the beat's, asked before, may leave columns
  // out: the one asked for comes next); `now`: whatever the view. Their own records ask for
  // nothing: they are in this copy; the copy once the page is still leaves the columns out again.
  const writeSideways = (now = true) => {
    if (!now && window.innerWidth < WIDGET_SIZE.width) return;
    if (sidewaysLate) clearTimeout(sidewaysLate);
    sidewaysLate = null;
    const writes = sideways.splice(0);
    if (!writes.length) return;
    writes.forEach((w) => w());
    if (observer.takeRecords().length) changed = true;
    if (settle) clearTimeout(settle);
    settle = setTimeout(() => {
      settle = null;
      if (needed) void repaint();
    }, SETTLED_MS);
  };
  const drawn = () => {
    writeSideways(false);
    const b = beating;
    if (!b) return;
    if (handed) {
      // Something else shown, or the candle moved: the page takes its pictures back.
      if (swaySignature(swayPictures(root, b.box, viewTop())) !== handed.signature) takeBack(b, true);
      return;
    }
    const now = Date.now();
    if (now - steppedAt < FLAME_STEP_MS / 2) return;
    steppedAt = now;
    // Not to the shell while the column is on its way: it would take them back at the next copy.
    if (swayable && !sideways.length && handOver(b, now)) return;
    stepOwn(b.box, b.step);
  };
  window.addEventListener('resize', drawn);
  // Asked once at the start too: the view takes its smaller size before a person reaches for the
  // widget, not under the press that first changes the page.
  schedule();
  return {
    beat(box, write) {
      // Each step written, by whichever clock: the step a hand-over goes on from.
      const step: CandleStep = (at) => (lastStep = write(at));
      let stopped = false;
      let own: (() => void) | null = null;
      let driven = false;
      const onShellBeat = () => {
        if (stopped || !needed) return;
        endFade();
        own?.();
        own = null;
        driven = true;
        changed = true;
        beating = { box, step };
        steppedAt = Date.now();
        // Anything but the shell taking the beat: the candle keeps its own timer.
        void repaint(FLAME_STEP_MS).then((took) => {
          if (took || stopped || beating?.step !== step) return;
          beating = null;
          driven = false;
          own = ownTimer(box, step);
        });
      };
      if (answered && needed) {
        // The ask for the beat makes a fresh copy at once: that draws the first step.
        stepOwn(box, step);
        onShellBeat();
      } else {
        own = ownTimer(box, step);
        if (!answered) told.push(onShellBeat);
      }
      return () => {
        stopped = true;
        own?.();
        own = null;
        if (!driven) return;
        if (beating?.step === step) {
          takeBack(beating, false);
          beating = null;
        }
        fadeOut();
      };
    },
    paintsWhole: () => answered && needed,
    sideways(write) {
      if (!answered || !needed) return write();
      sideways.push(write);
      if (sidewaysLate) return;
      sidewaysLate = setTimeout(writeSideways, SIDEWAYS_LATE_MS);
      // A shell that composites now, or refuses: written at once.
      void repaint(undefined, true).then((done) => {
        if (!done) writeSideways();
      });
    },
    stop() {
      writeSideways();
      observer.disconnect();
      window.removeEventListener('resize', drawn);
      if (settle) clearTimeout(settle);
      const wasFading = fading !== null;
      endFade();
      if (beating || wasFading) void ask({ top: 0, end: 0 }, 0).catch(() => undefined);
      if (handed) void sway({ every: 0 }).catch(() => undefined);
      handed = null;
      beating = null;
    },
  };
}
