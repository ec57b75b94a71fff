// A page asks the real widget to say a moment: it sends `widget:try-moment` to
// the tracker window and waits, at most 15 s, for the answer with its request
// id. The widget page and the settings dialog's Try it both ask through here.
import type { TrackerClock } from '../../tracker/trackerClock';
import { FROM_TRACKER_WINDOW } from '../../kit/shell/senders';
import { WIDGET_EVENTS } from '../../kit/notices/widgetMessages';
import type { WidgetTransport } from '../protocol/transport';
import { tryMomentResultText, type TryMomentResult } from '../host/tryMoment';

export const TRY_LIMIT_MS = 15_000;
export const UNREACHABLE_TEXT = 'The candle could not be reached. Try again.';

export interface PageTryResult {
  delivered: boolean;
  text: string;
}

export interface PageTryDeps {
  transport: WidgetTransport;
  clock: TrackerClock;
  inShell: boolean;
  random?: () => number;
  /** Written to the console when the ask cannot be sent. */
  unsentWarning?: string;
}

/** "try-", the time in base 36, "-" and six random base-36 characters. */
export function newTryRequestId(now: number, random: () => number = Math.random): string {
  const tail = Array.from({ length: 6 }, () => Math.floor(random() * 36).toString(36)).join('');
  return `try-${now.toString(36)}-${tail}`;
}

const resultOf = (r: Pick<TryMomentResult, 'delivered' | 'reason'>): PageTryResult => ({ delivered: r.delivered, text: tryMomentResultText(r) });

/** The outcome of one try of the moment `key`; never rejects. */
export async function tryMomentFromPage(key: string, d: PageTryDeps): Promise<PageTryResult> {
  if (!d.inShell) return resultOf({ delivered: false, reason: 'not-desktop' });
  const requestId = newTryRequestId(d.clock.now(), d.random);
  let settle: (r: PageTryResult) => void = () => undefined;
  const answered = new Promise<PageTryResult>((resolve) => (settle = resolve));
  // The listener is in place before the ask goes out, so a quick answer is not missed;
  // one that could not be set up leaves the limit to end the try.
  const release = await d.transport
    .listen(WIDGET_EVENTS.tryMomentResult, FROM_TRACKER_WINDOW, (payload) => {
      const r = (payload ?? {}) as Partial<TryMomentResult>;
      if (r.requestId !== requestId) return;
      settle(resultOf({ delivered: r.delivered === true, reason: r.reason ?? null }));
    })
    .catch(() => null);
  const timer = d.clock.setTimeout(() => settle(resultOf({ delivered: false, reason: 'no-answer' })), TRY_LIMIT_MS);
  try {
    await d.transport.emitTo('main', WIDGET_EVENTS.tryMoment, { key, requestId });
  } catch {
    if (d.unsentWarning) console.warn(d.unsentWarning);
    settle({ delivered: false, text: UNREACHABLE_TEXT });
  }
  try {
    return await answered;
  } finally {
    d.clock.clearTimeout(timer);
    release?.();
  }
}
