// The smart reminders in the tracker window: every minute the three rules of
// the work schedule are judged and a due one is sent through the send path.
import { useEffect, useRef } from 'react';
import { localData } from '../kit/data/localData';
import { systemClock } from '../tracker/trackerClock';
import type { TimeTrackingValue } from '../tracker/trackingContext';
import { lastPointerOverWidget } from '../widget/widgetProtocol';
import { isMomentMuted, readWidgetPrefs } from '../widget/widgetProtocol';
import { nextLineVariant } from './lineVariants';
import { readStored, writeStored } from './safeStorage';
import type { RuleRequest } from '../kit/notices/ruleRequest';
import { createSmartReminderRunner, reminderKey } from './smartReminderRunner';

const APP_STARTED_KEY = 'vantory:app-started-at';

/** When this run of the interface started; kept across reloads of the page. */
function bootedAt(): number {
  const s = typeof sessionStorage === 'undefined' ? undefined : sessionStorage;
  const at = Number(readStored(s, APP_STARTED_KEY));
  if (Number.isFinite(at) && at > 0) return at;
  const now = Date.now();
  writeStored(s, APP_STARTED_KEY, String(now));
  return now;
}

interface Live {
  tracking: TimeTrackingValue;
  profile: Record<string, unknown> | null;
}

export function useSmartReminders({ active, live, send, isFrontmost, onBreak }: {
  active: boolean;
  live: React.RefObject<Live>;
  send: (req: RuleRequest) => Promise<boolean>;
  isFrontmost: () => boolean;
  onBreak: () => boolean;
}) {
  const boot = useRef(0);
  if (!boot.current) boot.current = bootedAt();
  const userId = (live.current.profile?.id as string | undefined) ?? null;
  const isTracking = live.current.tracking.isTracking;

  // Every start or stop is the last tracking change.
  const seenTracking = useRef<boolean | null>(null);
  useEffect(() => {
    if (!userId) return;
    if (seenTracking.current !== null && seenTracking.current !== isTracking) writeStored(localStorage, reminderKey(userId, 'tracking-change'), String(Date.now()));
    seenTracking.current = isTracking;
  }, [userId, isTracking]);

  useEffect(() => {
    if (!active || !userId) return;
    return createSmartReminderRunner({
      clock: systemClock, userId, storage: localStorage, send, variant: nextLineVariant, bootAt: boot.current,
      todayEntries: () => localData.getTodayTimeEntries(),
      read: () => {
        const t = live.current.tracking;
        return {
          tracking: t.isTracking, active: t.activityStatus === 'active', onBreak: onBreak(), totalSeconds: t.liveTotalSeconds, totalsDate: t.totalsDate,
          goalHours: t.dailyGoalHours, profile: live.current.profile ?? {}, frontmost: isFrontmost(), pointerOverWidgetAt: lastPointerOverWidget(),
          nudgeAllowed: readWidgetPrefs().enabled && !isMomentMuted('not-tracking'),
        };
      },
      warn: (text, err) => console.warn(text, err),
    }).start();
  }, [active, userId, live, send, isFrontmost, onBreak]);
}
