// The debug overlay's timer adjustments and its database list: the setters
// the tracking controller offers, manual time kept by the debug controls
// alone, and the local and hosted entries with their refresh.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { useState } from 'react';
import { installFakeBridge, type FakeBridge } from '../../testing/fakeBridge';
import { NO_MANUAL_SECONDS, type ManualSeconds } from './manualTime';

// The live figures as the tracking provider gives them: the tracked seconds with the manual time held by the debug controls.
const tracking = {
  isTracking: false, currentEntry: null, templateBreakActive: false, idleCountdown: 0, activityStatus: 'active', activeProject: null, activeTemplateId: null,
  dailyGoalHours: 8, idleThresholdSeconds: 300,
  get liveProductiveSeconds() {
    return 600 + manualHolder.value.productive;
  },
  get liveIdleSeconds() {
    return 60 + manualHolder.value.idle;
  },
  get liveBreakSeconds() {
    return manualHolder.value.break;
  },
  setDailyGoalHours: vi.fn(), setIdleThreshold: vi.fn(),
};
vi.mock('../../tracker/trackingContext', () => ({ useTimeTracking: () => tracking }));
let manualHolder: { value: ManualSeconds; set: (m: ManualSeconds) => void } = { value: NO_MANUAL_SECONDS, set: () => undefined };
vi.mock('../DebugProvider', () => ({
  useDebugControls: () => ({
    timerSpeed: 1, setTimerSpeed: () => undefined, candleStageOverride: undefined, setCandleStageOverride: () => undefined, requestedScreen: undefined, setRequestedScreen: () => undefined,
    manualSeconds: manualHolder.value, setManualSeconds: manualHolder.set, resetManualSeconds: () => manualHolder.set(NO_MANUAL_SECONDS),
  }),
}));
const auth = { user: { id: 'acct' } as { id: string } | null };
vi.mock('../../cloud/authContext', () => ({ useAuth: () => auth }));
const cloud = { configured: true, answer: { data: [] as unknown[] | null, error: null as { message: string } | null }, asked: [] as unknown[][] };
vi.mock('../../cloud/cloudClient', () => {
  const chain: Record<string, unknown> = {};
  for (const m of ['select', 'eq', 'gte', 'order']) chain[m] = (...a: unknown[]) => (cloud.asked.push([m, ...a]), chain);
  chain.then = (resolve: (v: unknown) => void) => resolve(cloud.answer);
  return {
    get isCloudConfigured() {
      return cloud.configured;
    },
    cloudClient: { from: (t: string) => (cloud.asked.push(['from', t]), chain) },
  };
});
const notices: unknown[][] = [];
vi.mock('../../kit/notices/notificationManager', () => ({
  getNotificationManager: () => ({ showSimple: async (...a: unknown[]) => void notices.push(a), getEventLog: () => [], onLogUpdate: () => () => undefined }),
  NotificationTemplates: {},
}));

const { DebugOverlayTab } = await import('./DebugOverlayTab');

// The overlay with the manual time held as the debug controls would hold it.
function Overlay() {
  const [value, set] = useState<ManualSeconds>(NO_MANUAL_SECONDS);
  manualHolder = { value, set };
  return <DebugOverlayTab />;
}

const today = (h: number) => {
  const d = new Date();
  d.setHours(h, 0, 0, 0);
  return d.toISOString();
};
// The store's entry records carry `synced` 0 whatever the row holds, so every local entry reads unsynced.
const local = [
  { id: 'l1', entry_type: 'work', start_time: today(9), end_time: today(10), duration: 3600, productive_time: 3000, idle_time: 600, context_switches_count: 3, is_active: false, synced: 0 },
  { id: 'l2', entry_type: 'break', start_time: today(10), end_time: null, duration: 0, productive_time: 0, idle_time: 0, context_switches_count: 0, is_active: true, synced: 1 },
];

let fake: FakeBridge;
let rows: unknown[];
beforeEach(() => {
  fake = installFakeBridge('dashboard');
  rows = local;
  fake.handlers.set('get_today_time_entries_local', () => rows);
  auth.user = { id: 'acct' };
  cloud.configured = true;
  cloud.answer = { data: [], error: null };
  cloud.asked = [];
  notices.length = 0;
  tracking.setDailyGoalHours.mockClear();
  tracking.setIdleThreshold.mockClear();
});
afterEach(() => {
  cleanup();
  fake.uninstall();
  vi.useRealTimers();
});

const reads = () => fake.calls.filter((c) => c.cmd === 'get_today_time_entries_local').length;

describe('adjusting the timers', () => {
  it("sets the goal and the idle threshold through the controller's setters, refusing values under the minimum", () => {
    render(<Overlay />);
    const goal = screen.getByRole('spinbutton', { name: 'Goal (h)' });
    expect(goal.getAttribute('min')).toBe('0');
    expect(goal.getAttribute('step')).toBe('0.5');
    fireEvent.change(goal, { target: { value: '6.5' } });
    fireEvent.click(screen.getByRole('button', { name: 'Set goal' }));
    expect(tracking.setDailyGoalHours).toHaveBeenCalledWith(6.5);
    const idle = screen.getByRole('spinbutton', { name: 'Idle (s)' });
    expect([idle.getAttribute('min'), idle.getAttribute('step')]).toEqual(['5', '5']);
    fireEvent.change(idle, { target: { value: '4' } });
    expect((screen.getByRole('button', { name: 'Set idle' }) as HTMLButtonElement).disabled).toBe(true);
    fireEvent.change(idle, { target: { value: '45' } });
    fireEvent.click(screen.getByRole('button', { name: 'Set idle' }));
    expect(tracking.setIdleThreshold).toHaveBeenCalledWith(45);
  });

  it('adds manual minutes as seconds beside the live figures, and resets them, without a command', () => {
    render(<Overlay />);
    fireEvent.change(screen.getByRole('spinbutton', { name: '+Prod (m)' }), { target: { value: '5' } });
    fireEvent.change(screen.getByRole('spinbutton', { name: '+Idle (m)' }), { target: { value: '1.5' } });
    fireEvent.change(screen.getByRole('spinbutton', { name: '+Break (m)' }), { target: { value: '2' } });
    fireEvent.click(screen.getByRole('button', { name: 'Add time' }));
    fireEvent.click(screen.getByRole('button', { name: 'Add time' }));
    expect(screen.getByTestId('manual-time').textContent).toBe('Manual: productive 10m 0s · idle 3m 0s · break 4m 0s');
    expect(screen.getByTestId('with-manual').textContent).toBe('With manual: productive 20m 0s · idle 4m 0s · break 4m 0s');
    fireEvent.click(screen.getByRole('button', { name: 'Reset manual' }));
    expect(screen.getByTestId('manual-time').textContent).toBe('Manual: productive 0m 0s · idle 0m 0s · break 0m 0s');
    expect(fake.calls).toEqual([]);
  });
});

async function openDatabase() {
  render(<Overlay />);
  fireEvent.click(screen.getByRole('tab', { name: 'Database' }));
}

describe("the database tab's entries", () => {
  it("lists today's local entries with their badges and counts, and the debug query's notice", async () => {
    await openDatabase();
    expect(screen.getByText('Loading...')).toBeTruthy();
    const list = await screen.findByRole('list', { name: 'Entries' });
    const [first, second] = within(list).getAllByRole('listitem');
    expect(within(first).getByRole('img', { name: 'work' })).toBeTruthy();
    expect(first.textContent).toContain('UNSYNCED');
    expect(first.textContent).not.toContain('ACTIVE');
    expect(first.textContent).toContain('60m 0s · productive 50m 0s · idle 10m 0s · switches 3');
    expect(within(second).getByRole('img', { name: 'break' })).toBeTruthy();
    expect(second.textContent).toContain('ACTIVE');
    expect(second.textContent).toContain('UNSYNCED');
    expect(screen.getByText('Entries: 2')).toBeTruthy();
    expect(screen.getByText('Unsynced: 2')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Debug Query' }));
    expect(notices).toEqual([['Debug', 'Supabase disabled; local DB only', 'info']]);
  });

  it('reads again every 5 s and on Refresh while shown, and stops on leaving the tab or folding', async () => {
    vi.useFakeTimers();
    rows = [];
    await openDatabase();
    await act(async () => {
      await vi.advanceTimersByTimeAsync(0);
    });
    expect(screen.getByText('No entries today')).toBeTruthy();
    expect(reads()).toBe(1);
    await act(async () => {
      await vi.advanceTimersByTimeAsync(5000);
    });
    expect(reads()).toBe(2);
    rows = local;
    fireEvent.click(screen.getByRole('button', { name: 'Refresh' }));
    await act(async () => {
      await vi.advanceTimersByTimeAsync(0);
    });
    expect(reads()).toBe(3);
    expect(screen.getByText('Entries: 2')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Fold' }));
    await act(async () => {
      await vi.advanceTimersByTimeAsync(15_000);
    });
    expect(reads()).toBe(3);
    fireEvent.click(screen.getByRole('button', { name: 'Unfold' }));
    fireEvent.click(screen.getByRole('tab', { name: 'Database' }));
    await act(async () => {
      await vi.advanceTimersByTimeAsync(0);
    });
    expect(reads()).toBe(4);
    fireEvent.click(screen.getByRole('tab', { name: 'Tracking' }));
    await act(async () => {
      await vi.advanceTimersByTimeAsync(15_000);
    });
    expect(reads()).toBe(4);
  });

  it("the cloud tab lists the account's hosted rows since today's UTC date", async () => {
    cloud.answer = { data: [{ id: 'c1', entry_type: 'work', start_time: today(11), end_time: today(12), duration: 3600, productive_time: 3600, idle_time: 0, context_switches_count: 1, is_active: false }], error: null };
    await openDatabase();
    fireEvent.click(screen.getByRole('tab', { name: 'Cloud' }));
    const list = await screen.findByRole('list', { name: 'Entries' });
    expect(within(list).getAllByRole('listitem')).toHaveLength(1);
    expect(list.textContent).not.toContain('UNSYNCED');
    expect(screen.getByText('Entries: 1')).toBeTruthy();
    expect(screen.getByText('Unsynced: 2')).toBeTruthy();
    expect(cloud.asked).toContainEqual(['eq', 'user_id', 'acct']);
    expect(cloud.asked).toContainEqual(['gte', 'start_time', new Date().toISOString().slice(0, 10)]);
  });

  it('a failed read leaves the last list: the hosted one with its message, the local one silently', async () => {
    cloud.answer = { data: [{ id: 'c1', entry_type: 'work', start_time: today(11), duration: 60, is_active: false }], error: null };
    await openDatabase();
    fireEvent.click(screen.getByRole('tab', { name: 'Cloud' }));
    await screen.findByText('Entries: 1');
    cloud.answer = { data: null, error: { message: 'TypeError: Failed to fetch' } };
    fake.handlers.set('get_today_time_entries_local', () => {
      throw new Error('store busy');
    });
    fireEvent.click(screen.getByRole('button', { name: 'Refresh' }));
    expect((await screen.findByRole('alert')).textContent).toBe('TypeError: Failed to fetch');
    expect(screen.getByText('Entries: 1')).toBeTruthy();
    expect(screen.getByText('Unsynced: 2')).toBeTruthy();
    fireEvent.click(screen.getByRole('tab', { name: 'Local' }));
    await screen.findByText('Loading...');
    expect(screen.queryByRole('list', { name: 'Entries' })).toBeNull();
    fake.handlers.set('get_today_time_entries_local', () => local);
    fireEvent.click(screen.getByRole('button', { name: 'Refresh' }));
    await screen.findByText('Entries: 2');
    fake.handlers.set('get_today_time_entries_local', () => {
      throw new Error('store busy');
    });
    fireEvent.click(screen.getByRole('button', { name: 'Refresh' }));
    await act(async () => {
      await Promise.resolve();
    });
    expect(screen.getByText('Entries: 2')).toBeTruthy();
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it.each([
    ['signed out', () => (auth.user = null), 'Not signed in'],
    ['without a cloud set-up', () => (cloud.configured = false), 'Supabase disabled'],
    ['unreachable', () => (cloud.answer = { data: null, error: { message: 'TypeError: Failed to fetch' } }), 'TypeError: Failed to fetch'],
  ])('the cloud tab %s shows the error text', async (_name, arrange, text) => {
    arrange();
    await openDatabase();
    fireEvent.click(screen.getByRole('tab', { name: 'Cloud' }));
    expect((await screen.findByRole('alert')).textContent).toBe(text);
    expect(screen.getByText('Entries: 0')).toBeTruthy();
    expect(screen.queryByText('No entries today')).toBeNull();
  });
});
