// Rules of the diagnostics page: the activity stream only listens (the
// metrics service is the tracker's, stopping it would end the running
// tracker's input counting), the stored session is cleared only after an
// unlink that succeeded; and the overlay's way to the lab and to a screen.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { installFakeBridge, type FakeBridge } from '../../testing/fakeBridge';
import { ActivityStream } from './ActivityStream';
import { DebugOverlayTab } from './DebugOverlayTab';

const tracking = { isTracking: true, currentEntry: null, templateBreakActive: false, idleCountdown: 0, activityStatus: 'active', activeProject: null, activeTemplateId: null, dailyGoalHours: 8, idleThresholdSeconds: 300, liveProductiveSeconds: 0, liveIdleSeconds: 0, liveBreakSeconds: 0 };
vi.mock('../../tracker/trackingContext', () => ({ useTimeTracking: () => tracking }));
vi.mock('../../cloud/authContext', () => ({ useAuth: () => ({ user: null }) }));
const setRequestedScreen = vi.fn();
vi.mock('../DebugProvider', () => ({
  useDebugControls: () => ({ timerSpeed: 1, setTimerSpeed: () => undefined, candleStageOverride: undefined, setCandleStageOverride: () => undefined, requestedScreen: undefined, setRequestedScreen, manualSeconds: { productive: 0, idle: 0, break: 0 } }),
}));
const openDashboardWindow = vi.fn(async (_page: string) => undefined);
vi.mock('../../windows/dashboardWindow', () => ({ openDashboardWindow: (page: string) => openDashboardWindow(page) }));

let fake: FakeBridge;
beforeEach(() => {
  fake = installFakeBridge('dashboard');
  fake.handlers.set('get_today_time_entries_local', () => []);
});
afterEach(() => {
  cleanup();
  fake.uninstall();
});

// The database tab also reads today's entries; these tests look at the other commands.
const commands = () => fake.calls.map((c) => c.cmd).filter((c) => c !== 'get_today_time_entries_local');

describe('the activity stream', () => {
  it('listens while wanted and the tracker runs, and never starts or stops the metrics', async () => {
    render(<ActivityStream />);
    fireEvent.click(screen.getByRole('button', { name: 'Start stream' }));
    await screen.findByText('Waiting…');
    await act(async () => {
      await Promise.resolve();
    });
    expect(fake.listenerCount('activity-metrics')).toBe(1);
    act(() => fake.deliver('activity-metrics', { keystrokes: 42, scroll_distance: 240, mouse_distance: 1500 }, null));
    await screen.findByText('Streaming');
    expect(screen.getByText('42')).toBeTruthy();
    expect(screen.getByText('2.0 notches')).toBeTruthy();
    expect(screen.getByText('1.5 m')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Stop stream' }));
    await screen.findByText('Inactive');
    expect(fake.listenerCount('activity-metrics')).toBe(0);
    expect(commands().filter((c) => c.includes('metrics'))).toEqual([]);
  });
});

describe('unlinking the cloud account', () => {
  // Under a parallel run on a crowded machine the answer came later than findByText's default second.
  async function unlink() {
    render(<DebugOverlayTab />);
    fireEvent.click(screen.getByRole('tab', { name: 'Database' }));
    fireEvent.click(screen.getByRole('button', { name: 'Unlink cloud account (dev)' }));
  }

  it('keeps the stored session when the unlink is refused', async () => {
    fake.handlers.set('unlink_auth_user', () => {
      throw new Error('Debug commands are disabled in release builds.');
    });
    fake.handlers.set('session_clear', () => null);
    await unlink();
    await screen.findByText('Unlink Failed', undefined, { timeout: 10_000 });
    expect(screen.getByRole('alert').textContent).toContain('Debug commands are disabled in release builds.');
    expect(commands()).toEqual(['unlink_auth_user']);
  });

  it('clears the stored session after an unlink that succeeded', async () => {
    fake.handlers.set('unlink_auth_user', () => null);
    fake.handlers.set('session_clear', () => null);
    await unlink();
    await screen.findByText('Unlinked', undefined, { timeout: 10_000 });
    expect(screen.getByRole('status').textContent).toContain('Device unlinked from cloud account. Restart to re-run auth.');
    expect(commands()).toEqual(['unlink_auth_user', 'session_clear']);
  });
});

describe("the overlay's tracking tab", () => {
  it('opens the dashboard on the candle lab, and a chosen screen becomes the requested one', async () => {
    render(<DebugOverlayTab />);
    fireEvent.click(screen.getByRole('button', { name: 'Open Vantory Lab' }));
    expect(openDashboardWindow).toHaveBeenCalledWith('candle-lab');
    fireEvent.change(screen.getByRole('combobox', { name: 'Go to screen' }), { target: { value: 'profile-2-1' } });
    expect(setRequestedScreen).toHaveBeenLastCalledWith('profile-2-1');
  });
});
