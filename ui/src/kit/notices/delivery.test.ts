import { describe, expect, it } from 'vitest';
import { applySoundPreference, decideNotificationDelivery, isWithinQuietHours, parseClockMinutes, type DeliveryInput } from './delivery';
import { NotificationTemplates, formatDurationWords } from './notificationTemplates';

const at = (h: number, m: number) => new Date(2026, 2, 4, h, m, 0);
const base: DeliveryInput = {
  isAuxWindow: false, notificationsEnabled: true, ruleEnabled: true, isDesktopShellHost: true,
  quietHours: { enabled: false, start: '22:00', end: '07:00' }, now: at(10, 0), isAppFrontmost: false,
};

describe('decideNotificationDelivery', () => {
  const tenOclock = at(10, 0).getTime();
  it.each<[string, Partial<DeliveryInput>, object]>([
    ['the widget or the dashboard', { isAuxWindow: true }, { action: 'skip', outcome: 'aux-window', stampThrottle: false }],
    ['notifications off', { notificationsEnabled: false }, { action: 'skip', outcome: 'notifications-disabled', stampThrottle: false }],
    ['the rule off', { ruleEnabled: false }, { action: 'skip', outcome: 'flag-disabled', stampThrottle: false }],
    ['outside the shell', { isDesktopShellHost: false }, { action: 'skip', outcome: 'not-desktop-shell', stampThrottle: false }],
    ['quiet hours 22:00–07:00 at 23:30, even for the widget', { quietHours: { enabled: true, start: '22:00', end: '07:00' }, now: at(23, 30), surfacePolicy: 'widget-only' }, { action: 'skip', outcome: 'quiet-hours', stampThrottle: false }],
    ['a stamp 5 minutes old with a 10 minute interval', { throttleKey: 'k', throttleLastAt: tenOclock - 300_000, throttleIntervalMs: 600_000 }, { action: 'skip', outcome: 'throttled', stampThrottle: false }],
    ['the same without a throttle key', { throttleLastAt: tenOclock - 300_000, throttleIntervalMs: 600_000 }, { action: 'desktop', stampThrottle: true }],
    ['an interruptive rule 60 s after the last one', { urgency: 'interruptive', interruptiveCooldownAt: tenOclock - 60_000, interruptiveCooldownMs: 90_000 }, { action: 'skip', outcome: 'cooldown', stampThrottle: true }],
    ['an ambient rule inside the cooldown', { urgency: 'ambient', interruptiveCooldownAt: tenOclock - 60_000, interruptiveCooldownMs: 90_000 }, { action: 'desktop', stampThrottle: true }],
    ['widget-only', { surfacePolicy: 'widget-only' }, { action: 'widget', stampThrottle: true, fallbackToDesktop: false }],
    ['widget-first', { surfacePolicy: 'widget-first' }, { action: 'widget', stampThrottle: true, fallbackToDesktop: true }],
    ['in-app while frontmost', { surfacePolicy: 'prefer-in-app-when-frontmost', isAppFrontmost: true }, { action: 'in-app', outcome: 'in-app-visible', stampThrottle: true }],
    ['in-app while in the background', { surfacePolicy: 'prefer-in-app-when-frontmost', isAppFrontmost: false }, { action: 'desktop', stampThrottle: true }],
  ])('%s', (_name, over, expected) => {
    expect(decideNotificationDelivery({ ...base, ...over })).toEqual(expected);
  });
});

describe('clock minutes and quiet hours', () => {
  it.each([['24:00', null], ['7', null], ['07:60', null], ['', null], ['07:00', 420], ['23:59', 1439], [':30', null]])('parseClockMinutes(%j) = %j', (text, expected) => {
    expect(parseClockMinutes(text)).toBe(expected);
  });
  it.each([
    ['22:00', '07:00', at(23, 30), true], ['22:00', '07:00', at(6, 59), true], ['22:00', '07:00', at(7, 0), false], ['22:00', '07:00', at(21, 59), false],
    ['09:00', '09:00', at(9, 0), false], ['12:00', '13:00', at(12, 30), true], ['12:00', '13:00', at(13, 0), false],
  ])('%s–%s at %s: %s', (start, end, now, expected) => {
    expect(isWithinQuietHours({ enabled: true, start, end, now })).toBe(expected);
  });
  it('never applies when off', () => expect(isWithinQuietHours({ enabled: false, start: '00:00', end: '23:59', now: at(12, 0) })).toBe(false));
});

describe('templates', () => {
  it.each([[0, '0 seconds'], [1, '1 second'], [59.5, '60 seconds'], [119, '119 seconds'], [120, '2 minutes'], [179, '2 minutes'], [-3, '0 seconds']])('formatDurationWords(%d) = %s', (s, text) => {
    expect(formatDurationWords(s)).toBe(text);
  });
  it('writes the summaries with and without a goal', () => {
    expect(NotificationTemplates.DAILY_SUMMARY('6h 5m', 80, null).message).toBe('6h 5m tracked · 80% productive.');
    expect(NotificationTemplates.DAILY_SUMMARY('6h 5m', 80, 76).message).toBe('6h 5m tracked · 80% productive · 76% of your goal.');
    expect(NotificationTemplates.WEEKLY_REPORT('20h 0m', 1, null).message).toBe('20h 0m across 1 day this week.');
    expect(NotificationTemplates.EXTENDED_IDLE(1_850).message).toBe('No activity for 30 minutes.');
  });
  it('turns the sound off in a copy and leaves the catalogue alone', () => {
    const t = NotificationTemplates.DAILY_GOAL_ACHIEVED();
    const quiet = applySoundPreference(t, false);
    expect([quiet.sound, t.sound, applySoundPreference(t, true)]).toEqual([false, true, t]);
  });
});
