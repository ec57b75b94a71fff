import { describe, expect, it } from 'vitest';
import { FakeBus } from '../../testing/fakeBus';
import { FakeClock, settle } from '../../testing/fakeClock';
import { createTryMomentHandler } from '../host/tryMoment';
import { previewMoment } from '../moments/previewMoment';
import { WIDGET_EVENTS } from '../../kit/notices/widgetMessages';
import { DEFAULT_WIDGET_PREFS } from '../protocol/prefs';
import { createWidgetBridge } from '../protocol/widgetBridge';
import { createWidgetSlot } from '../protocol/widgetSlot';
import { pageContext, PREVIEW_PROJECT, weekOfRecords, type PageView } from './pageContext';
import { TRY_LIMIT_MS, tryMomentFromPage, UNREACHABLE_TEXT } from './tryFromPage';
import { groupMoments, isLiveGroup, MOMENT_CATALOGUE, MOMENT_GROUPS, sampleLine } from './widgetPreviews';

const FROM_DASHBOARD = { windows: ['dashboard'] };

const view = (over: Partial<PageView> = {}): PageView => ({
  tracking: false, onBreak: false, activeProject: null, projects: [], totalSeconds: 5_400, sessionSeconds: 0, activePercent: 82,
  goalSeconds: 28_800, workBlockSeconds: null, week: [], timeFormat: '24h', nowMs: new Date(2026, 2, 4, 11, 0).getTime(), ...over,
});
const alpha = { id: 'a', name: 'Alpha', color: '#EF4444' };
const beta = { id: 'b', name: 'Beta', color: '#22C55E' };

describe('the moment catalogue', () => {
  it('has every moment once, in three groups in order', () => {
    expect(new Set(MOMENT_CATALOGUE.map((m) => m.key)).size).toBe(23);
    expect(MOMENT_GROUPS.map((g) => g.title)).toEqual(['On the candle now', 'Coming', 'Later']);
    expect(groupMoments('today')).toHaveLength(15);
    expect(groupMoments('coming').map((m) => m.title)).toEqual(['Time for a reset', 'Focus block done', 'End of day', 'Your week']);
  });
  it('leaves the meeting out of the later group, which is not live', () => {
    expect(groupMoments('later').map((m) => m.key)).toEqual(['block-start', 'block-over', 'estimate']);
    expect([isLiveGroup('today'), isLiveGroup('coming'), isLiveGroup('later')]).toEqual([true, true, false]);
  });
  it.each([
    ['idle', 'profile', 'Same switch as Notifications'],
    ['week', 'profile', 'A desktop notification today · same switch as Notifications'],
    ['not-tracking', 'mute', 'Inside your work hours, at most every 30 minutes'],
    ['app-suggest', 'local', 'Same switch as Tracking'],
    ['check-in', 'check-in', 'Same switch as Notifications'],
    ['estimate', 'preview', undefined],
  ])('%s is gated by %s with its caption', (key, kind, caption) => {
    const gate = MOMENT_CATALOGUE.find((m) => m.key === key)!.gate;
    expect(gate.kind).toBe(kind);
    expect('caption' in gate ? gate.caption : undefined).toBe(caption);
  });
});

describe('the page context', () => {
  it.each([
    ['no projects', view(), 'Your project', 'Your project'],
    ['projects, not tracking', view({ projects: [alpha, beta] }), 'Alpha', 'Beta'],
    ['tracking the second', view({ tracking: true, activeProject: beta, projects: [alpha, beta] }), 'Beta', 'Alpha'],
    ['one project', view({ projects: [alpha] }), 'Alpha', 'Alpha'],
  ])('%s: speaks of %s and %s', (_name, v, project, other) => {
    const c = pageContext(v);
    expect([c.project.name, c.otherProject.name]).toEqual([project, other]);
  });
  it('uses the stand-in project with its colour when there are none', () => {
    expect(pageContext(view()).project).toEqual(PREVIEW_PROJECT);
    expect(PREVIEW_PROJECT.color).toBe('#809de0');
    expect(sampleLine('break-over', pageContext(view()).sample)).toMatch(/Break's over|Your project|Rested/);
  });
  it.each([
    ['the live session while tracking', view({ tracking: true, sessionSeconds: 4_000, workBlockSeconds: 1_500 }), 4_000],
    ['the work block otherwise', view({ sessionSeconds: 4_000, workBlockSeconds: 1_500 }), 1_500],
    ['52 minutes without either', view(), 3_120],
  ])('session seconds: %s', (_name, v, seconds) => {
    expect(pageContext(v).sample.sessionSeconds).toBe(seconds);
  });
  it('sums the week and counts the days with time', () => {
    const s = pageContext(view({ week: [{ date: '2026-03-02', seconds: 3_600 }, { date: '2026-03-02', seconds: 1_800 }, { date: '2026-03-03', seconds: 0 }, { date: '2026-03-04', seconds: 600 }] })).sample;
    expect([s.weekSeconds, s.weekDays, s.awaySeconds]).toEqual([6_000, 2, 360]);
    expect(sampleLine('week', s)).toBe(previewMoment('week', s).text);
  });
  it('reads the records\' minutes as minutes: 8h 29m over three days is 30,540 seconds', () => {
    const records = [
      { date: '2026-03-02', duration: 200 },
      { date: '2026-03-02', duration: 49.5 },
      { date: '2026-03-03', duration: 180 },
      { date: '2026-03-05', duration: 79.5 },
    ];
    const s = pageContext(view({ week: weekOfRecords(records) })).sample;
    expect([s.weekSeconds, s.weekDays]).toEqual([30_540, 3]);
    expect(sampleLine('week', s)).toContain('8h 29m');
  });
});

function twoWindows(opts: { present?: boolean; enabled?: boolean; busy?: boolean; beaten?: boolean } = {}) {
  const clock = new FakeClock();
  const bus = new FakeBus();
  const bridge = createWidgetBridge({ clock, transport: bus.endpoint('main'), isMuted: () => false });
  const slot = createWidgetSlot({ clock, transport: bus.endpoint('mini'), isBusy: () => opts.busy === true, onChange: () => {} });
  if (opts.present !== false) {
    bridge.noteWidgetStarted(clock.now());
    if (opts.beaten !== false) bridge.noteWidgetHeartbeat(clock.now());
    bridge.setWidgetPresent(true);
  }
  const handle = createTryMomentHandler({
    clock, transport: bus.endpoint('main'), bridge, prefs: () => ({ ...DEFAULT_WIDGET_PREFS, enabled: opts.enabled !== false }),
    rebuildWidget: async () => undefined, sample: (m) => previewMoment(m, pageContext(view()).sample), chime: () => undefined, log: () => undefined,
  });
  void bus.endpoint('main').listen(WIDGET_EVENTS.tryMoment, FROM_DASHBOARD, (p) => void handle(p));
  return { clock, bus, bridge, slot, page: bus.endpoint('dashboard') };
}

describe('a try from the page', () => {
  it('is shown on the widget and answered as delivered', async () => {
    const w = twoWindows();
    await settle();
    const r = await tryMomentFromPage('idle', { transport: w.page, clock: w.clock, inShell: true });
    expect(r).toEqual({ delivered: true, text: 'The candle is saying it on your desktop' });
    expect(w.slot.current()?.message.text).toBe('Quiet here — still counting.');
    const asked = w.bus.of(WIDGET_EVENTS.tryMoment)[0].payload as { key: string; requestId: string };
    expect(asked.key).toBe('idle');
    expect(asked.requestId).toMatch(/^try-[0-9a-z]+-[0-9a-z]{6}$/);
  });
  it.each([
    ['the widget is busy', { busy: true }, 'The candle is busy with a note, menu or card. Close it, then try again.'],
    ['the widget is switched off', { present: false, enabled: false }, 'The widget is off. Turn on Show the widget first.'],
  ])('tells why when %s', async (_name, opts, text) => {
    const w = twoWindows(opts);
    await settle();
    expect(await tryMomentFromPage('idle', { transport: w.page, clock: w.clock, inShell: true })).toEqual({ delivered: false, text });
  });
  it('waits for the first beat of a widget window just made before it sends the sample', async () => {
    const w = twoWindows({ beaten: false });
    await settle();
    const pending = tryMomentFromPage('idle', { transport: w.page, clock: w.clock, inShell: true });
    await settle();
    await w.clock.advance(3_000);
    expect(w.bus.of(WIDGET_EVENTS.message)).toEqual([]);
    w.bridge.noteWidgetHeartbeat(w.clock.now());
    await w.clock.advance(600);
    expect(await pending).toEqual({ delivered: true, text: 'The candle is saying it on your desktop' });
  });
  it('gives up after 15 s when the tracker window does not answer', async () => {
    const clock = new FakeClock();
    const bus = new FakeBus();
    const pending = tryMomentFromPage('idle', { transport: bus.endpoint('dashboard'), clock, inShell: true });
    await settle();
    await clock.advance(TRY_LIMIT_MS - 1);
    let done = false;
    void pending.then(() => (done = true));
    await settle();
    expect(done).toBe(false);
    await clock.advance(1);
    expect(await pending).toEqual({ delivered: false, text: 'The candle did not answer. Try again.' });
  });
  it('answers an unsent request as unreachable, and outside the shell as not-desktop', async () => {
    const clock = new FakeClock();
    const bus = new FakeBus();
    bus.failingSenders.add('dashboard');
    expect(await tryMomentFromPage('idle', { transport: bus.endpoint('dashboard'), clock, inShell: true })).toEqual({ delivered: false, text: UNREACHABLE_TEXT });
    expect((await tryMomentFromPage('idle', { transport: bus.endpoint('dashboard'), clock, inShell: false })).text).toBe('Try it works in the desktop app');
  });
});
