// The tracker window's one line-variant counter. Every sender of candle lines in
// this window (the orchestrator's rules, the coach, the smart reminders) draws
// from it, so a kind walks through its lines in turn for the whole run of the
// window, however many senders say it and however often they are rebuilt.
import { createVariantCounter } from '../kit/candle/momentText';

const windowCounter = createVariantCounter();

/** The next variant of this kind's line in this window. */
export function nextLineVariant(kind: string): number {
  return windowCounter(kind);
}
