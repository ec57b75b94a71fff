import { beforeEach, describe, expect, it, vi } from 'vitest';
import { FakeClock, settle } from '../testing/fakeClock';
import { createCoachMoments, type CoachReading } from './coachMoments';
import type { RuleRequest } from '../kit/notices/ruleRequest';
import { createSmartReminderRunner } from './smartReminderRunner';

const weekday = { enabled: true, start: '09:00', end: '17:00' };
const schedule = Object.fromEntries(['monday', 'tuesday', 'wednesday', 'thursday', 'friday', 'saturday', 'sunday'].map((d) => [d, weekday]));

// Each test gets a fresh window: a new module instance holds a new counter.
let nextLineVariant: (kind: string) => number;
beforeEach(async () => {
  vi.resetModules();
  ({ nextLineVariant } = await import('./lineVariants'));
});

/** A tracker window from 08:00 whose senders all draw from the window's counter; `said` lists each line sent. */
function trackerWindow() {
  const clock = new FakeClock(new Date(2026, 2, 4, 8, 0).getTime());
  const said: string[] = [];
  const send = async (req: RuleRequest) => {
    said.push(`${req.ruleId}: ${req.widget?.text}`);
    return true;
  };
  const storage = new Map<string, string>();
  const reminders = () =>
    createSmartReminderRunner({
      clock, userId: 'u1', storage: { getItem: (k) => storage.get(k) ?? null, setItem: (k, v) => void storage.set(k, v) }, send, variant: nextLineVariant,
      bootAt: new Date(2026, 2, 4, 8, 0).getTime(), todayEntries: async () => [],
      read: () => ({
        tracking: false, active: true, onBreak: false, totalSeconds: 0, totalsDate: '2026-03-04', goalHours: 8, profile: { work_schedule: schedule },
        frontmost: true, pointerOverWidgetAt: 0, nudgeAllowed: true,
      }),
    }).start();
  const coach = () => createCoachMoments({ clock, send, variant: nextLineVariant });
  const reading: CoachReading = {
    userId: 'u1', allowed: true, tracking: true, active: true, onBreak: false, frontmost: false, entryId: 'e1', sessionSeconds: 600,
    project: 'Client website', focusBreak: false, breakCountdown: null,
  };
  /** A break started while the window is behind, told to this coach. */
  const breakStarted = async (c: ReturnType<typeof coach>) => {
    c.step(reading);
    c.step({ ...reading, onBreak: true });
    await settle();
  };
  const until = (hour: number, minute: number) => clock.advance(new Date(2026, 2, 4, hour, minute).getTime() - clock.now());
  return { said, reminders, coach, breakStarted, until };
}

describe("the tracker window's line variants", () => {
  it('one count per kind for the window: rebuilt reminders and a rebuilt coach go on to the next line', async () => {
    const w = trackerWindow();
    let stop = w.reminders();
    await w.until(9, 5);
    stop();
    // The profile changed: the reminders start again, and so does the orchestrator's coach.
    stop = w.reminders();
    await w.breakStarted(w.coach());
    await w.until(9, 35);
    await w.breakStarted(w.coach());
    await w.until(10, 5);
    stop();
    expect(w.said).toEqual([
      'not-tracking-nudge: Ready when you are.',
      'coach-break-started: Break started. Breathe.',
      'not-tracking-nudge: Light the candle when you start.',
      'coach-break-started: On a break — you earned it.',
      'not-tracking-nudge: Ready when you are.',
    ]);
  });

  it('every sender of the window shares the counts: each kind continues where the last sender left it', async () => {
    const w = trackerWindow();
    await w.breakStarted(w.coach());
    const stop = w.reminders();
    await w.until(9, 5);
    stop();
    expect(w.said).toEqual(['coach-break-started: Break started. Breathe.', 'not-tracking-nudge: Ready when you are.']);
    expect([nextLineVariant('break-started'), nextLineVariant('not-tracking-nudge'), nextLineVariant('idle')]).toEqual([1, 1, 0]);
  });
});
