// The smart reminders of the work schedule, checked every minute: each due one
// goes through the send path, and its day (or the nudge ledger) is stored.
import type { TimeEntry } from '../kit/data/records';
import { workWindowForDay } from '../kit/services/workWindow';
import type { TrackerClock } from '../tracker/trackerClock';
import { momentText } from '../kit/candle/momentText';
import { localDateKey, SUMMARY_CHECK_MS } from './dayRules';
import { NotificationTemplates } from '../kit/notices/notificationTemplates';
import { readStored, writeStored } from './safeStorage';
import type { RuleRequest } from '../kit/notices/ruleRequest';
import {
  behindPace, cutoffMinutes, incrementLedger, notTrackingNudge, PRESENCE_MS, readLedger, secondsBeforeCutoff, workdayStarted, type ReminderInput,
} from './smartReminders';
import { profileFlag } from './profileFlag';

export const reminderKey = (userId: string, name: string) => `vantory:smart-reminders:${userId}:${name}`;

export interface ReminderReading {
  tracking: boolean;
  active: boolean;
  onBreak: boolean;
  totalSeconds: number;
  totalsDate: string;
  goalHours: number;
  profile: Record<string, unknown>;
  frontmost: boolean;
  /** When the pointer last moved over the widget (epoch ms, 0 for never). */
  pointerOverWidgetAt: number;
  /** The widget on, and the not-tracking moment not muted. */
  nudgeAllowed: boolean;
}

export interface ReminderRunnerDeps {
  clock: TrackerClock;
  userId: string;
  storage: Pick<Storage, 'getItem' | 'setItem'>;
  send: (req: RuleRequest) => Promise<boolean>;
  read: () => ReminderReading;
  todayEntries: () => Promise<Pick<TimeEntry, 'start_time' | 'end_time' | 'productive_time' | 'idle_time' | 'break_time' | 'duration'>[]>;
  variant: (kind: string) => number;
  /** When this run of the interface started (epoch ms). */
  bootAt: number;
  warn?: (text: string, err: unknown) => void;
}

export function createSmartReminderRunner(d: ReminderRunnerDeps) {
  const running = new Set<string>();
  const cutoffCache = { date: '', seconds: 0 };
  const key = (name: string) => reminderKey(d.userId, name);
  const read = (k: string) => readStored(d.storage, k);
  const write = (k: string, v: string) => writeStored(d.storage, k, v);
  const run = async (name: string, work: () => Promise<void>) => {
    if (running.has(name)) return;
    running.add(name);
    try {
      await work();
    } catch (err) {
      d.warn?.(`[SMART_REMINDERS] ${name} failed`, err);
    } finally {
      running.delete(name);
    }
  };

  async function schedule(base: ReminderInput, profile: Record<string, unknown>) {
    const { now, dateKey } = base;
    const input = { ...base, sentOn: read(key('schedule')) };
    let v = workdayStarted(input);
    if (!v.due && v.reason === 'already-tracked') {
      const w = workWindowForDay(profile.work_schedule, dateKey);
      if (cutoffCache.date !== dateKey && w) {
        const cutoff = new Date(now.getFullYear(), now.getMonth(), now.getDate(), 0, cutoffMinutes(w.startMinutes));
        const entries = await d.todayEntries().catch(() => []);
        cutoffCache.date = dateKey;
        cutoffCache.seconds = secondsBeforeCutoff(entries, cutoff, now);
      }
      v = workdayStarted({ ...input, beforeCutoffSeconds: cutoffCache.date === dateKey ? cutoffCache.seconds : 0 });
    }
    if (!v.due) return;
    const sent = await d.send({
      ruleId: 'schedule-not-tracking', template: NotificationTemplates.SCHEDULE_NOT_TRACKING(), enabled: true, throttleKey: `schedule-not-tracking:${dateKey}`, throttleIntervalMs: 1_000,
      surfacePolicy: 'widget-first', widget: { priority: 'coach', text: momentText('schedule-not-tracking', {}, d.variant('schedule-not-tracking')), ttlMs: 20_000 },
    });
    if (!sent) return;
    write(key('schedule'), dateKey);
    const ledger = base.ledger;
    write(key('not-tracking'), JSON.stringify({ dateKey, count: ledger?.dateKey === dateKey ? ledger.count : 0, lastSentAtMs: d.clock.now() }));
  }

  async function pacing(base: ReminderInput) {
    if (!behindPace({ ...base, sentOn: read(key('pacing')) }).due) return;
    const sent = await d.send({
      ruleId: 'goal-pacing-behind', template: NotificationTemplates.GOAL_PACING_BEHIND(), enabled: true, throttleKey: `goal-pacing-behind:${base.dateKey}`,
      surfacePolicy: 'widget-first', widget: { priority: 'coach', text: momentText('pacing-behind', {}, d.variant('pacing-behind')), ttlMs: 20_000 },
    });
    if (sent) write(key('pacing'), base.dateKey);
  }

  async function notTracking(base: ReminderInput) {
    if (!notTrackingNudge(base).due) return;
    const { dateKey } = base;
    const sent = await d.send({
      ruleId: 'not-tracking-nudge', template: { title: 'Not tracking', message: momentText('not-tracking-nudge'), type: 'info', sound: false, actions: [{ id: 'nudge-start', label: 'Start' }] },
      enabled: true, throttleKey: `not-tracking-nudge:${dateKey}`, throttleIntervalMs: 60_000, surfacePolicy: 'widget-only',
      widget: {
        priority: 'coach', text: momentText('not-tracking-nudge', {}, d.variant('not-tracking-nudge')),
        actions: [{ id: 'nudge-pick', label: 'Pick project' }, { id: 'nudge-start', label: 'Start', tone: 'primary' }], ttlMs: 30_000, moment: 'not-tracking',
      },
    });
    if (!sent) return;
    write(key('not-tracking'), JSON.stringify(incrementLedger(base.ledger, dateKey, d.clock.now())));
    write(key('schedule'), dateKey);
  }

  /** One check of the three rules; each runs alone. */
  function tick(): void {
    const r = d.read();
    const profile = r.profile;
    if (!profileFlag(profile.notifications_enabled, true)) return;
    const nowMs = d.clock.now();
    const now = new Date(nowMs);
    const dateKey = localDateKey(now);
    const changed = Math.max(Number(read(key('tracking-change'))) || 0, d.bootAt);
    const base: ReminderInput = {
      now, dateKey, schedule: profile.work_schedule, tracking: r.tracking, active: r.active, onBreak: r.onBreak,
      totalSeconds: r.totalsDate === dateKey ? r.totalSeconds : 0, goalSeconds: Math.round(r.goalHours * 3600), sentOn: null,
      sinceBootMs: nowMs - d.bootAt, sinceTrackingChangeMs: nowMs - changed,
      present: r.frontmost || nowMs - r.pointerOverWidgetAt < PRESENCE_MS, ledger: readLedger(read(key('not-tracking'))),
    };
    if (profileFlag(profile.schedule_reminder_enabled, true)) void run('schedule', () => schedule(base, profile));
    if (profileFlag(profile.goal_pacing_alert_enabled, true)) void run('pacing', () => pacing(base));
    if (r.nudgeAllowed) void run('not-tracking', () => notTracking(base));
  }

  function start(): () => void {
    tick();
    const timer = d.clock.setInterval(tick, SUMMARY_CHECK_MS);
    return () => d.clock.clearInterval(timer);
  }

  return { tick, start };
}
