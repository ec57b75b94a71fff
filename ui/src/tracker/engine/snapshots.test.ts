import { afterEach, describe, expect, it } from 'vitest';
import { FakeClock } from '../../testing/fakeClock';
import { FakeTrackerData, silentLog } from '../../testing/fakeTrackerData';
import { TimeTracker, type TrackerSnapshot } from './timeTracker';
import { renderHook } from '@testing-library/react';
import { EMPTY_VIEW, useEngineView, viewOfSnapshot } from '../provider/trackerView';

let tracker: TimeTracker | undefined;
afterEach(() => tracker?.destroy());

function setup() {
  const clock = new FakeClock();
  const data = new FakeTrackerData();
  tracker = new TimeTracker({ idleThresholdSeconds: 120 }, { clock, data, log: silentLog });
  const seen: TrackerSnapshot[] = [];
  tracker.snapshots.subscribe(() => seen.push(tracker!.snapshots.get()));
  return { clock, data, tracker, seen };
}

describe('the engine publishes what it shows', () => {
  it('a start, the seconds while tracking, the status and a stop, each once', async () => {
    const { clock, tracker, seen } = setup();
    tracker.initializeDailyTime(100, 20, 0);
    expect(tracker.snapshots.get()).toMatchObject({ entry: null, isTracking: false, activityStatus: 'away', productive: 100, idle: 20 });

    const entry = await tracker.startTracking('p1');
    expect(tracker.snapshots.get()).toMatchObject({ entry, isTracking: true, activityStatus: 'active', productive: 100, templateBreakActive: false });

    const before = seen.length;
    await clock.advance(3_000);
    // One per credited second; the running entry is the same object, its figures moved in place.
    expect(seen.length - before).toBe(3);
    expect(tracker.snapshots.get()).toMatchObject({ entry, productive: 103 });

    tracker.setTemplateBreakActive(true);
    expect(tracker.snapshots.get().templateBreakActive).toBe(true);
    tracker.pauseTracking();
    expect(tracker.snapshots.get().activityStatus).toBe('idle');

    const closed = await tracker.stopTracking();
    expect(tracker.snapshots.get()).toMatchObject({ entry: closed, isTracking: false, activityStatus: 'away', templateBreakActive: false });
    expect(closed).not.toBe(entry);
  });

  it('nothing new is published when nothing shown changed', () => {
    const { tracker, seen } = setup();
    tracker.initializeDailyTime(5, 0, 0);
    tracker.initializeDailyTime(5, 0, 0);
    tracker.setTemplateBreakActive(false);
    expect(seen).toHaveLength(1);
  });

  it('a stop for a suspend and a reset leave no entry shown', async () => {
    const { clock, tracker } = setup();
    await tracker.startTracking('p1');
    await clock.advance(2_000);
    await tracker.stopForPowerEvent();
    expect(tracker.snapshots.get()).toMatchObject({ entry: null, isTracking: false });

    await tracker.startTracking('p1');
    tracker.resetRuntimeState('test');
    expect(tracker.snapshots.get()).toMatchObject({ entry: null, isTracking: false, activityStatus: 'away' });
  });

  it('a switch held for showing goes from the one entry to the next with no stopped state between; the stored rows are one closed and one running', async () => {
    const { clock, data, tracker, seen } = setup();
    const first = await tracker.startTracking('p1');
    await clock.advance(2_000);
    const before = seen.length;
    const next = await tracker.showOnceAfter(async () => {
      await tracker.stopTracking();
      return tracker.startTracking('p2');
    });
    const shown = seen.slice(before);
    expect(shown.map((s) => [s.isTracking, s.entry?.id])).toEqual([[true, next.id]]);
    expect(tracker.snapshots.get()).toMatchObject({ isTracking: true, activityStatus: 'active', entry: { project_id: 'p2' } });
    const rows = [...data.entries.values()];
    expect(rows.map((r) => [r.id, r.project_id, r.is_active])).toEqual([[first.id, 'p1', false], [next.id, 'p2', true]]);
    expect(rows[0].duration).toBe(2);
    // Seconds go on being shown once the switch is done.
    await clock.advance(1_000);
    expect(seen.length).toBe(before + 2);
  });

  it('a switch whose start fails shows the stopped state once it is over', async () => {
    const { data, tracker, seen } = setup();
    await tracker.startTracking('p1');
    data.createFailures.push(new Error('disk full'));
    const before = seen.length;
    await expect(tracker.showOnceAfter(async () => {
      await tracker.stopTracking();
      return tracker.startTracking('p2');
    })).rejects.toThrow('disk full');
    expect(seen.slice(before).map((s) => s.isTracking)).toEqual([false]);
  });
});

describe('viewOfSnapshot', () => {
  const entry = { id: 'e1', start_time: '2026-03-04T08:00:00.000Z', is_active: true } as TrackerSnapshot['entry'];
  const snap = (over: Partial<TrackerSnapshot> = {}): TrackerSnapshot => ({
    entry,
    isTracking: true,
    activityStatus: 'active',
    productive: 60,
    idle: 0,
    breakTime: 0,
    templateBreakActive: false,
    switches: { raw: 1, effective: 0, lastSwitchAt: undefined, lastSwitchApp: undefined },
    ...over,
  });
  const shows = () => true;
  const showsNot = () => false;

  it.each([
    ['the next second, shown by the live counters', snap({ productive: 61 }), shows, true],
    ['the next second, not yet shown', snap({ productive: 61 }), showsNot, false],
  ])('%s', (_name, next, showing, keepsTotals) => {
    const shown = viewOfSnapshot(snap(), null, showsNot);
    const view = viewOfSnapshot(next, shown, showing);
    expect(view === shown).toBe(keepsTotals);
    expect(view.engineTotals.productive).toBe(keepsTotals ? 60 : 61);
  });

  it.each([
    ['a stop', snap({ isTracking: false, activityStatus: 'away', productive: 61 })],
    ['a status change', snap({ activityStatus: 'idle', productive: 61 })],
    ['a template break', snap({ templateBreakActive: true, productive: 61 })],
  ])('%s takes the reported totals as they are', (_name, next) => {
    const shown = viewOfSnapshot(snap(), null, showsNot);
    expect(viewOfSnapshot(next, shown, shows).engineTotals.productive).toBe(61);
  });

  it('keeps the switch figures of the same content and maps their time', () => {
    const at = '2026-03-04T08:10:00.000Z';
    const shown = viewOfSnapshot(snap({ switches: { raw: 2, effective: 1, lastSwitchAt: at, lastSwitchApp: 'Editor' } }), EMPTY_VIEW, showsNot);
    expect(shown.switches).toEqual({ raw: 2, effective: 1, at: Date.parse(at), app: 'Editor' });
    const again = viewOfSnapshot(snap({ switches: { raw: 2, effective: 1, lastSwitchAt: at, lastSwitchApp: 'Editor' } }), shown, showsNot);
    expect(again).toBe(shown);
  });
});

describe('useEngineView', () => {
  it.each([
    ['the live counters show each second: none', true, 0],
    ['they do not: one a second', false, 5],
  ])('renders while tracking for five seconds, %s', async (_name, showing, renders) => {
    const { clock, tracker } = setup();
    let count = 0;
    const { result } = renderHook(() => {
      count += 1;
      return useEngineView(tracker, () => showing);
    });
    await tracker.startTracking('p1');
    const started = count;
    expect(result.current).toMatchObject({ isTracking: true, activityStatus: 'active' });
    for (let s = 0; s < 5; s += 1) {
      tracker.registerActivity(clock.now());
      await clock.advance(1_000);
    }
    expect(count - started).toBe(renders);
    await tracker.stopTracking();
    expect(result.current).toMatchObject({ isTracking: false, activityStatus: 'away' });
  });
});
