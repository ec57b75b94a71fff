import { describe, expect, it } from 'vitest';
import { FakeBus } from '../testing/fakeBus';
import { FakeClock } from '../testing/fakeClock';
import { createWidgetBridge } from '../widget/protocol/widgetBridge';
import { NotificationTemplates } from './notificationTemplates';
import { createRuleSender } from './sendRule';

function sender(showInApp?: () => boolean) {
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
    ['nothing can show it in the window', undefined, ['Your day'], 'rule:daily-summary:delivered'],
    ['the window declines to show it', () => false, ['Your day'], 'rule:daily-summary:delivered'],
    ['the window shows it', () => true, [], 'rule:daily-summary:in-app-visible'],
  ])('when %s', async (_name, showInApp, desktop, outcome) => {
    const s = sender(showInApp);
    expect(await s.send()).toBe(true);
    expect(s.shown).toEqual(desktop);
    expect(s.logged).toEqual([outcome]);
  });
});
