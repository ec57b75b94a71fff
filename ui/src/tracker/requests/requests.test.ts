import { afterEach, describe, expect, it } from 'vitest';
import { createNoteIntent, parseDashboardIntent } from '../../kit/relay/dashboardIntent';
import { FakeClock } from '../../testing/fakeClock';
import { FakeTrackerData, silentLog } from '../../testing/fakeTrackerData';
import { TimeTracker, type TrackerSnapshot } from '../engine/timeTracker';
import { breakStep, guardTrackingAction, takeBreakStep, toggleGuardAction, type BreakStep, type GuardState, type TrackingAction } from './guard';
import { buildTrayModel, EMPTY_TRAY_MODEL, pickTrayProjects, quickActionsReady, trayModelKey } from './trayModel';

const s = (p: Partial<GuardState> = {}): GuardState => ({ isTracking: true, onBreak: false, mutationInFlight: false, targetProjectAvailable: true, ...p });

describe('tracking action guard', () => {
  it.each<[TrackingAction, Partial<GuardState>, string | null]>([
    ['toggle', { mutationInFlight: true }, 'mutation-in-flight'],
    ['toggle', { onBreak: true }, 'on-break'],
    ['toggle', { onBreak: true, isTracking: false }, null],
    ['toggle', { targetProjectAvailable: false }, null],
    ['project-switch', { targetProjectAvailable: false, onBreak: true }, 'project-unavailable'],
    ['project-switch', { onBreak: true }, 'on-break'],
    ['project-switch', {}, null],
    ['break', { isTracking: false }, 'not-tracking'],
    ['break', {}, null],
    ['break', { mutationInFlight: true }, 'mutation-in-flight'],
  ])('%s with %o → %s', (action, patch, reason) => {
    const r = guardTrackingAction(action, s(patch));
    expect(r.allow ? null : r.reason).toBe(reason);
  });

  it.each([
    ['tray', true, 'stop'],
    ['shortcut', true, 'stop'],
    ['tray', false, 'toggle'],
    ['dashboard', true, 'toggle'],
    [undefined, true, 'toggle'],
  ])('a toggle from %s while tracking=%s is a %s', (source, tracking, kind) => expect(toggleGuardAction(source, tracking)).toBe(kind));
});

describe('break request step', () => {
  it.each([
    [{ templateBreakActive: false, entryType: 'work', focusTakes: true }, 'focus-break'],
    [{ templateBreakActive: false, entryType: 'work', focusTakes: false }, 'start-break-entry'],
    [{ templateBreakActive: false, entryType: null, focusTakes: false }, 'start-break-entry'],
    [{ templateBreakActive: true, entryType: 'work', focusTakes: false }, 'skip-focus-break'],
    [{ templateBreakActive: false, entryType: 'break', focusTakes: false }, 'end-break-entry'],
  ])('%o → %s', (state, step) => expect(breakStep(state)).toBe(step));
});

describe('a break request outside a focus session, on a real engine', () => {
  let tracker: TimeTracker | undefined;
  afterEach(() => tracker?.destroy());

  function setup() {
    const clock = new FakeClock();
    const data = new FakeTrackerData();
    tracker = new TimeTracker({ idleThresholdSeconds: 120 }, { clock, data, log: silentLog });
    const engine = tracker;
    const seen: TrackerSnapshot[] = [];
    engine.snapshots.subscribe(() => seen.push(engine.snapshots.get()));
    const focus: string[] = [];
    const ops = {
      stopTracking: () => engine.stopTracking(),
      startTracking: (p: string | null, t: string | null) => engine.startTracking(p, 'work', t),
      startBreak: (p: string | null, t: string | null) => engine.startBreak(p, t),
      showOnceAfter: <T,>(work: () => Promise<T>) => engine.showOnceAfter(work),
      dispatchFocusSessionAction: (type: string) => (focus.push(type), true),
    };
    return { clock, data, engine, seen, focus, ops };
  }

  it.each<[string, 'work' | 'break', BreakStep, 'work' | 'break']>([
    ['a break from work', 'work', 'start-break-entry', 'break'],
    ['back to work before the break is over', 'break', 'end-break-entry', 'work'],
  ])('%s: the one entry ends and the next starts, shown once with no stopped state between', async (_, from, step, to) => {
    const { clock, data, engine, seen, focus, ops } = setup();
    const first = await engine.startTracking('p1', from, 'pomodoro');
    await clock.advance(3_000);
    const before = seen.length;
    await takeBreakStep(step, 'p1', 'pomodoro', ops);
    const next = engine.getCurrentEntry()!;
    expect(seen.slice(before).map((s) => [s.isTracking, s.entry?.id, s.entry?.entry_type])).toEqual([[true, next.id, to]]);
    const rows = [...data.entries.values()].map((r) => [r.id, r.entry_type, r.project_id, r.is_active, r.duration]);
    expect(rows).toEqual([
      [first.id, from, 'p1', false, 3],
      [next.id, to, 'p1', true, 0],
    ]);
    expect(focus).toEqual([]);
    // The seconds are shown again once the step is done.
    await clock.advance(1_000);
    expect(seen.length).toBe(before + 2);
  });

  it('a break entry that cannot be made shows the stopped state once, and the work entry stays closed', async () => {
    const { data, engine, seen, ops } = setup();
    const work = await engine.startTracking('p1');
    data.createFailures.push(new Error('disk full'));
    const before = seen.length;
    await expect(takeBreakStep('start-break-entry', 'p1', null, ops)).rejects.toThrow('disk full');
    expect(seen.slice(before).map((s) => s.isTracking)).toEqual([false]);
    expect([...data.entries.values()].map((r) => [r.id, r.is_active])).toEqual([[work.id, false]]);
  });

  it.each<[BreakStep, string[]]>([
    ['skip-focus-break', ['skip-break']],
    ['focus-break', []],
  ])('%s leaves the entries to the focus session', async (step, asked) => {
    const { data, engine, seen, focus, ops } = setup();
    const work = await engine.startTracking('p1');
    const before = seen.length;
    await takeBreakStep(step, 'p1', null, ops);
    expect(focus).toEqual(asked);
    expect(seen.length).toBe(before);
    expect([...data.entries.values()].map((r) => [r.id, r.is_active])).toEqual([[work.id, true]]);
  });
});

describe('tray model', () => {
  const seven = Array.from({ length: 7 }, (_, i) => ({ id: `p${i}`, name: `P${i}` }));

  it('carries the other five of seven projects in read order', () => {
    const m = buildTrayModel({ ready: true, isTracking: true, onBreak: false, activeProject: seven[2], projects: seven });
    expect(m).toEqual({ trackingReady: true, isTracking: true, onBreak: false, activeProjectName: 'P2', projects: [seven[0], seven[1], seven[3], seven[4], seven[5]] });
  });

  it('offers no project to switch to on a break, where a switch is refused', () => {
    const m = buildTrayModel({ ready: true, isTracking: true, onBreak: true, activeProject: seven[2], projects: seven });
    expect(m).toEqual({ trackingReady: true, isTracking: true, onBreak: true, activeProjectName: 'P2', projects: [] });
    expect(guardTrackingAction('project-switch', s({ onBreak: true }))).toEqual({ allow: false, reason: 'on-break' });
  });

  it('is empty when not ready', () => {
    expect(buildTrayModel({ ready: false, isTracking: true, onBreak: true, activeProject: seven[0], projects: seven })).toBe(EMPTY_TRAY_MODEL);
  });

  it('drops repeats', () => {
    expect(pickTrayProjects({ projects: [seven[0], seven[0], seven[1]], excludeId: null })).toEqual([seven[0], seven[1]]);
  });

  it.each([
    [{ isTracking: false }, true],
    [{ onBreak: true }, true],
    [{ activeProjectName: 'other' }, true],
    [{ projects: [{ id: 'p1', name: 'renamed' }] }, true],
    [{}, false],
  ])('a change of %o changes the key: %s', (patch, differs) => {
    const m = { trackingReady: true, isTracking: true, onBreak: false, activeProjectName: 'A', projects: [{ id: 'p1', name: 'P1' }] };
    expect(trayModelKey({ ...m, ...patch }) !== trayModelKey(m)).toBe(differs);
  });

  const ready = { isTrackerWindow: true, insideShell: true, gateResolved: true, screen: 'tracking', identityGate: 'ready', restoreRunning: false, connectRequired: false, forcedAuthScreen: false, teardownActive: false, reconsentShowing: false };
  it.each([
    [{}, true],
    [{ screen: 'hook-0-0' }, false],
    [{ identityGate: 'auth-recovery' }, false],
    [{ identityGate: 'waiting' }, true],
    [{ reconsentShowing: true }, false],
    [{ teardownActive: true }, false],
    [{ insideShell: false }, false],
  ])('ready with %o: %s', (patch, out) => expect(quickActionsReady({ ...ready, ...patch })).toBe(out));
});

describe('dashboard intents', () => {
  it('makes a note intent that lives 120 s', () => {
    const i = createNoteIntent(1_000_000);
    expect(i.id).toMatch(/^note-[0-9a-z]+-[0-9a-z]{6}$/);
    expect(i).toMatchObject({ kind: 'note', page: 'calendar', expiresAt: 1_120_000 });
  });

  it.each([
    [{ id: 'a', kind: 'note', expiresAt: 2 }, 1, true],
    [{ id: 'a', kind: 'note', expiresAt: 1 }, 1, false],
    [{ id: '', kind: 'note', expiresAt: 2 }, 1, false],
    [{ id: 'a', kind: 'checkin-note', expiresAt: 2 }, 1, false],
    [{ id: 'a', kind: 'checkin-note', note: {}, expiresAt: 2 }, 1, true],
    [{ id: 'done', kind: 'note', expiresAt: 2 }, 1, false],
    ['x', 1, false],
  ])('parse %o at %s: %s', (value, now, ok) => expect(parseDashboardIntent(value, now, new Set(['done'])) !== null).toBe(ok));
});
