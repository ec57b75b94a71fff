import { describe, expect, it } from 'vitest';
import { FakeBus } from '../testing/fakeBus';
import { FakeClock } from '../testing/fakeClock';
import { createVariantCounter } from '../kit/candle/momentText';
import { createWidgetBridge } from '../widget/protocol/widgetBridge';
import { createWidgetSlot } from '../widget/protocol/widgetSlot';
import { localDateKey } from './dayRules';
import { createRuleSender } from './sendRule';
import { createSmartReminderRunner, reminderKey, type ReminderReading } from './smartReminderRunner';

const weekday = { enabled: true, start: '09:00', end: '17:00' };
const off = { enabled: false, start: null, end: null };
const schedule = { monday: weekday, tuesday: weekday, wednesday: weekday, thursday: weekday, friday: weekday, saturday: off, sunday: off };

/** A day of the tracker window from 08:00, when the app started, with the widget up; what the widget said, and when. */
function day(over: (at: Date) => Partial<ReminderReading> = () => ({})) {
  const clock = new FakeClock(new Date(2026, 2, 4, 8, 0).getTime());
  const bus = new FakeBus();
  const bridge = createWidgetBridge({ clock, transport: bus.endpoint('main'), isMuted: () => false });
  const slot = createWidgetSlot({ clock, transport: bus.endpoint('mini'), isBusy: () => false, onChange: () => {} });
  bridge.noteWidgetStarted(clock.now());
  clock.setInterval(() => bridge.noteWidgetHeartbeat(clock.now()), 5_000);
  bridge.noteWidgetHeartbeat(clock.now());
  const sender = createRuleSender({ clock, bridge, showFromTemplate: async () => ({ success: true, notificationId: 'n', error: null }), logDecision: () => {} });
  const said: string[] = [];
  const storage = new Map<string, string>();
  const runner = createSmartReminderRunner({
    clock, userId: 'u1', storage: { getItem: (k) => storage.get(k) ?? null, setItem: (k, v) => void storage.set(k, v) }, variant: createVariantCounter(), bootAt: clock.now(),
    todayEntries: async () => [],
    send: async (req) => {
      const ok = await sender.sendRuleNotification(req, { isAuxWindow: false, profile: {}, insideShell: true, isAppFrontmost: () => true, isTracking: false, totalsDate: localDateKey(new Date(clock.now())) });
      const d = new Date(clock.now());
      if (ok) said.push(`${String(d.getHours()).padStart(2, '0')}:${String(d.getMinutes()).padStart(2, '0')} ${req.ruleId}: ${slot.current()?.message.text}`);
      return ok;
    },
    read: () => ({
      tracking: false, active: true, onBreak: false, totalSeconds: 0, totalsDate: localDateKey(new Date(clock.now())), goalHours: 8,
      profile: { work_schedule: schedule }, frontmost: true, pointerOverWidgetAt: 0, nudgeAllowed: true, ...over(new Date(clock.now())),
    }),
  });
  return { clock, runner, said, storage };
}

describe('the smart reminders over a day on the tracker clock', () => {
  it.each<[string, (at: Date) => Partial<ReminderReading>, string[]]>([
    ['with the nudge off, the workday line from 09:20, once', () => ({ nudgeAllowed: false }), ["09:20 schedule-not-tracking: Your day started. Light it when you're ready."]],
    ['the nudge from 09:00 every 30 minutes, 6 times; it makes the workday line unneeded', () => ({}), [
      '09:00 not-tracking-nudge: Ready when you are.', '09:30 not-tracking-nudge: Light the candle when you start.', '10:00 not-tracking-nudge: Ready when you are.',
      '10:30 not-tracking-nudge: Light the candle when you start.', '11:00 not-tracking-nudge: Ready when you are.', '11:30 not-tracking-nudge: Light the candle when you start.',
    ]],
    ['the nudge on from 09:30: the workday line counts for its spacing, not for its cap', (at) => ({ nudgeAllowed: at.getHours() * 60 + at.getMinutes() >= 570 }), [
      "09:20 schedule-not-tracking: Your day started. Light it when you're ready.", '09:50 not-tracking-nudge: Ready when you are.',
      '10:20 not-tracking-nudge: Light the candle when you start.', '10:50 not-tracking-nudge: Ready when you are.', '11:20 not-tracking-nudge: Light the candle when you start.',
      '11:50 not-tracking-nudge: Ready when you are.', '12:20 not-tracking-nudge: Light the candle when you start.',
    ]],
  ])('09:00–17:00, not tracking since the app started at 08:00, present: %s', async (_name, over, said) => {
    const d = day(over);
    const stop = d.runner.start();
    await d.clock.advance(10 * 3_600_000);
    stop();
    expect(d.said).toEqual(said);
    expect(d.storage.get(reminderKey('u1', 'schedule'))).toBe('2026-03-04');
  });

  it('says nothing while the user is away, and waits for them', async () => {
    const d = day(() => ({ frontmost: false }));
    const stop = d.runner.start();
    await d.clock.advance(3 * 3_600_000);
    stop();
    expect(d.said).toEqual([]);
  });
});
