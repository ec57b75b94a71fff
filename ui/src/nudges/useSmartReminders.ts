// The smart reminders in the tracker window: every minute the three rules of
// the work schedule are judged and a due one is sent through the send path.
import { useEffect, useRef } from 'react';
import { localData } from '../data/localData';
import type { TimeTrackingValue } from '../tracker/trackingContext';
import { lastPointerOverWidget } from '../widget/host/hostServices';
import { createVariantCounter, momentText } from '../widget/moments/momentText';
import { isMomentMuted, readWidgetPrefs } from '../widget/protocol/prefs';
import { localDateKey, SUMMARY_CHECK_MS } from './dayRules';
import { NotificationTemplates } from './notificationTemplates';
import type { RuleRequest } from './sendRule';
import { workWindowForDay } from '../services/workWindow';
import {
  behindPace, cutoffMinutes, incrementLedger, notTrackingNudge, PRESENCE_MS, readLedger, secondsBeforeCutoff, workdayStarted, type ReminderInput,
} from './smartReminders';

const APP_STARTED_KEY = 'vantory:app-started-at';
const key = (userId: string, name: string) => `vantory:smart-reminders:${userId}:${name}`;
const flag = (v: unknown, fallback: boolean) => (v === undefined || v === null ? fallback : v === true || v === 1);

function read(storage: Storage | undefined, k: string): string | null {
  try {
    return storage?.getItem(k) ?? null;
  } catch {
    return null;
  }
}
function write(storage: Storage | undefined, k: string, v: string): void {
  try {
    storage?.setItem(k, v);
  } catch {
    // Storage failures are ignored.
  }
}

/** When this run of the interface started; kept across reloads of the page. */
function bootedAt(): number {
  const s = typeof sessionStorage === 'undefined' ? undefined : sessionStorage;
  const at = Number(read(s, APP_STARTED_KEY));
  if (Number.isFinite(at) && at > 0) return at;
  const now = Date.now();
  write(s, APP_STARTED_KEY, String(now));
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
    if (seenTracking.current !== null && seenTracking.current !== isTracking) write(localStorage, key(userId, 'tracking-change'), String(Date.now()));
    seenTracking.current = isTracking;
  }, [userId, isTracking]);

  useEffect(() => {
    if (!active || !userId) return;
    const variant = createVariantCounter();
    const running = new Set<string>();
    const cutoffCache: { date: string; seconds: number } = { date: '', seconds: 0 };
    const run = async (name: string, work: () => Promise<void>) => {
      if (running.has(name)) return;
      running.add(name);
      try {
        await work();
      } catch (err) {
        console.warn(`[SMART_REMINDERS] ${name} failed`, err);
      } finally {
        running.delete(name);
      }
    };
    const tick = () => {
      const t = live.current.tracking;
      const profile = live.current.profile ?? {};
      if (!flag(profile.notifications_enabled, true)) return;
      const now = new Date();
      const dateKey = localDateKey(now);
      const changed = Math.max(Number(read(localStorage, key(userId, 'tracking-change'))) || 0, boot.current);
      const base: ReminderInput = {
        now, dateKey, schedule: profile.work_schedule, tracking: t.isTracking, active: t.activityStatus === 'active', onBreak: onBreak(),
        totalSeconds: t.totalsDate === dateKey ? t.liveTotalSeconds : 0, goalSeconds: Math.round(t.dailyGoalHours * 3600), sentOn: null,
        sinceBootMs: now.getTime() - boot.current, sinceTrackingChangeMs: now.getTime() - changed,
        present: isFrontmost() || now.getTime() - lastPointerOverWidget() < PRESENCE_MS, ledger: readLedger(read(localStorage, key(userId, 'not-tracking'))),
      };
      if (flag(profile.schedule_reminder_enabled, true)) void run('schedule', async () => {
        const input = { ...base, sentOn: read(localStorage, key(userId, 'schedule')) };
        let v = workdayStarted(input);
        if (!v.due && v.reason === 'already-tracked') {
          const w = workWindowForDay(profile.work_schedule, dateKey);
          if (cutoffCache.date !== dateKey && w) {
            const cutoff = new Date(now.getFullYear(), now.getMonth(), now.getDate(), 0, cutoffMinutes(w.startMinutes));
            const entries = await localData.getTodayTimeEntries().catch(() => []);
            cutoffCache.date = dateKey;
            cutoffCache.seconds = secondsBeforeCutoff(entries, cutoff, now);
          }
          v = workdayStarted({ ...input, beforeCutoffSeconds: cutoffCache.date === dateKey ? cutoffCache.seconds : 0 });
        }
        if (!v.due) return;
        const sent = await send({
          ruleId: 'schedule-not-tracking', template: NotificationTemplates.SCHEDULE_NOT_TRACKING(), enabled: true, throttleKey: `schedule-not-tracking:${dateKey}`, throttleIntervalMs: 1_000,
          surfacePolicy: 'widget-first', widget: { priority: 'coach', text: momentText('schedule-not-tracking', {}, variant('schedule-not-tracking')), ttlMs: 20_000 },
        });
        if (!sent) return;
        write(localStorage, key(userId, 'schedule'), dateKey);
        const ledger = base.ledger;
        write(localStorage, key(userId, 'not-tracking'), JSON.stringify({ dateKey, count: ledger?.dateKey === dateKey ? ledger.count : 0, lastSentAtMs: Date.now() }));
      });
      if (flag(profile.goal_pacing_alert_enabled, true)) void run('pacing', async () => {
        if (!behindPace({ ...base, sentOn: read(localStorage, key(userId, 'pacing')) }).due) return;
        const sent = await send({
          ruleId: 'goal-pacing-behind', template: NotificationTemplates.GOAL_PACING_BEHIND(), enabled: true, throttleKey: `goal-pacing-behind:${dateKey}`,
          surfacePolicy: 'widget-first', widget: { priority: 'coach', text: momentText('pacing-behind', {}, variant('pacing-behind')), ttlMs: 20_000 },
        });
        if (sent) write(localStorage, key(userId, 'pacing'), dateKey);
      });
      if (readWidgetPrefs().enabled && !isMomentMuted('not-tracking')) void run('not-tracking', async () => {
        if (!notTrackingNudge(base).due) return;
        const line = momentText('not-tracking-nudge', {}, variant('not-tracking-nudge'));
        const sent = await send({
          ruleId: 'not-tracking-nudge', template: { title: 'Not tracking', message: momentText('not-tracking-nudge'), type: 'info', sound: false, actions: [{ id: 'nudge-start', label: 'Start' }] },
          enabled: true, throttleKey: `not-tracking-nudge:${dateKey}`, throttleIntervalMs: 60_000, surfacePolicy: 'widget-only',
          widget: { priority: 'coach', text: line, actions: [{ id: 'nudge-pick', label: 'Pick project' }, { id: 'nudge-start', label: 'Start', tone: 'primary' }], ttlMs: 30_000, moment: 'not-tracking' },
        });
        if (!sent) return;
        write(localStorage, key(userId, 'not-tracking'), JSON.stringify(incrementLedger(base.ledger, dateKey, Date.now())));
        write(localStorage, key(userId, 'schedule'), dateKey);
      });
    };
    tick();
    const timer = setInterval(tick, SUMMARY_CHECK_MS);
    return () => clearInterval(timer);
  }, [active, userId, live, send, isFrontmost, onBreak]);
}
