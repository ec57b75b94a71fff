import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, render } from '@testing-library/react';
import { installFakeBridge, type FakeBridge } from '../testing/fakeBridge';
import { UserContext, type UserContextValue } from '../kit/data/userContext';
import { TimeTrackingContext, type TimeTrackingValue } from '../tracker/trackingContext';
import { getNotificationManager } from '../kit/notices/notificationManager';
import { NotificationTemplates } from '../kit/notices/notificationTemplates';
import { showRuleInApp } from '../kit/notices/inAppNotices';
import { liveNotices } from '../kit/notices/notices';
import { getWidgetBridge } from '../widget/widgetProtocol';
import { notePointerOverWidget } from '../widget/host/hostServices';
import { setTrackingReady } from '../tracker/readiness';
import { useNotificationOrchestrator } from './useNotificationOrchestrator';
import { widgetActionStep } from './widgetActions';

const T0 = new Date(2026, 2, 4, 10, 0).getTime();
const USER = { id: 'u1', widget_coach_enabled: false, project_check_in_enabled: false, daily_summary_enabled: false };
const ALPHA = { id: 'p-alpha', name: 'Alpha', color: '#ef4444' };

function tracking(over: Partial<TimeTrackingValue> = {}): TimeTrackingValue {
  return {
    isTracking: true, activityStatus: 'active', currentEntry: { id: 'e1', entry_type: 'work', project_id: ALPHA.id, start_time: new Date(T0 - 3_600_000).toISOString() },
    activeProject: ALPHA, projects: [ALPHA], templateBreakActive: false, focusSessionInfo: null, activeTemplateId: null,
    liveSessionSeconds: 600, liveTotalSeconds: 600, liveProductiveSeconds: 600, totalsDate: '2026-03-04', dailyGoalHours: 0,
    idleThresholdSeconds: 120, idleAnchorTime: T0, dispatchFocusSessionAction: () => false, startBreak: async () => undefined,
    ...over,
  } as unknown as TimeTrackingValue;
}

function Orchestrator() {
  useNotificationOrchestrator({ active: true });
  return null;
}

function view(t: TimeTrackingValue, user: Record<string, unknown> | null = USER) {
  return (
    <UserContext.Provider value={{ currentUser: user } as unknown as UserContextValue}>
      <TimeTrackingContext.Provider value={t}>
        <Orchestrator />
      </TimeTrackingContext.Provider>
    </UserContext.Provider>
  );
}

// One shell for the file: the widget bridge of the window keeps its listeners on it.
let shell: FakeBridge;
const toasts = () => shell.calls.filter((c) => c.cmd === 'show_notification').map((c) => (c.args.config as { title: string }).title);
const decisions = () => getNotificationManager().getEventLog().filter((e) => e.type === 'decision').map((e) => e.detail ?? '').reverse();

beforeAll(() => {
  shell = installFakeBridge('main');
  shell.handlers.set('show_notification', (a) => ({ success: true, notificationId: (a.config as { id?: string }).id ?? 'n1', error: null }));
  for (const cmd of ['get_today_time_entries_local', 'get_time_entries_range_local']) shell.handlers.set(cmd, () => []);
});
afterAll(() => shell.uninstall());
beforeEach(() => {
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'setInterval', 'clearInterval', 'Date'] });
  vi.setSystemTime(T0);
  shell.calls.length = 0;
  shell.emitted.length = 0;
  getNotificationManager().clearEventLog();
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('the extended idle notice, away for 890 s when a change comes', () => {
  // 890 s away at the first look; the next look, 30 s on, finds 920 s unless the change stopped it.
  const away = { activityStatus: 'away' as const, idleAnchorTime: T0 - 890_000 };
  it.each<[string, Partial<TimeTrackingValue>, Record<string, unknown>, string[]]>([
    ['nothing changes: it is said', away, USER, [NotificationTemplates.EXTENDED_IDLE(920).title]],
    ['the idle reminder is switched off: it is not said', away, { ...USER, idle_reminder_enabled: false }, []],
    ['a break starts: it is not said', { ...away, templateBreakActive: true }, USER, []],
    ['a break entry starts: it is not said', { ...away, currentEntry: { id: 'e2', entry_type: 'break', project_id: ALPHA.id, start_time: new Date(T0).toISOString() } as TimeTrackingValue['currentEntry'] }, USER, []],
    ['tracking stops: it is not said', { ...away, isTracking: false }, USER, []],
  ])('%s', async (_name, change, user, expected) => {
    const r = render(view(tracking(away)));
    await act(async () => vi.advanceTimersByTimeAsync(1_000));
    r.rerender(view(tracking(change), user));
    await act(async () => vi.advanceTimersByTimeAsync(60_000));
    expect(toasts()).toEqual(expected);
  });
});

describe('the popup\'s "Focus session started" notice when the session changes', () => {
  const BREAK_ENTRY = { id: 'e2', entry_type: 'break', project_id: ALPHA.id, start_time: new Date(T0).toISOString() } as TimeTrackingValue['currentEntry'];
  it.each<[string, Partial<TimeTrackingValue>, boolean]>([
    ['work goes on: it stays', {}, true],
    ['a template break starts: it goes', { templateBreakActive: true }, false],
    ['a break entry starts: it goes', { currentEntry: BREAK_ENTRY }, false],
    ['the focus session turns to its break: it goes', { focusSessionInfo: { sessionState: 'break' } as TimeTrackingValue['focusSessionInfo'] }, false],
    ['tracking stops: it goes', { isTracking: false }, false],
  ])('%s', async (_name, change, stays) => {
    const r = render(view(tracking()));
    act(() => showRuleInApp(NotificationTemplates.FOCUS_SESSION_START(50), 'focus-session-start', Date.now()));
    const started = () => liveNotices(Date.now()).some((n) => n.moment === 'focus-session-start');
    expect(started()).toBe(true);
    r.rerender(view(tracking(change)));
    await act(async () => vi.advanceTimersByTimeAsync(1_000));
    expect(started()).toBe(stays);
  });
});

describe('a button pressed on a line the widget showed', () => {
  /** Sends a line as the smart reminders do (no handler of its own) and lets the widget show it. */
  async function shown(actions: string[]) {
    const bridge = getWidgetBridge();
    bridge.noteWidgetStarted(Date.now());
    bridge.noteWidgetHeartbeat(Date.now());
    const sent = bridge.sendWidgetMessage({ priority: 'coach', text: 'Not tracking yet.', actions: actions.map((id) => ({ id, label: id })), ttlMs: 30_000, moment: 'not-tracking' });
    await act(async () => vi.advanceTimersByTimeAsync(0));
    const message = shell.emitted.filter((e) => e.event === 'widget:message').at(-1)!.payload as { id: string };
    shell.deliver('widget:message-ack', { id: message.id, disposition: 'shown' }, 'mini');
    expect((await sent).delivered).toBe(true);
    return message.id;
  }
  const asked = () => shell.emitted.filter((e) => e.target === 'main' && e.event.startsWith('tracking:request'));

  it.each<[string, string[], string, boolean, unknown[], string[]]>([
    ['Start of the not-tracking line, not tracking', ['nudge-pick', 'nudge-start'], 'nudge-start', false,
      [{ event: 'tracking:request-project-switch', payload: { source: 'widget', projectId: ALPHA.id } }], []],
    ['Start of the not-tracking line, already tracking', ['nudge-pick', 'nudge-start'], 'nudge-start', true, [], ['rule:nudge-start:already-tracking']],
    ['a Start the line did not offer', ['nudge-pick'], 'nudge-start', false, [], ['rule:nudge-start:not-offered']],
    ['a Break the line did not offer', ['nudge-pick', 'nudge-start'], 'idle-start-break', true, [], ['rule:idle-start-break:not-offered']],
    ['Pick project, which the widget answers itself', ['nudge-pick', 'nudge-start'], 'nudge-pick', false, [], []],
  ])('%s', async (_name, offered, pressed, isTracking, requests, logged) => {
    render(view(tracking({ isTracking })));
    await act(async () => vi.advanceTimersByTimeAsync(0));
    const id = await shown(offered);
    shell.deliver('widget:action', { messageId: id, actionId: pressed, source: 'widget' }, 'mini');
    await act(async () => vi.advanceTimersByTimeAsync(0));
    expect(asked().map(({ event, payload }) => ({ event, payload }))).toEqual(requests);
    expect(decisions().filter((d) => !d.startsWith('rule:coach-'))).toEqual(logged);
  });
});

describe('what a widget action of the nudges does', () => {
  const NOT = { tracking: false, onBreak: false };
  const WORKING = { tracking: true, onBreak: false };
  const RESTING = { tracking: true, onBreak: true };
  it.each<[string, string, string[] | null, typeof NOT, ReturnType<typeof widgetActionStep>]>([
    ['"+10 min" offered', 'break-extend', ['break-extend'], RESTING, { kind: 'extend-break' }],
    ['"+10 min" not offered', 'break-extend', ['idle-start-break'], RESTING, { kind: 'skip', outcome: 'not-offered' }],
    ['Break while working', 'idle-start-break', ['idle-start-break'], WORKING, { kind: 'start-break' }],
    ['Break while not tracking', 'idle-start-break', ['idle-start-break'], NOT, { kind: 'skip', outcome: 'not-tracking' }],
    ['Break while on a break', 'idle-start-break', ['idle-start-break'], RESTING, { kind: 'skip', outcome: 'already-on-break' }],
    ['Start offered', 'nudge-start', ['nudge-pick', 'nudge-start'], NOT, { kind: 'start-tracking' }],
    ['Start of a line no longer known', 'nudge-start', null, NOT, { kind: 'start-tracking' }],
    ['an action no line offers', 'open-settings', ['break-extend'], WORKING, { kind: 'skip', outcome: 'not-offered' }],
    ['a check-in answer of a line no longer known', 'checkin-skip', null, WORKING, { kind: 'elsewhere' }],
  ])('%s', (_name, actionId, offered, now, expected) => expect(widgetActionStep(actionId, offered, now)).toEqual(expected));
});

describe('the smart reminders, with the popup away from its tracking screen', () => {
  // Not tracking inside a workday all day long, an hour into the run, the pointer on the widget: the not-tracking nudge is due.
  const DAYS = ['monday', 'tuesday', 'wednesday', 'thursday', 'friday', 'saturday', 'sunday'];
  const ALL_DAY = { ...USER, schedule_reminder_enabled: false, goal_pacing_alert_enabled: false, work_schedule: Object.fromEntries(DAYS.map((d) => [d, { enabled: true, start: '00:00', end: '23:59' }])) };
  const nudges = () => shell.emitted.filter((e) => e.event === 'widget:message' && (e.payload as { moment?: string }).moment === 'not-tracking');
  afterEach(() => setTrackingReady(false));

  it('are not judged on the door or the onboarding screens, and are once the tracking screen shows', async () => {
    localStorage.clear(); // the starts and stops of the cases above
    sessionStorage.setItem('vantory:app-started-at', String(T0 - 3_600_000));
    const bridge = getWidgetBridge();
    bridge.noteWidgetStarted(T0);
    setTrackingReady(false);
    // The widget's page beats, and the person's pointer rests on it.
    const beat = () => {
      bridge.noteWidgetHeartbeat(Date.now());
      notePointerOverWidget(Date.now());
    };
    beat();
    const beats = setInterval(beat, 5_000);
    render(view(tracking({ isTracking: false, currentEntry: null }), ALL_DAY));
    await act(async () => vi.advanceTimersByTimeAsync(180_000));
    expect(nudges()).toEqual([]);
    act(() => setTrackingReady(true));
    await act(async () => vi.advanceTimersByTimeAsync(1_000));
    clearInterval(beats);
    expect(nudges()).toHaveLength(1);
  });
});

describe('the idle notice with the coach on', () => {
  // The widget's page up and beating, answering each line "shown".
  async function idleWith(frontmost: boolean) {
    vi.spyOn(document, 'hasFocus').mockReturnValue(frontmost);
    const bridge = getWidgetBridge();
    bridge.noteWidgetStarted(Date.now());
    bridge.noteWidgetHeartbeat(Date.now());
    const coach = { ...USER, widget_coach_enabled: true };
    const r = render(view(tracking(), coach));
    await act(async () => vi.advanceTimersByTimeAsync(0));
    r.rerender(view(tracking({ activityStatus: 'idle', idleAnchorTime: Date.now() - 130_000 }), coach));
    await act(async () => vi.advanceTimersByTimeAsync(0));
    for (const e of shell.emitted.filter((m) => m.event === 'widget:message')) shell.deliver('widget:message-ack', { id: (e.payload as { id: string }).id, disposition: 'shown' }, 'mini');
    await act(async () => vi.advanceTimersByTimeAsync(2_500));
    const lines = shell.emitted.filter((e) => e.event === 'widget:message').map((e) => (e.payload as { moment?: string }).moment);
    return { toasts: toasts(), lines, said: decisions().filter((d) => d.startsWith('rule:idle-threshold:')) };
  }
  afterEach(() => vi.restoreAllMocks());

  it.each([
    ['the popup in front: the desktop notification (desktop-first)', true, { toasts: ['Still there?'], lines: [], said: ['rule:idle-threshold:delivered'] }],
    ['the popup behind: the widget first', false, { toasts: [], lines: ['idle'], said: ['rule:idle-threshold:widget-delivered'] }],
  ])('%s', async (_name, frontmost, expected) => expect(await idleWith(frontmost)).toEqual(expected));
});
