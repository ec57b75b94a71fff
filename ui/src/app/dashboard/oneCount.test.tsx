// The dashboard's ticking figures over a stream of the tracker window's snapshots: the rail's
// session clock and the home hero's total read one count of the running entry's seconds, and a
// second of tracking draws each of them once and nothing else.
import { act, cleanup, render } from '@testing-library/react';
import { Profiler, type ReactNode } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { resetDashboardStores } from '../../kit/data/dashboardStores';
import { IDLE_SNAPSHOT, type TrackingSnapshot, type TrackingSource } from '../../kit/relay/trackingSource';
import { TimeTrackingContext, type TimeTrackingValue } from '../../tracker/trackingContext';
import { TodayHero } from '../../dashboard/pages/home/TodayHero';
import { useFollowDrawnCounters } from '../../dashboard/pages/home/drawnCounters';
import { DashboardLiveBridge, TrackingSourceContext } from './DashboardLiveBridge';
import { RailSessionWidget } from './NavigationRail';

// The store reads answer nothing: no project, record or note today (the snapshots carry the figures).
vi.mock('../../kit/data/hooks', () => {
  const none = { active: [], projects: [], records: [], notes: [] };
  return { useProjects: () => none, useRecords: () => none, useNotes: () => none };
});

const EARLIER = 3_600; // today's seconds before the first entry
const ENTRY = { id: 'e1', project_id: null, entry_type: 'work', start_time: '2026-05-04T09:00:00.000Z' };

function fakeSource() {
  let snapshot: TrackingSnapshot = IDLE_SNAPSHOT;
  const listeners = new Set<() => void>();
  const source: TrackingSource & { push: (next: TrackingSnapshot) => void } = {
    get: () => snapshot,
    subscribe: (l) => {
      listeners.add(l);
      return () => listeners.delete(l);
    },
    refreshProjects: async () => {},
    syncActiveProject: () => {},
    push(next) {
      snapshot = next;
      act(() => listeners.forEach((l) => l()));
      // The page's figures follow a frame after the rail's.
      act(() => void vi.advanceTimersToNextFrame());
      act(() => void vi.advanceTimersToNextFrame());
    },
  };
  return source;
}

/** 1h 2m 05s, 2m 05s. */
const seconds = (text: string | null | undefined) => {
  const m = /^(?:(\d+)h )?(\d+)m (\d+)s$/.exec((text ?? '').trim());
  if (!m) throw new Error(`not a clock: ${text}`);
  return Number(m[1] ?? 0) * 3600 + Number(m[2]) * 60 + Number(m[3]);
};

function PageRoot() {
  useFollowDrawnCounters();
  return null;
}

const commits: Record<string, number> = {};
const counted = (id: string, child: ReactNode) => (
  <Profiler id={id} onRender={() => void (commits[id] = (commits[id] ?? 0) + 1)}>
    {child}
  </Profiler>
);

function mount() {
  const source = fakeSource();
  const view = render(
    <TimeTrackingContext.Provider value={{} as TimeTrackingValue}>
      <TrackingSourceContext.Provider value={source}>
        <DashboardLiveBridge />
        <PageRoot />
        {counted('rail', <RailSessionWidget expanded openSession={() => {}} />)}
        {counted('hero', <TodayHero openProjects={() => {}} />)}
      </TrackingSourceContext.Provider>
    </TimeTrackingContext.Provider>,
  );
  const rail = () => seconds(view.container.querySelector('.nl-rail-clock')?.textContent);
  const hero = () => seconds(view.container.querySelector('[data-testid="hero-total"]')?.textContent);
  return { source, rail, hero };
}

/** A snapshot of entry `entry` at its second `n`, today's total `drift` seconds off the entry's. */
const running = (n: number, over: Partial<TrackingSnapshot> = {}, drift = 0, earlier = EARLIER, entry = ENTRY): TrackingSnapshot => ({
  ...IDLE_SNAPSHOT,
  isTracking: true,
  currentEntry: entry,
  activityStatus: 'active',
  liveSessionSeconds: n,
  todayTotalSeconds: earlier + n + drift,
  ...over,
});

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['requestAnimationFrame', 'cancelAnimationFrame'] });
  // Counts shown at once: the figures are read as they stand.
  vi.stubGlobal('matchMedia', (q: string) => ({ matches: q.includes('reduce'), addEventListener() {}, removeEventListener() {} }));
  for (const k of Object.keys(commits)) delete commits[k];
});

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  vi.useRealTimers();
  resetDashboardStores();
});

describe("the dashboard's session clock and today's total", () => {
  it('move together through an idle spell, a focus break and Stop, and the total never steps back', () => {
    const { source, rail, hero } = mount();
    let n = 0;
    let drift = 0;
    const phases: [string, number, (n: number) => Partial<TrackingSnapshot>][] = [
      ['active', 20, () => ({})],
      // Idle then away: the tracker's own total gains two seconds over the spell that the entry's does not.
      ['idle', 30, () => ({ activityStatus: 'idle' })],
      ['away', 30, () => ({ activityStatus: 'away', idleAnchorMs: Date.now() - 60_000 })],
      ['back', 10, () => ({})],
      [
        'focus break',
        15,
        (s) => ({
          templateBreakActive: true,
          focusSession: { isActive: true, sessionState: 'break', sessionSeconds: s, breakElapsedSeconds: s - 90, blockCountdownSeconds: 300 - (s - 90), breakDurationSeconds: 300, workDurationSeconds: 1500 },
        }),
      ],
      ['after the break', 10, () => ({})],
    ];
    for (const [phase, length, over] of phases) {
      for (let i = 0; i < length; i += 1) {
        n += 1;
        if (phase === 'idle' && i >= 28) drift = 2;
        source.push(running(n, over(n), drift));
        const onBreak = phase === 'focus break';
        // The rail's clock shows the entry's second (the break's own on a break), the hero the day's.
        expect(rail(), `${phase}, second ${n}`).toBe(onBreak ? n - 90 : n);
        expect(hero(), `${phase}, second ${n}`).toBe(EARLIER + n);
      }
    }
    const last = hero();
    // Stop: the day's total as the store has it, the entry's own seconds with the earlier ones.
    source.push({ ...IDLE_SNAPSHOT, todayTotalSeconds: EARLIER + n });
    expect(hero()).toBe(last);
    expect(document.querySelector('.nl-rail-clock')?.textContent).toBe('Start tracking');

    // A break entry then: the rail counts the break, the total goes on from the day's.
    const brk = { ...ENTRY, id: 'e2', entry_type: 'break' };
    for (let s = 1; s <= 5; s += 1) {
      source.push(running(s, {}, 0, EARLIER + n, brk));
      expect(rail()).toBe(s);
      expect(hero()).toBe(EARLIER + n + s);
    }
  });

  it('opened mid-day with a total already ahead, counts on from the lowest it is given', () => {
    const { source, rail, hero } = mount();
    source.push(running(100, {}, 3));
    expect(hero()).toBe(EARLIER + 103);
    // The next snapshots come with the total one second nearer the entry's: the lower one stands.
    source.push(running(101, {}, 2));
    source.push(running(102, {}, 3));
    expect(rail()).toBe(102);
    expect(hero()).toBe(EARLIER + 104);
  });

  it('a second of tracking draws the rail and the hero once each; a repeated snapshot draws neither', () => {
    const { source } = mount();
    source.push(running(1));
    source.push(running(2));
    const before = { ...commits };
    for (let n = 3; n <= 12; n += 1) source.push(running(n));
    expect(commits.rail - before.rail).toBe(10);
    expect(commits.hero - before.hero).toBe(10);
    const still = { ...commits };
    source.push(running(12));
    expect(commits).toEqual(still);
  });
});
