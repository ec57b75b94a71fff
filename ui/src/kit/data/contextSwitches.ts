// Context-switch summary over a range of application segments: a switch is a
// segment whose application or window title differs from the one before it.
import type { AppEntry, ContextSwitchSummary } from './records';
import { parseDateKey, toDateKey } from '../services/dateRange';

const DAY_MS = 86_400_000;

function hourLabel(hour: number, locale?: string): string {
  const at = new Date(2000, 0, 1, hour % 24);
  return new Intl.DateTimeFormat(locale, { hour: 'numeric' }).format(at);
}

export function summarizeContextSwitches(
  entries: readonly AppEntry[],
  startDate: string,
  endDate: string,
  locale?: string,
): ContextSwitchSummary {
  const sorted = [...entries].sort((a, b) => (a.start_time < b.start_time ? -1 : a.start_time > b.start_time ? 1 : 0));
  const hours = new Array<number>(24).fill(0);
  const perDay = new Map<string, number>();
  let total = 0;
  for (let i = 1; i < sorted.length; i++) {
    const prev = sorted[i - 1];
    const cur = sorted[i];
    if (cur.app_name === prev.app_name && (cur.window_title ?? '') === (prev.window_title ?? '')) continue;
    total++;
    const at = new Date(cur.start_time);
    hours[at.getHours()]++;
    const key = toDateKey(at);
    perDay.set(key, (perDay.get(key) ?? 0) + 1);
  }
  const span = Math.round((parseDateKey(endDate).getTime() - parseDateKey(startDate).getTime()) / DAY_MS) + 1;
  const days = Math.max(1, span);

  let peakHour = 0;
  for (let h = 1; h < 24; h++) if (hours[h] > hours[peakHour]) peakHour = h;

  let peakDay = endDate;
  let peakCount = 0;
  for (const [key, count] of [...perDay].sort(([a], [b]) => (a < b ? -1 : 1))) {
    if (count > peakCount) {
      peakDay = key;
      peakCount = count;
    }
  }
  return {
    totalSwitches: total,
    avgPerDay: Math.round(total / days),
    peakHour,
    peakHourLabel: `${hourLabel(peakHour, locale)} - ${hourLabel(peakHour + 1, locale)}`,
    peakDay,
    postMeetingSpike: { detected: false, avgSwitchesAfterMeeting: 0, baselineSwitchesPerHour: 0 },
  };
}
