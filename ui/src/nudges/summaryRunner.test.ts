import { describe, expect, it } from 'vitest';
import { FakeBus } from '../testing/fakeBus';
import { FakeClock } from '../testing/fakeClock';
import { createWidgetBridge } from '../widget/protocol/widgetBridge';
import { localDateKey } from './dayRules';
import { createRuleSender } from './sendRule';
import { createSummaryRunner } from './summaryRunner';

// The suite runs in Berlin: Sunday 2026-03-29 loses the hour from 02:00 to 03:00.
const day = (enabled: boolean, start: string | null = null, end: string | null = null) => ({ enabled, start, end });
const schedule = {
  monday: day(true, '09:00', '17:00'), tuesday: day(true, '09:00', '17:00'), wednesday: day(true, '09:00', '17:00'),
  thursday: day(true, '09:00', '17:00'), friday: day(true, '09:00', '17:00'),
  saturday: day(true, '20:00', '23:30'), sunday: day(true, '00:00', '00:30'),
};
const profile = { daily_summary_enabled: 1, weekly_report_enabled: 1, weekly_goal_hours: 20, dnd_enabled: 1, dnd_start: '22:00', dnd_end: '07:00', work_schedule: schedule };
const TRACKED: Record<string, number> = { '2026-03-27': 3 * 3600, '2026-03-28': 2 * 3600, '2026-03-29': 3600 };
const clockText = (ms: number) => {
  const d = new Date(ms);
  return `${localDateKey(d)} ${String(d.getHours()).padStart(2, '0')}:${String(d.getMinutes()).padStart(2, '0')}`;
};

/** The tracker window, not in front and not tracking, with the day's totals following its clock. */
function trackerWindow(startMs: number) {
  const clock = new FakeClock(startMs);
  const desktop: { at: string; utc: string; title: string; message: string }[] = [];
  const decisions: { at: string; detail: string }[] = [];
  const sender = createRuleSender({
    clock, bridge: createWidgetBridge({ clock, transport: new FakeBus().endpoint('main'), isMuted: () => false }),
    showFromTemplate: async (t) => {
      desktop.push({ at: clockText(clock.now()), utc: new Date(clock.now()).toISOString().slice(11, 16), title: t.title, message: t.message });
      return { success: true, notificationId: `n${desktop.length}`, error: null };
    },
    logDecision: (detail) => decisions.push({ at: clockText(clock.now()), detail }),
  });
  const storage = new Map<string, string>();
  const today = () => localDateKey(new Date(clock.now()));
  const runner = createSummaryRunner({
    clock, storage: { getItem: (k) => storage.get(k) ?? null, setItem: (k, v) => void storage.set(k, v) },
    send: (req) => sender.sendRuleNotification(req, { isAuxWindow: false, profile, insideShell: true, isAppFrontmost: () => false, isTracking: false, totalsDate: today() }),
    read: () => ({ tracking: false, totalSeconds: TRACKED[today()] ?? 0, productiveSeconds: (TRACKED[today()] ?? 0) / 2, totalsDate: today(), goalHours: 8, profile }),
    weekEntries: async (from, to) => Object.entries(TRACKED).filter(([d]) => d >= from && d <= to).map(([d, s]) => ({ productive_time: s, date_local: d, start_time: `${d}T10:00:00Z` })),
  });
  return { clock, runner, desktop, decisions, storage };
}

describe('the daily summary and the weekly report across midnight and the daylight-saving Sunday', () => {
  it('Friday at its end; Saturday lost to quiet hours; Sunday and the week at 07:00 summer time; nothing more till Monday', async () => {
    const w = trackerWindow(new Date(2026, 2, 27, 16, 58).getTime());
    const stop = w.runner.start();
    await w.clock.advance(new Date(2026, 2, 30, 8, 0).getTime() - w.clock.now());
    stop();
    expect(w.desktop).toEqual([
      { at: '2026-03-27 17:00', utc: '16:00', title: 'Your day', message: '3h 0m tracked · 50% productive · 38% of your goal.' },
      { at: '2026-03-29 07:00', utc: '05:00', title: 'Your day', message: '1h 0m tracked · 50% productive · 13% of your goal.' },
      { at: '2026-03-29 07:00', utc: '05:00', title: 'Your week', message: '6h 0m across 3 days · 30% of your weekly goal.' },
    ]);
    const quiet = w.decisions.filter((d) => d.detail.endsWith(':quiet-hours'));
    expect(new Set(quiet.map((d) => d.detail))).toEqual(new Set(['rule:daily-summary:quiet-hours', 'rule:weekly-report:quiet-hours']));
    // Saturday's summary from 23:30 until midnight took its day's totals away; Sunday's from 00:30 to the end of the quiet hours.
    const saturday = quiet.filter((d) => d.at.startsWith('2026-03-28'));
    expect([saturday[0].at, saturday.at(-1)?.at, saturday.length]).toEqual(['2026-03-28 23:30', '2026-03-28 23:59', 30]);
    const sunday = quiet.filter((d) => d.at.startsWith('2026-03-29') && d.detail === 'rule:daily-summary:quiet-hours');
    // 00:30 to 06:59 on a day without 02:00–02:59: 390 minutes less the lost hour.
    expect([sunday[0].at, sunday.at(-1)?.at, sunday.length]).toEqual(['2026-03-29 00:30', '2026-03-29 06:59', 330]);
    expect([w.storage.get('candle:notifications:last-daily-summary'), w.storage.get('candle:notifications:last-weekly-report')]).toEqual(['2026-03-29', '2026-03-23']);
  });

  it('on the autumn Sunday the quiet hours run an hour longer and end at 07:00 winter time', async () => {
    const w = trackerWindow(new Date(2026, 9, 25, 0, 0).getTime());
    TRACKED['2026-10-25'] = 1_800;
    try {
      const stop = w.runner.start();
      await w.clock.advance(26 * 3_600_000);
      stop();
    } finally {
      delete TRACKED['2026-10-25'];
    }
    expect(w.desktop.map((d) => [d.at, d.utc, d.title])).toEqual([['2026-10-25 07:00', '06:00', 'Your day'], ['2026-10-25 07:00', '06:00', 'Your week']]);
    // 00:30 to 06:59 on a day whose 02:00–02:59 comes twice.
    expect(w.decisions.filter((d) => d.detail === 'rule:daily-summary:quiet-hours')).toHaveLength(390 + 60);
  });
});
