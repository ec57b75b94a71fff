// A page asks the real widget to say a moment: the tracker window shows the
// widget if it must, sends a sample and answers the page with the outcome.
import type { TrackerClock } from '../../tracker/trackerClock';
import { MOMENT_CHIMES } from './chimes';
import { isWidgetMoment, WIDGET_EVENTS, type WidgetMoment } from '../../kit/notices/widgetMessages';
import type { WidgetPrefs } from '../protocol/prefs';
import type { WidgetTransport } from '../protocol/transport';
import type { WidgetBridge } from '../protocol/widgetBridge';
import type { SampleMessage } from '../moments/previewMoment';

export type TryReason = null | 'switched-off' | 'hidden' | 'busy' | 'no-answer' | 'not-desktop' | 'no-compositor';

/** Why the widget is not on a desktop without a compositing manager. */
export const NO_COMPOSITOR_TEXT = 'The widget is hidden: your desktop has no compositing manager, and without one it cannot be drawn see-through.';

export interface TryMomentResult {
  key: string;
  requestId?: string;
  delivered: boolean;
  reason: TryReason;
}

export const TRY_RESULT_TEXTS: Record<Exclude<TryReason, null> | 'delivered', string> = {
  delivered: 'The candle is saying it on your desktop',
  'switched-off': 'The widget is off. Turn on Show the widget first.',
  hidden: 'The widget is hidden and could not be shown',
  busy: 'The candle is busy with a note, menu or card. Close it, then try again.',
  'not-desktop': 'Try it works in the desktop app',
  'no-compositor': NO_COMPOSITOR_TEXT,
  'no-answer': 'The candle did not answer. Try again.',
};

export function tryMomentResultText(result: Pick<TryMomentResult, 'delivered' | 'reason'>): string {
  if (result.delivered) return TRY_RESULT_TEXTS.delivered;
  const r = result.reason;
  return r && r in TRY_RESULT_TEXTS ? TRY_RESULT_TEXTS[r] : TRY_RESULT_TEXTS['no-answer'];
}

export interface TryMomentDeps {
  clock: TrackerClock;
  transport: WidgetTransport;
  bridge: WidgetBridge;
  prefs: () => WidgetPrefs;
  rebuildWidget: () => Promise<void>;
  /** True while no compositing manager runs (the widget then stays hidden). */
  compositorMissing?: () => Promise<boolean>;
  /** The sample of a moment; the week's figures are read from the store, so it may take a moment. */
  sample: (moment: WidgetMoment) => SampleMessage | Promise<SampleMessage>;
  /** Plays the moment's chime when the preferences allow (a try ignores the spacing). */
  chime: (moment: WidgetMoment) => void;
  log: (text: string) => void;
}

const sleep = (clock: TrackerClock, ms: number) => new Promise<void>((r) => clock.setTimeout(r, ms));

export function createTryMomentHandler(d: TryMomentDeps) {
  let lastSampleId: string | null = null;

  async function waitForHeartbeat(since: number): Promise<void> {
    const until = d.clock.now() + 8_000;
    while (d.bridge.heartbeatAt() <= since && d.clock.now() < until) await sleep(d.clock, 150);
    await sleep(d.clock, 400);
  }

  return async function handleTry(payload: unknown): Promise<void> {
    const p = (payload ?? {}) as { key?: unknown; requestId?: unknown };
    if (!isWidgetMoment(p.key)) return;
    const key = p.key;
    const requestId = typeof p.requestId === 'string' ? p.requestId : undefined;
    const answer = (delivered: boolean, reason: TryReason) =>
      void d.transport.emitTo('dashboard', WIDGET_EVENTS.tryMomentResult, { key, requestId, delivered, reason } satisfies TryMomentResult).catch(() => undefined);

    // A widget hidden for want of a compositor may still beat for a moment: asked first.
    if (d.compositorMissing && (await d.compositorMissing())) {
      d.log(`try ${key}: not shown (no compositing manager)`);
      return answer(false, 'no-compositor');
    }
    if (!d.bridge.isPresent()) {
      if (!d.prefs().enabled) {
        d.log(`try ${key}: not shown (the widget is switched off)`);
        return answer(false, 'switched-off');
      }
      const askedAt = d.clock.now();
      await d.rebuildWidget();
      await waitForHeartbeat(askedAt);
    } else if (d.bridge.heartbeatAt() === 0) {
      // A widget window just made beats once it hears messages: a sample sent before that is lost.
      await waitForHeartbeat(0);
    }
    if (lastSampleId && d.bridge.currentMessageId() === lastSampleId) d.bridge.cancelWidgetMessage(lastSampleId);
    const r = await d.bridge.sendWidgetMessage(await d.sample(key), { onAction: () => {} }, { ignoreMute: true });
    lastSampleId = r.id;
    if (!r.delivered) {
      d.log(`try ${key}: not shown (${r.ack?.disposition ?? 'timeout'})`);
      const disposition = r.ack?.disposition;
      return answer(false, disposition === 'dropped-busy' ? 'busy' : disposition === 'dropped-hidden' ? 'hidden' : 'no-answer');
    }
    if (MOMENT_CHIMES[key]) d.chime(key);
    answer(true, null);
  };
}
