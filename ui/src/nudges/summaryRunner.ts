// The daily summary and the weekly report: checked at start and every minute,
// each sent once (per day, per week) through the send path, the sent day or
// week kept in storage.
import type { TrackerClock } from '../tracker/trackerClock';
import { totalLabel } from '../kit/candle/momentText';
import { dailySummaryDue, LAST_DAILY_SUMMARY_KEY, LAST_WEEKLY_REPORT_KEY, localDateKey, SUMMARY_CHECK_MS, weekEnd, weekFigures, weekStart, type WeekEntry } from './dayRules';
import { NotificationTemplates } from '../kit/notices/notificationTemplates';
import { readStored, writeStored } from './safeStorage';
import type { RuleRequest } from '../kit/notices/ruleRequest';
import { profileFlag } from './profileFlag';

export interface SummaryReading {
  tracking: boolean;
  totalSeconds: number;
  productiveSeconds: number;
  /** The date of the totals; empty when not known. */
  totalsDate: string;
  goalHours: number;
  profile: Record<string, unknown>;
}

export interface SummaryRunnerDeps {
  clock: TrackerClock;
  storage: Pick<Storage, 'getItem' | 'setItem'>;
  send: (req: RuleRequest) => Promise<boolean>;
  read: () => SummaryReading;
  weekEntries: (startKey: string, endKey: string) => Promise<WeekEntry[]>;
  warn?: (text: string, err: unknown) => void;
}


export function createSummaryRunner(d: SummaryRunnerDeps) {
  let running = false;
  const stored = (key: string) => readStored(d.storage, key);
  const store = (key: string, value: string) => writeStored(d.storage, key, value);

  async function daily() {
    const r = d.read();
    const now = new Date(d.clock.now());
    const total = r.totalSeconds;
    const date = r.totalsDate || localDateKey(now);
    if (!dailySummaryDue({ tracking: r.tracking, enabled: profileFlag(r.profile.daily_summary_enabled, true), totalSeconds: total, date, lastSent: stored(LAST_DAILY_SUMMARY_KEY), now, schedule: r.profile.work_schedule })) return;
    const target = Math.round(r.goalHours * 3600);
    const sent = await d.send({
      ruleId: 'daily-summary', template: NotificationTemplates.DAILY_SUMMARY(totalLabel(total), Math.round((r.productiveSeconds / total) * 100), target > 0 ? Math.round((total / target) * 100) : null),
      enabled: true, throttleKey: `daily-summary:${date}`, throttleIntervalMs: 1_000, surfacePolicy: 'prefer-in-app-when-frontmost',
    });
    if (sent) store(LAST_DAILY_SUMMARY_KEY, date);
  }

  async function weekly() {
    const r = d.read();
    if (r.tracking || !profileFlag(r.profile.weekly_report_enabled, false)) return;
    const now = new Date(d.clock.now());
    const start = weekStart(now);
    const startKey = localDateKey(start);
    if (stored(LAST_WEEKLY_REPORT_KEY) === startKey || now.getTime() < weekEnd(r.profile.work_schedule, start).getTime()) return;
    const week = weekFigures(await d.weekEntries(startKey, localDateKey(now)));
    if (week.seconds <= 0) return;
    const goal = Number(r.profile.weekly_goal_hours) || 0;
    const sent = await d.send({
      ruleId: 'weekly-report', template: NotificationTemplates.WEEKLY_REPORT(totalLabel(week.seconds), week.days, goal > 0 ? Math.round((week.seconds / (goal * 3600)) * 100) : null),
      enabled: true, throttleKey: `weekly-report:${startKey}`, surfacePolicy: 'prefer-in-app-when-frontmost',
    });
    if (sent) store(LAST_WEEKLY_REPORT_KEY, startKey);
  }

  /** One check of both; a check still running makes this one a no-op. */
  async function tick(): Promise<void> {
    if (running) return;
    running = true;
    try {
      await daily();
      await weekly();
    } catch (err) {
      d.warn?.('[NOTIFICATION_RULE] summary check failed', err);
    } finally {
      running = false;
    }
  }

  /** Checks now and every minute; the returned function stops it. */
  function start(): () => void {
    void tick();
    const timer = d.clock.setInterval(() => void tick(), SUMMARY_CHECK_MS);
    return () => d.clock.clearInterval(timer);
  }

  return { tick, start };
}
