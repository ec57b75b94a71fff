// Try it: ask the tracker window to make the real widget say a line, and
// answer the sentence the dialog shows. The tracker side is the widget host's
// try-moment handler; this is the asking half of the same exchange.
import { FROM_TRACKER_WINDOW } from '../../shell/senders';
import type { TrackerClock } from '../../tracker/engine/clock';
import { tryMomentResultText, type TryMomentResult } from '../../widget/host/tryMoment';
import { WIDGET_EVENTS } from '../../widget/protocol/messages';
import type { WidgetTransport } from '../../widget/protocol/transport';

export const TRY_WAIT_MS = 15_000;
export const TRY_UNREACHABLE_TEXT = 'The candle could not be reached. Try again.';

const BASE36 = '0123456789abcdefghijklmnopqrstuvwxyz';

/** "try-", the time in base 36, "-" and six random base-36 characters. */
export function tryRequestId(now: number, random: () => number = Math.random): string {
  let tail = '';
  for (let i = 0; i < 6; i++) tail += BASE36[Math.floor(random() * 36) % 36];
  return `try-${now.toString(36)}-${tail}`;
}

export interface TryDeps {
  inShell: boolean;
  transport: WidgetTransport;
  clock: TrackerClock;
  random?: () => number;
}

/** The sentence for the outcome of one try of the line `key`; never rejects. */
export async function tryLine(key: string, d: TryDeps): Promise<string> {
  if (!d.inShell) return tryMomentResultText({ delivered: false, reason: 'not-desktop' });
  const requestId = tryRequestId(d.clock.now(), d.random);
  let finish: (text: string) => void = () => {};
  const done = new Promise<string>((resolve) => (finish = resolve));
  const release = d.transport
    .listen(WIDGET_EVENTS.tryMomentResult, FROM_TRACKER_WINDOW, (payload) => {
      const r = payload as Partial<TryMomentResult> | null;
      if (r && r.requestId === requestId) finish(tryMomentResultText({ delivered: r.delivered === true, reason: r.reason ?? null }));
    })
    .catch(() => null);
  const timer = d.clock.setTimeout(() => finish(tryMomentResultText({ delivered: false, reason: 'no-answer' })), TRY_WAIT_MS);
  // The listener is in place before the ask goes out, so a quick answer is not missed.
  await release;
  try {
    await d.transport.emitTo('main', WIDGET_EVENTS.tryMoment, { key, requestId });
  } catch {
    console.warn('[SETTINGS] Try it did not reach the main window');
    finish(TRY_UNREACHABLE_TEXT);
  }
  const text = await done;
  d.clock.clearTimeout(timer);
  void release.then((u) => u?.());
  return text;
}
