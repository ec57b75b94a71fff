import { describe, expect, it } from 'vitest';
import { FakeBus } from '../testing/fakeBus';
import { FakeClock, settle } from '../testing/fakeClock';
import { createVariantCounter } from '../kit/candle/momentText';
import { createWidgetBridge } from '../widget/protocol/widgetBridge';
import { createWidgetSlot } from '../widget/protocol/widgetSlot';
import { createCoachMoments, type CoachReading } from './coachMoments';
import { createBreakOverLine } from '../tracker/focus/focusLifecycle';
import { createRuleSender } from './sendRule';
import type { RuleRequest } from '../kit/notices/ruleRequest';

const MIN = 60_000;

/** The coach over the real send path and widget slot, on the fake clock; `sent` lists each line the widget showed. */
function coachWindow() {
  const clock = new FakeClock(new Date(2026, 2, 4, 9, 0).getTime());
  const bus = new FakeBus();
  const bridge = createWidgetBridge({ clock, transport: bus.endpoint('main'), isMuted: () => false });
  const slot = createWidgetSlot({ clock, transport: bus.endpoint('mini'), isBusy: () => false, onChange: () => {} });
  const beat = () => {
    bridge.noteWidgetStarted(clock.now());
    bridge.noteWidgetHeartbeat(clock.now());
  };
  beat();
  const sender = createRuleSender({
    clock, bridge, showFromTemplate: async () => ({ success: true, notificationId: 'n', error: null }), logDecision: () => {},
  });
  const ctx = { isAuxWindow: false, profile: {}, insideShell: true, isAppFrontmost: () => false, isTracking: true, totalsDate: '2026-03-04' };
  const sent: { at: number; rule: string; text: string }[] = [];
  const send = async (req: RuleRequest) => {
    const ok = await sender.sendRuleNotification(req, ctx);
    if (ok) sent.push({ at: (clock.now() - t0) / MIN, rule: req.ruleId, text: slot.current()?.message.text ?? '' });
    return ok;
  };
  const t0 = clock.now();
  const coach = createCoachMoments({ clock, send, variant: createVariantCounter() });
  const base: CoachReading = {
    userId: 'u1', allowed: true, tracking: true, active: true, onBreak: false, frontmost: false, entryId: 'e1', sessionSeconds: 0,
    project: 'Client website', focusBreak: false, breakCountdown: null,
  };
  /** Moves the clock to `minute` (from the start) and steps the coach with the reading. */
  const at = async (minute: number, over: Partial<CoachReading> = {}) => {
    await clock.advance(t0 + minute * MIN - clock.now());
    beat();
    coach.step({ ...base, ...over });
    await settle();
  };
  return { at, sent, clock, coach };
}

describe('coach lines', () => {
  it('an hour of focus on the running entry, not on a break or idle; a new entry is only remembered', async () => {
    const w = coachWindow();
    await w.at(0, { sessionSeconds: 3_599 });
    await w.at(1, { sessionSeconds: 3_600, onBreak: true, frontmost: true });
    await w.at(2, { sessionSeconds: 3_660, active: false });
    await w.at(3, { sessionSeconds: 3_720 });
    await w.at(10, { sessionSeconds: 7_300, entryId: 'e2' });
    await w.at(70, { sessionSeconds: 10_800, entryId: 'e2' });
    expect(w.sent).toEqual([
      { at: 3, rule: 'coach-session-hour', text: '1h deep. Focused.' },
      { at: 70, rule: 'coach-session-hour', text: '3 solid hours on Client website.' },
    ]);
  });

  it('a break of 5 minutes says its last 2; a break of 3 minutes never does; each break is a block of its own', async () => {
    const w = coachWindow();
    const brk = (m: number, left: number) => w.at(m, { focusBreak: true, onBreak: true, frontmost: true, breakCountdown: left });
    await brk(0, 300);
    await brk(3, 120);
    await brk(3.5, 90);
    await w.at(6, { frontmost: true });
    await brk(20, 180);
    await brk(21, 110);
    await w.at(24, { frontmost: true });
    await brk(40, 240);
    await brk(42, 50);
    await brk(42.5, 40);
    expect(w.sent.map((s) => [s.at, s.text])).toEqual([[3, '2 min of break left.'], [42, '1 min to recharge.']]);
  });

  it('a break started says so only while the tracker window is behind', async () => {
    const w = coachWindow();
    await w.at(0);
    await w.at(1, { onBreak: true, frontmost: true });
    await w.at(10);
    await w.at(20, { onBreak: true });
    expect(w.sent.map((s) => [s.at, s.rule, s.text])).toEqual([[20, 'coach-break-started', 'Break started. Breathe.']]);
  });

  it('seven lines in one hour: the seventh waits until the first is an hour old', async () => {
    const w = coachWindow();
    await w.at(0);
    for (let m = 0; m < 35; m += 5) {
      await w.at(m + 1, { onBreak: true });
      await w.at(m + 2);
    }
    // The seventh break started at 31 and is still on: tried on each reading, sent at 61.
    for (const m of [40, 55, 60.5, 61]) await w.at(m, { onBreak: true });
    expect(w.sent.map((s) => s.at)).toEqual([1, 6, 11, 16, 21, 26, 61]);
  });

  it('5 minutes apart, except break-left; a refused line is tried again at the next reading', async () => {
    const w = coachWindow();
    await w.at(0, { sessionSeconds: 3_500 });
    await w.at(1, { sessionSeconds: 3_560, onBreak: true, focusBreak: true, breakCountdown: 300 });
    await w.at(4, { sessionSeconds: 3_560, onBreak: true, focusBreak: true, breakCountdown: 100 });
    await w.at(5, { sessionSeconds: 3_600 });
    await w.at(9, { sessionSeconds: 3_840 });
    expect(w.sent.map((s) => [s.at, s.rule])).toEqual([[1, 'coach-break-started'], [4, 'coach-break-left'], [9, 'coach-session-hour']]);
  });

  it('with coach lines off the triggers still advance, without a line; a new user starts over', async () => {
    const w = coachWindow();
    await w.at(0, { sessionSeconds: 3_500, allowed: false });
    await w.at(1, { sessionSeconds: 3_600, allowed: false });
    await w.at(2, { sessionSeconds: 3_660 });
    await w.at(10, { userId: 'u2', sessionSeconds: 7_300 });
    await w.at(20, { userId: 'u2', sessionSeconds: 7_400 });
    await w.at(70, { userId: 'u2', sessionSeconds: 10_800 });
    expect(w.sent.map((s) => [s.at, s.text])).toEqual([[70, '3h deep. Focused.']]);
  });
});

describe('the "+10 min" line of a finished break', () => {
  it('is withdrawn from the widget when the focus session leaves the break', async () => {
    const clock = new FakeClock();
    const bus = new FakeBus();
    const bridge = createWidgetBridge({ clock, transport: bus.endpoint('main'), isMuted: () => false });
    const slot = createWidgetSlot({ clock, transport: bus.endpoint('mini'), isBusy: () => false, onChange: () => {} });
    bridge.noteWidgetStarted(clock.now());
    bridge.noteWidgetHeartbeat(clock.now());
    await settle();
    const line = createBreakOverLine((id) => bridge.cancelWidgetMessage(id));
    const r = await bridge.sendWidgetMessage({ id: 'break-over-1', priority: 'coach', text: "Break's over. Ready?", actions: [{ id: 'break-extend', label: '+10 min' }], ttlMs: 12_000, moment: 'break-over' });
    line.remember(r.id);
    line.onBreakChange(true);
    await settle();
    expect(slot.current()?.message.id).toBe('break-over-1');
    line.onBreakChange(false);
    await settle();
    expect([slot.current(), bus.of('widget:message-cancel').map((c) => c.payload), line.current()]).toEqual([null, [{ id: 'break-over-1' }], null]);
  });
});
