import { describe, expect, it } from 'vitest';
import { FakeBus } from '../testing/fakeBus';
import { FakeClock } from '../testing/fakeClock';
import { createWidgetBridge } from '../widget/protocol/widgetBridge';
import { NotificationTemplates } from '../kit/notices/notificationTemplates';
import { createRuleSender } from './sendRule';
import type { RuleRequest } from '../kit/notices/ruleRequest';

function sender(showInApp?: () => void) {
  const clock = new FakeClock();
  const shown: string[] = [];
  const logged: string[] = [];
  const s = createRuleSender({
    clock, bridge: createWidgetBridge({ clock, transport: new FakeBus().endpoint('main'), isMuted: () => false }),
    showFromTemplate: async (t) => {
      shown.push(t.title);
      return { success: true, notificationId: 'n1', error: null };
    },
    logDecision: (detail) => logged.push(detail),
    showInApp,
  });
  const ctx = { isAuxWindow: false, profile: {}, insideShell: true, isAppFrontmost: () => true, isTracking: false, totalsDate: '2026-03-02' };
  const send = () => s.sendRuleNotification({ ruleId: 'daily-summary', template: NotificationTemplates.DAILY_SUMMARY('6h 0m', 80, 75), enabled: true, throttleKey: 'daily-summary:2026-03-02', throttleIntervalMs: 1_000, surfacePolicy: 'prefer-in-app-when-frontmost' }, ctx);
  return { send, shown, logged };
}

describe('an in-app decision with the tracker window in front', () => {
  it.each([
    ['the window shows it', true],
    ['the window has no in-app surface of its own', false],
  ])('counts as delivered in the window when %s, and nothing reaches the desktop', async (_name, surface) => {
    const handed: string[] = [];
    const s = sender(surface ? () => void handed.push('daily-summary') : undefined);
    expect(await s.send()).toBe(true);
    expect(s.shown).toEqual([]);
    expect(s.logged).toEqual(['rule:daily-summary:in-app-visible']);
    expect(handed).toEqual(surface ? ['daily-summary'] : []);
  });
});

describe('quiet hours 22:00–07:00 at 23:30', () => {
  // Every rule the tracker window sends, with the surface and urgency it sends with.
  const coach = { priority: 'coach' as const, text: 'a line', ttlMs: 8_000 };
  const RULES: [string, RuleRequest['surfacePolicy'], RuleRequest['urgency'], boolean][] = [
    ['idle-threshold', 'widget-first', 'interruptive', true], ['idle-extended-15', 'desktop-first', 'interruptive', true], ['idle-extended-30', 'widget-first', 'interruptive', true],
    ['break-interval', 'prefer-in-app-when-frontmost', 'ambient', false], ['goal-halfway', 'prefer-in-app-when-frontmost', 'ambient', true],
    ['goal-achieved', 'widget-first', 'ambient', true], ['goal-exceeded', 'desktop-first', 'ambient', true],
    ['focus-session-start', 'prefer-in-app-when-frontmost', 'ambient', false], ['focus-session-complete', 'prefer-in-app-when-frontmost', 'ambient', false],
    ['break-ending', 'widget-first', 'interruptive', true], ['daily-summary', 'prefer-in-app-when-frontmost', 'ambient', false],
    ['weekly-report', 'prefer-in-app-when-frontmost', 'ambient', false], ['project-checkin', 'widget-first', 'ambient', true],
    ['schedule-not-tracking', 'widget-first', 'ambient', true], ['goal-pacing-behind', 'widget-first', 'ambient', true],
    ['not-tracking-nudge', 'widget-only', 'ambient', true], ['coach-session-hour', 'widget-only', 'ambient', true],
    ['coach-break-left', 'widget-only', 'ambient', true], ['coach-break-started', 'widget-only', 'ambient', true],
  ];
  it.each(RULES)('%s (%s, %s) is skipped, on no surface', async (ruleId, surfacePolicy, urgency, withLine) => {
    const clock = new FakeClock(new Date(2026, 2, 4, 23, 30).getTime());
    const bus = new FakeBus();
    const bridge = createWidgetBridge({ clock, transport: bus.endpoint('main'), isMuted: () => false });
    bridge.noteWidgetStarted(clock.now());
    bridge.noteWidgetHeartbeat(clock.now());
    const shown: string[] = [];
    const logged: string[] = [];
    const inApp: string[] = [];
    const s = createRuleSender({
      clock, bridge, logDecision: (detail) => logged.push(detail),
      showFromTemplate: async (t) => {
        shown.push(t.title);
        return { success: true, notificationId: 'n1', error: null };
      },
      showInApp: (_t, id) => void inApp.push(id),
    });
    const profile = { dnd_enabled: 1, dnd_start: '22:00', dnd_end: '07:00' };
    for (const frontmost of [true, false]) {
      const sent = await s.sendRuleNotification(
        { ruleId, template: NotificationTemplates.DAILY_SUMMARY('1h 0m', 50, null), enabled: true, throttleKey: ruleId, surfacePolicy, urgency, widget: withLine ? coach : undefined },
        { isAuxWindow: false, profile, insideShell: true, isAppFrontmost: () => frontmost, isTracking: true, totalsDate: '2026-03-04' },
      );
      expect(sent).toBe(false);
    }
    expect([shown, inApp, bus.of('widget:message'), logged]).toEqual([[], [], [], [`rule:${ruleId}:quiet-hours`, `rule:${ruleId}:quiet-hours`]]);
    // The quiet hours stamp no throttle: at 07:00 the rule goes out.
    expect(s.throttleStamp(ruleId)).toBe(0);
  });
});
