// A page asks the real widget to say a moment: it sends `widget:try-moment` to
// the tracker window and waits, at most 15 s, for the answer with its request id.
import type { TrackerClock } from '../../tracker/engine/clock';
import { FROM_TRACKER_WINDOW } from '../../shell/senders';
import { WIDGET_EVENTS } from '../protocol/messages';
import type { WidgetTransport } from '../protocol/transport';
import { tryMomentResultText, type TryMomentResult } from '../host/tryMoment';

export const TRY_LIMIT_MS = 15_000;
export const UNREACHABLE_TEXT = 'The candle could not be reached. Try again.';

export interface PageTryResult {
  delivered: boolean;
  text: string;
}

export function newTryRequestId(now: number, random: () => number = Math.random): string {
  const tail = Array.from({ length: 6 }, () => Math.floor(random() * 36).toString(36)).join('');
  return `try-${now.toString(36)}-${tail}`;
}

export async function tryMomentFromPage(key: string, d: { transport: WidgetTransport; clock: TrackerClock; inShell: boolean }): Promise<PageTryResult> {
  if (!d.inShell) return { delivered: false, text: tryMomentResultText({ delivered: false, reason: 'not-desktop' }) };
  const requestId = newTryRequestId(d.clock.now());
  let settle: (r: PageTryResult) => void = () => undefined;
  const answered = new Promise<PageTryResult>((resolve) => (settle = resolve));
  const release = await d.transport.listen(WIDGET_EVENTS.tryMomentResult, FROM_TRACKER_WINDOW, (payload) => {
    const r = (payload ?? {}) as Partial<TryMomentResult>;
    if (r.requestId !== requestId) return;
    settle({ delivered: r.delivered === true, text: tryMomentResultText({ delivered: r.delivered === true, reason: r.reason ?? null }) });
  });
  const timer = d.clock.setTimeout(() => settle({ delivered: false, text: UNREACHABLE_TEXT }), TRY_LIMIT_MS);
  try {
    await d.transport.emitTo('main', WIDGET_EVENTS.tryMoment, { key, requestId });
  } catch {
    settle({ delivered: false, text: UNREACHABLE_TEXT });
  }
  try {
    return await answered;
  } finally {
    d.clock.clearTimeout(timer);
    release();
  }
}
