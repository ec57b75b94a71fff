import { describe, expect, test, vi } from 'vitest';
import { FakeBus } from '../../testing/fakeBus';
import { FakeClock, settle } from '../../testing/fakeClock';
import { createTryMomentHandler } from '../../widget/host/tryMoment';
import { previewMoment } from '../../widget/moments/previewMoment';
import { createWidgetBridge } from '../../widget/protocol/widgetBridge';
import { createWidgetSlot } from '../../widget/protocol/widgetSlot';
import { normalizeWidgetPrefs } from '../../widget/protocol/prefs';
import { messageLook } from '../../widget/mini/messageLook';
import { TRY_LIMIT_MS, newTryRequestId, tryMomentFromPage, UNREACHABLE_TEXT, type PageTryDeps } from '../../widget/page/tryFromPage';
import { groupMoments, isLiveGroup, MOMENT_CATALOGUE, type MomentEntry } from '../../widget/page/widgetPreviews';
import { lineSwitch, momentsCaption, nextMuted, tryItState } from './momentSwitches';
import { togglesFromProfile } from './toggles';

const line = (key: string) => MOMENT_CATALOGUE.find((l) => l.key === key)!;
const linesOf = groupMoments;
const hasTryIt = (l: MomentEntry) => isLiveGroup(l.group);
const lineCaption = (l: MomentEntry) => ('caption' in l.gate ? l.gate.caption : undefined);
/** The Widget tab's Try it: the sentence of the outcome. */
const tryLine = async (key: string, d: PageTryDeps) => (await tryMomentFromPage(key, d)).text;
const state = (profile: Record<string, unknown> = {}, extra: Partial<Parameters<typeof lineSwitch>[1]> = {}) => ({
  toggles: togglesFromProfile(profile),
  checkInOn: true,
  appSuggestions: true,
  mutedMoments: [] as string[],
  ...extra,
});

describe('the candle lines of the Widget tab', () => {
  test('groups list their lines in order; the later group leaves the meeting out', () => {
    expect(linesOf('today')).toHaveLength(15);
    expect(linesOf('coming').map((l) => l.key)).toEqual(['reset', 'block-done', 'end-of-day', 'week']);
    expect(linesOf('later').map((l) => l.key)).toEqual(['block-start', 'block-over', 'estimate']);
    expect(linesOf('later').some(hasTryIt)).toBe(false);
    expect(linesOf('coming').every(hasTryIt)).toBe(true);
  });

  test.each([
    ['check-in', 'Same switch as Notifications'],
    ['idle-return-offer', 'The popup still asks'],
    ['app-suggest', 'Same switch as Tracking'],
    ['idle', 'Same switch as Notifications'],
    ['session-hour', undefined],
    ['not-tracking', 'Inside your work hours, at most every 30 minutes'],
    ['week', 'A desktop notification today · same switch as Notifications'],
    ['estimate', undefined],
  ])('caption of %s', (key, caption) => expect(lineCaption(line(key))).toBe(caption));

  test.each([
    ['check-in', 'message-circle'],
    ['goal-reached', 'circle-check-big'],
    ['week', 'calendar-days'],
    ['session-hour', 'timer'],
  ])('icon of %s comes from the widget look', (key, icon) => {
    expect(line(key).icon).toBe(icon);
    expect(messageLook({ moment: line(key).key, actions: [{ id: 'look', label: '' }], text: '' }, false).icon).toBe(icon);
  });

  test('every line\'s icon is the widget\'s own look of its moment', () => {
    for (const l of MOMENT_CATALOGUE) expect(messageLook({ moment: l.key, actions: [{ id: 'look', label: '' }], text: '' }, false).icon, l.key).toBe(l.icon);
  });

  test.each([
    ['a profile line follows its column', 'goal-halfway', state({ goal_milestone_notifications_enabled: true }), { kind: 'profile', key: 'goalMilestones', on: true, disabled: false }],
    ['a muted line shows off', 'session-hour', state({}, { mutedMoments: ['session-hour'] }), { kind: 'mute', on: false, disabled: false }],
    ['the app suggestion needs application monitoring', 'app-suggest', state({ app_tracking_allowed: false }), { kind: 'local', on: true, disabled: true }],
    ['check-ins follow the check-in switch', 'check-in', state({}, { checkInOn: false }), { kind: 'check-in', on: false, disabled: false }],
    ['notifications off disables every switch', 'idle', state({ notifications_enabled: false }), { kind: 'profile', key: 'idleReminders', on: true, disabled: true }],
    ['later lines have none', 'block-start', state(), { kind: 'none' }],
  ])('%s', (_name, key, s, expected) => expect(lineSwitch(line(key), s)).toEqual(expected));

  test('muting "Hour mark" adds session-hour; unmuting removes it', () => {
    const muted = nextMuted(['idle'], 'session-hour', false);
    expect(muted).toEqual(['idle', 'session-hour']);
    expect(nextMuted(muted, 'session-hour', true)).toEqual(['idle']);
  });

  test.each([
    [false, true, 'Notifications are off, so the candle keeps quiet. Turn them on in Notifications.'],
    [true, true, 'Each line on or off. Try it makes the candle say it on your desktop.'],
    [true, false, 'Speak first is off: most of these arrive as desktop notifications instead.'],
  ])('moments caption with notifications %s and speak first %s', (on, first, text) => expect(momentsCaption(on, first)).toBe(text));

  test.each([
    [false, true, { disabled: true, title: 'Notifications are off' }],
    [true, false, { disabled: true, title: 'Show the widget first' }],
    [true, true, { disabled: false, title: 'Make the candle say it now' }],
  ])('Try it with notifications %s and the widget %s', (on, shown, expected) => expect(tryItState(on, shown)).toEqual(expected));

  test('every listed line has a sample text from the widget', () => {
    const ctx = { project: 'Your project', totalSeconds: 3_600, goalSeconds: 28_800, sessionSeconds: 3_120, activePercent: 80, awaySeconds: 360, timeFormat: '24h', nowMs: Date.UTC(2026, 2, 4, 10) };
    for (const l of MOMENT_CATALOGUE) expect(previewMoment(l.key, ctx).text, l.key).not.toBe('');
  });
});

function tryRig() {
  const clock = new FakeClock();
  const bus = new FakeBus();
  const main = bus.endpoint('main');
  const bridge = createWidgetBridge({ clock, transport: main, isMuted: () => false });
  let busy = false;
  createWidgetSlot({ clock, transport: bus.endpoint('mini'), isBusy: () => busy, onChange: () => {} });
  bridge.noteWidgetStarted(clock.now());
  bridge.noteWidgetHeartbeat(clock.now());
  const handle = createTryMomentHandler({
    clock, transport: main, bridge, prefs: () => normalizeWidgetPrefs({}), rebuildWidget: async () => {}, chime: () => {}, log: () => {},
    sample: (m) => previewMoment(m, { project: 'Atlas', totalSeconds: 600, goalSeconds: 28_800, sessionSeconds: 600, activePercent: 90, timeFormat: '24h', nowMs: clock.now() }),
  });
  void main.listen('widget:try-moment', { windows: ['dashboard'] }, (p) => void handle(p));
  const dashboard = bus.endpoint('dashboard');
  return { clock, bus, dashboard, setBusy: (b: boolean) => (busy = b) };
}

describe('Try it, against the widget host', () => {
  test('a request id is "try-", the time in base 36 and six characters', () => {
    expect(newTryRequestId(1_000_000, () => 0.5)).toBe(`try-${(1_000_000).toString(36)}-iiiiii`);
  });

  test('a shown line answers the delivered sentence; a busy widget says so', async () => {
    const r = tryRig();
    await settle();
    const asked = tryLine('idle', { inShell: true, transport: r.dashboard, clock: r.clock });
    await r.clock.advance(10);
    expect(await asked).toBe('The candle is saying it on your desktop');
    expect(r.bus.of('widget:try-moment')[0]?.payload).toMatchObject({ key: 'idle', requestId: expect.stringMatching(/^try-[0-9a-z]+-[0-9a-z]{6}$/) });
    r.setBusy(true);
    const again = tryLine('goal-reached', { inShell: true, transport: r.dashboard, clock: r.clock });
    await r.clock.advance(10);
    expect(await again).toBe('The candle is busy with a note, menu or card. Close it, then try again.');
  });

  test('an answer to another request is ignored; no answer ends after 15 s', async () => {
    const clock = new FakeClock();
    const bus = new FakeBus();
    const dashboard = bus.endpoint('dashboard');
    let done: string | null = null;
    void tryLine('idle', { inShell: true, transport: dashboard, clock }).then((t) => (done = t));
    await settle();
    await bus.endpoint('main').emitTo('dashboard', 'widget:try-moment-result', { key: 'idle', requestId: 'try-other', delivered: true, reason: null });
    await clock.advance(TRY_LIMIT_MS - 1);
    expect(done).toBeNull();
    await clock.advance(1);
    expect(done).toBe('The candle did not answer. Try again.');
    expect(bus.listenerCount('dashboard', 'widget:try-moment-result')).toBe(0);
  });

  test('a result from a window other than the tracker window is not taken', async () => {
    const clock = new FakeClock();
    const bus = new FakeBus();
    const dashboard = bus.endpoint('dashboard');
    let done: string | null = null;
    void tryLine('idle', { inShell: true, transport: dashboard, clock, random: () => 0 }).then((t) => (done = t));
    await settle();
    const requestId = (bus.of('widget:try-moment')[0]?.payload as { requestId: string }).requestId;
    await bus.endpoint('mini').emitTo('dashboard', 'widget:try-moment-result', { key: 'idle', requestId, delivered: true, reason: null });
    await settle();
    expect(done).toBeNull();
    await bus.endpoint('main').emitTo('dashboard', 'widget:try-moment-result', { key: 'idle', requestId, delivered: false, reason: 'switched-off' });
    await settle();
    expect(done).toBe('The widget is off. Turn on Show the widget first.');
  });

  test('outside the shell, and when the ask cannot be sent', async () => {
    const clock = new FakeClock();
    const bus = new FakeBus();
    expect(await tryLine('idle', { inShell: false, transport: bus.endpoint('dashboard'), clock })).toBe('Try it works in the desktop app');
    bus.failingSenders.add('dashboard');
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    try {
      expect(await tryLine('idle', { inShell: true, transport: bus.endpoint('dashboard'), clock, unsentWarning: '[SETTINGS] Try it did not reach the main window' })).toBe(UNREACHABLE_TEXT);
      expect(warn).toHaveBeenCalledWith('[SETTINGS] Try it did not reach the main window');
    } finally {
      warn.mockRestore();
    }
  });
});
