// The idle-return offer in the tracker window: observed on every status change,
// shown in the popup (and on the widget through the notices store), kept or
// discarded by the user or automatically.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import type { TimeEntry } from '../../data/records';
import type { StopOptions, TimeTracker } from '../engine/timeTracker';
import type { LiveStatus } from '../liveCounters';
import { pushNotice, withdrawNotice } from '../../notices/notices';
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
}

function notice(text: string) {
  pushNotice({ id: crypto.randomUUID?.() ?? `idle-notice-${Date.now()}`, priority: 'idle-return', text, actions: [], ttlMs: IDLE_NOTICE_TTL_MS, moment: 'idle-return-offer' });
}

export function useIdleReturn({ enabled, engine, mode, resumeAfterIdle, guarded, doStop, doStart }: IdleDeps) {
  const observer = useMemo(() => createIdleReturnObserver(), []);
  const [offer, setOffer] = useState<IdleReturnOffer | null>(null);
  const [hidden, setHidden] = useState(false);
  const offerRef = useRef<IdleReturnOffer | null>(null);
  offerRef.current = offer;
  const modeRef = useRef(mode);
  modeRef.current = mode;
  const resumeRef = useRef(resumeAfterIdle);
  resumeRef.current = resumeAfterIdle;

  const clearOffer = useCallback(() => {
    if (offerRef.current) withdrawNotice(offerRef.current.id);
    offerRef.current = null;
    setOffer(null);
    setHidden(false);
  }, []);

  const discard = useCallback(
    async (o: IdleReturnOffer, origin: IdleOrigin) => {
      const tracker = engine;
      if (!tracker) return;
      const r = await guarded('idleDiscard', async () => {
        const entry = tracker.getCurrentEntry();
        if (!tracker.isTracking() || entry?.id !== o.entryId || entry.entry_type !== 'work' || tracker.isTemplateBreakActive()) return 'failed' as const;
        const project = entry.project_id ?? null;
        const template = entry.template_id ?? null;
        return discardIdleAndResume(
          {
            stopWithDiscard: async (seconds, sinceMs) => Boolean(await doStop(tracker, { discardIdleSeconds: seconds, discardIdleSinceMs: sinceMs })),
            start: async () => Boolean(await doStart(tracker, project, template, 'work')),
            shouldResume: () => origin === 'auto' || resumeRef.current,
          },
          o,
        );
      });
      const result = r.ran ? r.value : null;
      if (result === null || result === 'failed') {
        console.warn(`${TAG} Idle discard did not run — away time kept:`, result ?? 'mutation in flight');
        notice('Kept. Back to it.');
        return;
      }
      if (result === 'discarded-restart-failed') console.info(`${TAG} Idle discard saved, but tracking could not restart`);
      notice(`Dropped ${formatShortDuration(o.idleSeconds)}.`);
    },
    [engine, guarded, doStop, doStart],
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
        if (offerRef.current && offerRef.current.id !== next.id) withdrawNotice(offerRef.current.id);
        offerRef.current = next;
        setOffer(next);
        pushNotice({
          id: next.id,
          priority: 'idle-return',
          text: `Away ${formatShortDuration(next.idleSeconds)}. Keep it or drop it?`,
          actions: [
            { id: 'idle-keep', label: 'Keep' },
            { id: 'idle-discard', label: 'Discard' },
          ],
          ttlMs: OFFER_LIFETIME_MS,
          moment: 'idle-return-offer',
        });
      } else if (modeRef.current === 'off') {
        clearOffer();
        setTimeout(() => void discard(next, 'auto'), 0);
      }
    },
    [enabled, engine, observer, clearOffer, discard],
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
        notice('Kept. Back to it.');
        return;
      }
      void discard(o, origin);
    },
    [clearOffer, observer, discard],
  );

  return { visibleOffer: hidden ? null : offer, observeStatus, resolve };
}
