// The dashboard window's provider over a stream of the tracker window's snapshots: a second that
// moves only the seconds (and the input) reaches the rail and the hero without a render of the
// provider; what its context readers show (tracking, the entry, the status, a break, a focus
// phase) renders it at once; and the figures are the ones each snapshot gives.
import { act, cleanup, render } from '@testing-library/react';
import { Profiler, useContext, type ReactNode } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { localData } from '../../kit/data/localData';
import { resetDashboardStores } from '../../kit/data/dashboardStores';
import { installFakeBridge, type FakeBridge } from '../../testing/fakeBridge';
import { DashboardLiveBridge } from '../../app/dashboard/DashboardLiveBridge';
import { RailSessionWidget } from '../../app/dashboard/NavigationRail';
import { TodayHero } from '../../dashboard/pages/home/TodayHero';
import { useFollowDrawnCounters } from '../../dashboard/pages/home/drawnCounters';
import { LIVE_SNAPSHOT_EVENT } from '../mirror/useAuxiliaryMirror';
import { TimeTrackingContext, useTimeTracking, type LiveTrackingSnapshot } from '../trackingContext';
import { TimeTrackingProvider } from './TimeTrackingProvider';

vi.mock('../../kit/data/hooks', () => {
  const none = { active: [], projects: [], records: [], notes: [] };
  return { useProjects: () => none, useRecords: () => none, useNotes: () => none };
});
vi.mock('../../kit/data/userContext', () => {
  const user = { id: 'p1', daily_goal_hours: 8, idle_threshold_minutes: 120 };
  return { useUser: () => ({ currentUser: user, loading: false, updateUserData: async () => undefined }) };
});
vi.mock('../../cloud/authContext', () => {
  const auth = { loading: false, session: { user: { id: 'u1' } }, sessionStatus: 'signed_in' };
  return { useAuth: () => auth };
});

const START = Date.parse('2026-05-04T09:00:00.000Z');
const EARLIER = 3_600; // today's seconds before the entry

/** The tracker window's snapshot at the entry's second `n`: the totals, the entry's time and the last input move each second. */
function snapshot(n: number, over: Partial<LiveTrackingSnapshot> = {}): LiveTrackingSnapshot {
  const at = new Date(START + n * 1_000).toISOString();
  return {
    isTracking: true,
    activityStatus: 'active',
    productiveTime: EARLIER + n,
    idleTime: 0,
    breakTime: 0,
    sessionDuration: n,
    sessionStart: new Date(START).toISOString(),
    entryId: 'e1',
    entryType: 'work',
    projectId: null,
    lastActivityAt: at,
    sessionProductiveTime: n,
    sessionIdleTime: 0,
    sessionBreakTime: 0,
    templateBreakActive: false,
    micHoldActive: false,
    idleAnchorAt: START + n * 1_000,
    dailyGoalHours: 8,
    contextSwitchesRaw: 0,
    contextSwitchesEffective: 0,
    lastContextSwitchAt: null,
    lastContextSwitchApp: null,
    recentActivityEvents: [{ type: 'keydown', timestamp: START + n * 1_000, label: `key ${n}` }],
    focusSessionInfo: null,
    ...over,
  };
}

const commits: Record<string, number> = {};
const counted = (id: string, child: ReactNode) => (
  <Profiler id={id} onRender={() => void (commits[id] = (commits[id] ?? 0) + 1)}>
    {child}
  </Profiler>
);
const providerRenders = () => (window as typeof window & { __vantoryRenders?: { provider: number } }).__vantoryRenders?.provider ?? 0;

/** A reader of the provider's context value, as the pages' older parts read it. */
function ContextReader() {
  const t = useContext(TimeTrackingContext);
  const status = !t?.isTracking ? 'stopped' : t.templateBreakActive || t.currentEntry?.entry_type === 'break' ? 'break' : t.activityStatus;
  return <p data-testid="context">{`${status} ${t?.currentEntry?.id ?? '-'} ${(t?.focusSessionInfo as { sessionState?: string } | null)?.sessionState ?? '-'}`}</p>;
}

/** A reader of the whole value to the second (the developer pages). */
function SecondReader() {
  const t = useTimeTracking();
  return <p data-testid="seconds">{`${t.liveSessionSeconds} ${t.liveTotalSeconds} ${t.recentActivityEvents[0]?.label ?? '-'}`}</p>;
}

function PageRoot() {
  useFollowDrawnCounters();
  return null;
}

const text = (id: string) => document.querySelector(`[data-testid="${id}"]`)?.textContent ?? '';
/** 1h 2m 05s, 2m 05s. */
const clockSeconds = (shown: string | null | undefined) => {
  const m = /^(?:(\d+)h )?(\d+)m (\d+)s$/.exec((shown ?? '').trim());
  if (!m) throw new Error(`not a clock: ${shown}`);
  return Number(m[1] ?? 0) * 3600 + Number(m[2]) * 60 + Number(m[3]);
};
const heroSeconds = () => clockSeconds(text('hero-total'));
const railSeconds = () => clockSeconds(document.querySelector('.nl-rail-clock')?.textContent);

describe("the dashboard window's provider, led by the tracker window's snapshots", () => {
  let fake: FakeBridge;
  beforeEach(() => {
    vi.useFakeTimers({ now: START });
    vi.stubGlobal('matchMedia', (q: string) => ({ matches: q.includes('reduce'), addEventListener() {}, removeEventListener() {} }));
    window.history.replaceState(null, '', '/?view=dashboard');
    fake = installFakeBridge('dashboard');
    fake.handlers.set('emit_to', () => null);
    vi.spyOn(localData, 'getProjects').mockResolvedValue([]);
    vi.spyOn(localData, 'getTrayProjects').mockResolvedValue([]);
    vi.spyOn(localData, 'getTodayTimeEntries').mockResolvedValue([]);
    vi.spyOn(localData, 'getActiveTimeEntry').mockResolvedValue(null);
    for (const k of Object.keys(commits)) delete commits[k];
  });
  afterEach(() => {
    cleanup();
    vi.restoreAllMocks();
    vi.unstubAllGlobals();
    fake.uninstall();
    vi.useRealTimers();
    resetDashboardStores();
    window.history.replaceState(null, '', '/');
  });

  async function mount() {
    render(
      counted(
        'window',
        <TimeTrackingProvider>
          <DashboardLiveBridge />
          <PageRoot />
          {counted('context', <ContextReader />)}
          {counted('rail', <RailSessionWidget expanded openSession={() => {}} />)}
          {counted('hero', <TodayHero openProjects={() => {}} />)}
        </TimeTrackingProvider>,
      ),
    );
    await act(async () => void (await vi.advanceTimersByTimeAsync(0)));
  }

  /** One snapshot a second on from the last, and the frames the page's figures follow in. */
  async function deliver(n: number, over: Partial<LiveTrackingSnapshot> = {}) {
    vi.setSystemTime(START + n * 1_000);
    await act(async () => fake.deliver(LIVE_SNAPSHOT_EVENT, snapshot(n, over), 'main'));
    for (let i = 0; i < 4; i += 1) await act(async () => void vi.advanceTimersToNextFrame());
  }

  it('a second that moves only the figures renders the provider not at all, the hero and the rail once each, and they show its figures', async () => {
    // Two commits a second in the whole window: the stores' (the rail), and the hero's a frame later.
    await mount();
    await deliver(1);
    await deliver(2);
    const renders = providerRenders();
    const before = { ...commits };
    for (let n = 3; n <= 12; n += 1) {
      await deliver(n);
      expect(railSeconds(), `second ${n}`).toBe(n);
      expect(heroSeconds(), `second ${n}`).toBe(EARLIER + n);
    }
    expect(providerRenders() - renders).toBe(0);
    expect(commits.context - before.context).toBe(0);
    expect(commits.hero - before.hero).toBe(10);
    expect(commits.rail - before.rail).toBe(10);
    expect(commits.window - before.window).toBe(20);
  });

  it('a reader of the whole value still follows it to the second', async () => {
    await mount();
    render(<SecondReader />, { wrapper: ({ children }) => <TimeTrackingProvider>{children}</TimeTrackingProvider> });
    for (let n = 1; n <= 4; n += 1) await deliver(n);
    const renders = providerRenders();
    await deliver(5);
    expect(text('seconds')).toBe(`5 ${EARLIER + 5} key 5`);
    expect(providerRenders()).toBe(renders);
  });

  it.each<[string, Partial<LiveTrackingSnapshot>, string]>([
    ['idle', { activityStatus: 'idle' }, 'idle e1 -'],
    ['a template break', { templateBreakActive: true }, 'break e1 -'],
    ['a project switch (a new entry)', { entryId: 'e2', projectId: 'p2', sessionStart: new Date(START + 5_000).toISOString() }, 'active e2 -'],
    ['a focus phase', { focusSessionInfo: { isActive: true, sessionState: 'break', sessionSeconds: 6, blockCountdownSeconds: 290, progress: 0.1 } }, 'active e1 break'],
    ['Stop', { isTracking: false, entryId: null, sessionStart: null }, 'stopped - -'],
  ])('%s reaches the provider\'s context readers with its own snapshot', async (_name, over, shown) => {
    await mount();
    for (let n = 1; n <= 5; n += 1) await deliver(n);
    expect(text('context')).toBe('active e1 -');
    const renders = providerRenders();
    await deliver(6, over);
    expect(text('context')).toBe(shown);
    expect(providerRenders()).toBeGreaterThan(renders);
    // The rail follows it in the same snapshot.
    const rail = document.querySelector('.nl-rail-clock')?.textContent ?? '';
    if (over.isTracking === false) expect(rail).toBe('Start tracking');
    else expect(rail).not.toBe('Start tracking');
  });

  it("a focus session's clock moving renders the provider no more than the seconds do", async () => {
    await mount();
    const focus = (n: number) => ({ focusSessionInfo: { isActive: true, sessionState: 'focus', sessionSeconds: n, blockCountdownSeconds: 1500 - n, progress: n / 1500, templateId: 't1', workDurationSeconds: 1500, breakDurationSeconds: 300 } });
    for (let n = 1; n <= 3; n += 1) await deliver(n, focus(n));
    const renders = providerRenders();
    for (let n = 4; n <= 8; n += 1) await deliver(n, focus(n));
    expect(providerRenders()).toBe(renders);
    expect(railSeconds()).toBe(8);
  });
});
