import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { FakeBus } from '../../testing/fakeBus';
import { FakeClock } from '../../testing/fakeClock';
import { pushNotice, withdrawNotice, type Notice } from './notices';
import { createWidgetBridge } from '../../widget/protocol/widgetBridge';
import { InAppNotice } from './InAppNotice';
import { IN_APP_NOTICE_TTL_MS, noticesToShow, setNoticeAnswerer, showRuleInApp, withdrawSessionNotices } from './inAppNotices';
import type { NotificationActionPayload } from './notificationManager';
import { NotificationTemplates } from './notificationTemplates';
import { createRuleSender } from '../../nudges/sendRule';

const T0 = new Date(2026, 2, 4, 18, 30).getTime();
const posted: string[] = [];
const push = (n: Omit<Notice, 'ttlMs' | 'moment'> & Partial<Notice>, at = T0) => {
  posted.push(n.id);
  pushNotice({ ttlMs: 10_000, moment: 'x', ...n }, at);
};

/** The tracker window's send path, frontmost, with the popup's display as its in-app surface. */
function trackerWindow() {
  const clock = new FakeClock(T0);
  const desktop: string[] = [];
  const logged: string[] = [];
  const sender = createRuleSender({
    clock, bridge: createWidgetBridge({ clock, transport: new FakeBus().endpoint('main'), isMuted: () => false }),
    showFromTemplate: async (t) => {
      desktop.push(t.title);
      return { success: true, notificationId: 'n1', error: null };
    },
    logDecision: (detail) => logged.push(detail),
    showInApp: (t, ruleId) => {
      showRuleInApp(t, ruleId, clock.now());
      posted.push(`rule-${ruleId}-${clock.now()}`);
    },
  });
  const ctx = { isAuxWindow: false, profile: {}, insideShell: true, isAppFrontmost: () => true, isTracking: false, totalsDate: '2026-03-04' };
  const send = (template = NotificationTemplates.DAILY_SUMMARY('6h 0m', 80, 75), ruleId = 'daily-summary') =>
    sender.sendRuleNotification({ ruleId, template, enabled: true, throttleKey: `${ruleId}:2026-03-04`, throttleIntervalMs: 1_000, surfacePolicy: 'prefer-in-app-when-frontmost' }, ctx);
  return { send, desktop, logged };
}

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'Date'] });
  vi.setSystemTime(T0);
});
afterEach(() => {
  cleanup();
  for (const id of posted.splice(0)) withdrawNotice(id);
  setNoticeAnswerer(null);
  vi.useRealTimers();
});

describe('an in-app delivery in the tracker popup', () => {
  it('is shown by the popup and counted as delivered, with nothing on the desktop', async () => {
    render(<InAppNotice />);
    const w = trackerWindow();
    expect(await act(() => w.send())).toBe(true);
    expect(screen.getByRole('status', { name: 'Notice' }).textContent).toContain('Your day6h 0m tracked · 80% productive · 75% of your goal.');
    expect([w.desktop, w.logged]).toEqual([[], ['rule:daily-summary:in-app-visible']]);
  });

  // The tracking screen away (the popup's display not mounted): the window in front keeps it.
  it('waits in the window for its lifetime while no popup shows notices, with nothing on the desktop', async () => {
    const w = trackerWindow();
    expect(await w.send()).toBe(true);
    expect([w.desktop, w.logged]).toEqual([[], ['rule:daily-summary:in-app-visible']]);
    vi.setSystemTime(T0 + IN_APP_NOTICE_TTL_MS - 1_000);
    const { unmount } = render(<InAppNotice />);
    expect(screen.getByRole('status', { name: 'Notice' }).textContent).toContain('Your day');
    unmount();
    vi.setSystemTime(T0 + IN_APP_NOTICE_TTL_MS);
    render(<InAppNotice />);
    expect(screen.queryByRole('status')).toBeNull();
  });

  it('answers a button as the desktop notification would and takes the notice away', async () => {
    const answers: NotificationActionPayload[] = [];
    setNoticeAnswerer((p) => answers.push(p));
    render(<InAppNotice />);
    await act(() => trackerWindow().send(NotificationTemplates.BREAK_REMINDER(50), 'break-interval'));
    fireEvent.click(screen.getByRole('button', { name: 'Start break' }));
    expect(answers).toEqual([{ notificationId: `rule-break-interval-${T0}`, actionId: 'idle-start-break' }]);
    expect(screen.queryByRole('status')).toBeNull();
  });

  it('ends with its lifetime, or when dismissed', async () => {
    render(<InAppNotice />);
    await act(() => trackerWindow().send());
    act(() => {
      vi.advanceTimersByTime(IN_APP_NOTICE_TTL_MS - 1);
    });
    expect(screen.getByRole('status')).toBeTruthy();
    act(() => {
      vi.advanceTimersByTime(2);
    });
    expect(screen.queryByRole('status')).toBeNull();
    act(() => push({ id: 'kept', priority: 'idle-return', text: 'Kept. Back to it.', actions: [] }, Date.now()));
    fireEvent.click(screen.getByRole('button', { name: 'Dismiss notice' }));
    expect(screen.queryByRole('status')).toBeNull();
  });
});

describe('the notices the popup shows', () => {
  const n = (id: string, over: Partial<Notice> = {}): Notice => ({ id, priority: 'autostart', text: id, actions: [], ttlMs: 8_000, moment: 'x', postedAtMs: T0, ...over });
  it.each<[string, Notice[], number, string[]]>([
    ['newest first', [n('b', { postedAtMs: T0 + 5 }), n('a')], T0 + 10, ['b', 'a']],
    ['not past their lifetime', [n('a')], T0 + 8_000, []],
    ['not the idle-return offer, which has a row of its own', [n('offer', { priority: 'idle-return', actions: [{ id: 'idle-keep', label: 'Keep' }] }), n('kept', { priority: 'idle-return' })], T0, ['kept']],
  ])('%s', (_name, all, now, ids) => expect(noticesToShow(all, now).map((x) => x.id)).toEqual(ids));
});

describe('a stop of tracking', () => {
  it('takes away "Focus session started" and leaves the other notices', async () => {
    render(<InAppNotice />);
    const w = trackerWindow();
    await act(() => w.send());
    vi.setSystemTime(T0 + 1_000);
    await act(() => w.send(NotificationTemplates.FOCUS_SESSION_START(25), 'focus-session-start'));
    expect(screen.getByRole('status', { name: 'Notice' }).textContent).toContain('Focus session started');
    act(() => withdrawSessionNotices(T0 + 2_000));
    const shown = screen.getByRole('status', { name: 'Notice' }).textContent;
    expect(shown).not.toContain('Focus session started');
    expect(shown).toContain('Your day');
  });
});
