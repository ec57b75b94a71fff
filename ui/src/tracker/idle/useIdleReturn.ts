// The idle-return offer in the tracker window: observed on every status change,
// asked on the widget (the popup is mostly hidden when the user comes back) and
// in the popup, kept or discarded by the user or automatically.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import type { TimeEntry } from '../../kit/data/records';
import type { StopOptions, TimeTracker } from '../engine/timeTracker';
import type { LiveStatus } from '../live/liveCounters';
import { pushNotice } from '../../kit/notices/notices';
import { momentText } from '../../kit/candle/momentText';
import type { WidgetLines } from '../framePorts';
import {
  createIdleReturnObserver,
  discardIdleAndResume,
  formatShortDuration,
  IDLE_NOTICE_TTL_MS,
  idleOfferStillValid,
  OFFER_LIFETIME_MS,
  type IdleChoice,
  type IdleOrigin,
  type IdleReturnMode,
  type IdleReturnOffer,
} from './idleReturn';

const TAG = '[TIME_TRACKING_CONTEXT]';

type Guarded = <T>(label: string, run: () => Promise<T>) => Promise<{ ran: true; value: T } | { ran: false }>;

export interface IdleDeps {
  enabled: boolean;
  engine: TimeTracker | null;
  mode: IdleReturnMode;
  resumeAfterIdle: boolean;
  guarded: Guarded;
  doStop: (tracker: TimeTracker, options?: StopOptions) => Promise<TimeEntry | null>;
  doStart: (tracker: TimeTracker, projectId: string | null | undefined, templateId: string | null | undefined, entryType: 'work' | 'break') => Promise<TimeEntry>;
  /** The widget, where the question is asked (the popup is mostly hidden when the user comes back). */
  widgetLines?: () => WidgetLines;
}

/** A short line after an answer: on the widget, and in the popup for when it is open. */
function notice(text: string, widget: WidgetLines | null) {
  const message = { id: crypto.randomUUID?.() ?? `idle-notice-${Date.now()}`, priority: 'idle-return' as const, text, actions: [], ttlMs: IDLE_NOTICE_TTL_MS, moment: 'idle-return-offer' as const };
  pushNotice(message);
  void widget?.sendWidgetMessage(message).catch(() => undefined);
}

export const IDLE_KEEP_ACTION = 'idle-keep';
export const IDLE_DISCARD_ACTION = 'idle-discard';

/** The widget's message that asks about an offer. */
export function idleOfferMessage(offer: IdleReturnOffer) {
  return {
    id: offer.id,
    priority: 'idle-return' as const,
    text: momentText('idle-return-offer', { awayLabel: formatShortDuration(offer.idleSeconds) }),
    actions: [
      { id: IDLE_KEEP_ACTION, label: 'Keep' },
      { id: IDLE_DISCARD_ACTION, label: 'Discard' },
    ],
    ttlMs: OFFER_LIFETIME_MS,
    moment: 'idle-return-offer' as const,
  };
}

export function useIdleReturn({ enabled, engine, mode, resumeAfterIdle, guarded, doStop, doStart, widgetLines }: IdleDeps) {
  const observer = useMemo(() => createIdleReturnObserver(), []);
  const [offer, setOffer] = useState<IdleReturnOffer | null>(null);
  const [hidden, setHidden] = useState(false);
  const offerRef = useRef<IdleReturnOffer | null>(null);
  offerRef.current = offer;
  const modeRef = useRef(mode);
  modeRef.current = mode;
  const resumeRef = useRef(resumeAfterIdle);
  resumeRef.current = resumeAfterIdle;
  const widgetLinesRef = useRef(widgetLines);
  widgetLinesRef.current = widgetLines;
  const widget = useCallback(() => widgetLinesRef.current?.() ?? null, []);
  // The widget's answer arrives later, through the newest resolve.
  const resolveRef = useRef<(offerId: string, choice: IdleChoice, origin: IdleOrigin) => void>(() => {});

  const clearOffer = useCallback(() => {
    if (offerRef.current) widget()?.cancelWidgetMessage(offerRef.current.id);
    offerRef.current = null;
    setOffer(null);
    setHidden(false);
  }, [widget]);

  const discard = useCallback(
    async (o: IdleReturnOffer, origin: IdleOrigin) => {
      const tracker = engine;
      if (!tracker) return;
      const r = await guarded('idleDiscard', async () => {
        const entry = tracker.getCurrentEntry();
        if (!tracker.isTracking() || entry?.id !== o.entryId || entry.entry_type !== 'work' || tracker.isTemplateBreakActive()) return 'failed' as const;
        const project = entry.project_id ?? null;
        const template = entry.template_id ?? null;
        // The entry ends without the absence and the next one starts: the windows go from the one
        // to the other without showing "Not tracking" between them.
        return tracker.showOnceAfter(() =>
          discardIdleAndResume(
            {
              stopWithDiscard: async (seconds, sinceMs) => Boolean(await doStop(tracker, { discardIdleSeconds: seconds, discardIdleSinceMs: sinceMs })),
              start: async () => Boolean(await doStart(tracker, project, template, 'work')),
              shouldResume: () => origin === 'auto' || resumeRef.current,
            },
            o,
          ),
        );
      });
      const result = r.ran ? r.value : null;
      if (result === null || result === 'failed') {
        console.warn(`${TAG} Idle discard did not run — away time kept:`, result ?? 'mutation in flight');
        notice(momentText('idle-return-kept'), widget());
        return;
      }
      if (result === 'discarded-restart-failed') console.info(`${TAG} Idle discard saved, but tracking could not restart`);
      notice(momentText('idle-return-discarded', { awayLabel: formatShortDuration(o.idleSeconds) }), widget());
    },
    [engine, guarded, doStop, doStart, widget],
  );

  const observeStatus = useCallback(
    (status: LiveStatus) => {
      if (!enabled || !engine) return;
      const entry = engine.getCurrentEntry();
      const next = observer.observe({
        status,
        nowMs: Date.now(),
        idleTotalSeconds: engine.getIdleTime(),
        tracking: engine.isTracking(),
        entryId: entry?.id ?? null,
        entryType: entry?.entry_type ?? null,
        templateBreakActive: engine.isTemplateBreakActive(),
        pendingOffer: offerRef.current,
      });
      if (status !== 'active') {
        if (offerRef.current) setHidden(true);
        return;
      }
      setHidden(false);
      if (!next) return;
      if (modeRef.current === 'ask') {
        const bridge = widget();
        if (offerRef.current && offerRef.current.id !== next.id) bridge?.cancelWidgetMessage(offerRef.current.id);
        offerRef.current = next;
        setOffer(next);
        const message = idleOfferMessage(next);
        void bridge
          ?.sendWidgetMessage(message, { onAction: (actionId) => resolveRef.current(next.id, actionId === IDLE_DISCARD_ACTION ? 'discard' : 'keep', 'widget') })
          .then((r) => {
            if (!r.delivered) console.info(`${TAG} Idle offer not shown on the widget:`, r.ack?.disposition ?? 'timeout');
          })
          .catch((err) => console.info(`${TAG} Idle offer not shown on the widget:`, err));
      } else if (modeRef.current === 'off') {
        clearOffer();
        setTimeout(() => void discard(next, 'auto'), 0);
      }
    },
    [enabled, engine, observer, clearOffer, discard, widget],
  );

  // Expiry, and invalidation when the entry or the break changes.
  useEffect(() => {
    if (!offer || !engine) return;
    const check = () => {
      const valid = idleOfferStillValid(offer, {
        nowMs: Date.now(),
        tracking: engine.isTracking(),
        entryId: engine.getCurrentEntry()?.id ?? null,
        templateBreakActive: engine.isTemplateBreakActive(),
      });
      if (!valid) clearOffer();
    };
    const timer = setInterval(check, 1_000);
    return () => clearInterval(timer);
  }, [offer, engine, clearOffer]);

  const resolve = useCallback(
    (offerId: string, choice: IdleChoice, origin: IdleOrigin) => {
      const o = offerRef.current;
      if (!o || o.id !== offerId) return;
      clearOffer();
      observer.reset();
      if (choice === 'keep') {
        notice(momentText('idle-return-kept'), widget());
        return;
      }
      void discard(o, origin);
    },
    [clearOffer, observer, discard, widget],
  );
  resolveRef.current = resolve;

  return { visibleOffer: hidden ? null : offer, observeStatus, resolve };
}
