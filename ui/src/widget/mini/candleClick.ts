// When a click on the candle counts, and when the widget shows its full pill
// with Start/Stop and Break.

/** A press older than this no longer decides whether a click counts. */
export const PRESS_MEMORY_MS = 1_500;
/** Clicks closer than this to the last counted one are a double click, not a second toggle. */
export const CLICK_SPACING_MS = 600;

export interface CandlePress {
  at: number;
  onCandle: boolean;
}

export interface CandleClick {
  now: number;
  /** The click came from the keyboard (Enter or Space on the focused candle). */
  fromKeyboard: boolean;
  /** The last pointer press in the widget, if any. */
  press: CandlePress | null;
  /** When the last counted click was; 0 for none. */
  lastAcceptedAt: number;
  /** Clicks are swallowed until then after a side swipe. */
  swallowUntil: number;
}

/**
 * Whether a click on the candle opens (or puts away) the tracker popup:
 *   press on the pill, release on the candle within 1.5 s  → no (a drag that ended there)
 *   press on the candle, or from the keyboard, or no press  → yes, unless 600 ms after the last one
 */
export function acceptCandleClick(c: CandleClick): boolean {
  if (c.now < c.swallowUntil) return false;
  const origin = c.fromKeyboard || !c.press || c.now - c.press.at > PRESS_MEMORY_MS || c.press.onCandle;
  if (!origin) return false;
  return !(c.lastAcceptedAt > 0 && c.now - c.lastAcceptedAt < CLICK_SPACING_MS);
}

export interface ExpandInput {
  /** Set by a counted candle click, cleared when the pointer leaves every region. */
  openLatch: boolean;
  pointerOverCandleOrPill: boolean;
  keyboardInside: boolean;
  menuOpen: boolean;
}

/** The full pill and its controls show on hover (unless the candle was just clicked), for the keyboard, and with the menu. */
export const isExpanded = (e: ExpandInput) => (!e.openLatch && e.pointerOverCandleOrPill) || e.keyboardInside || e.menuOpen;
