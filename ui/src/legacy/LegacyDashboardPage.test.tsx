// The older Dashboard over a fake bridge: its reads, the 15 s refresh while
// tracking, the notification centre and the release notes.
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { installFakeBridge, type FakeBridge } from '../testing/fakeBridge';

const tracking = {
  isTracking: false, currentEntry: null, activeProject: null, projects: [{ id: 'a', name: 'Alpha', color: '#EF4444' }, { id: 'b', name: 'Beta', color: '#10B981' }],
  liveTotalSeconds: 3720, liveIdleSeconds: 60, liveBreakSeconds: 0, liveProductiveSeconds: 3000, dailyGoalHours: 8,
};
vi.mock('../tracker/trackingContext', () => ({ useTimeTracking: () => tracking }));
const user = { currentUser: { id: 'p1', display_name: 'Local User', email: 'dana@example.com', notifications_enabled: false, time_format: '24h' } as Record<string, unknown> };
vi.mock('../user/UserProvider', () => ({ useUser: () => user }));

const { LegacyDashboardPage } = await import('./LegacyDashboardPage');

let fake: FakeBridge;
const today = new Date();
const at = (h: number) => new Date(today.getFullYear(), today.getMonth(), today.getDate(), h).toISOString();
const row = (id: string, project: string, productive: number) => ({ id, user_id: 'p1', project_id: project, entry_type: 'work', start_time: at(0), end_time: at(1), productive_time: productive, idle_time: 0, break_time: 0, duration: productive });

// One bridge for the file: the notification manager listens once per window, on the bridge it met first.
beforeAll(() => {
  fake = installFakeBridge('dashboard');
});
afterAll(() => fake.uninstall());
beforeEach(() => {
  localStorage.clear();
  fake.calls.length = 0;
  fake.handlers.set('plugin:app|version', () => '0.4.1');
  fake.handlers.set('get_time_entries_range_local', () => [row('1', 'a', 1800), row('2', 'b', 600), row('3', 'a', 120)]);
  tracking.isTracking = false;
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const reads = () => fake.calls.filter((c) => c.cmd === 'get_time_entries_range_local').length;
const mount = async (onNavigate = vi.fn()) => {
  render(<LegacyDashboardPage onNavigate={onNavigate} />);
  await act(async () => {});
  await act(async () => {});
  return onNavigate;
};

describe('the older Dashboard', () => {
  it("reads today and the week, greets a placeholder name by the e-mail, and lists today's projects", async () => {
    await mount();
    const ranges = fake.calls.filter((c) => c.cmd === 'get_time_entries_range_local').map((c) => [c.args.startDate, c.args.endDate]);
    expect(ranges).toHaveLength(2);
    expect(ranges[0][0]).toBe(ranges[0][1]);
    expect(String(ranges[1][0]) <= String(ranges[0][0]) && String(ranges[0][0]) <= String(ranges[1][1])).toBe(true);
    expect(screen.getByRole('heading', { level: 1 }).textContent).toMatch(/^Good (morning|afternoon|evening), dana$/);
    const rows = [...document.querySelectorAll('.legacy-project-rows li')].map((li) => [li.getAttribute('data-project'), li.getAttribute('data-seconds')]);
    expect(rows).toEqual([['Alpha', '1920'], ['Beta', '600']]);
    expect(screen.getByText('2 active projects')).toBeTruthy();
  });

  it('reads the figures again every 15 s while tracking, and not while idle', async () => {
    vi.useFakeTimers();
    await mount();
    const idle = reads();
    await act(async () => void vi.advanceTimersByTime(30_000));
    expect(reads()).toBe(idle);
    tracking.isTracking = true;
    cleanup();
    await mount();
    const start = reads();
    await act(async () => void vi.advanceTimersByTime(15_000));
    expect(reads()).toBe(start + 2);
  });

  it('opens the notification centre with the newest decisions; Escape and a click outside close it', async () => {
    const onNavigate = await mount();
    act(() => fake.deliver('notification-action', { notificationId: 'abcdefghijkl', actionId: 'open-dashboard' }, null));
    fireEvent.click(screen.getByRole('button', { name: 'Notifications' }));
    const panel = screen.getByRole('dialog', { name: 'Notification centre' });
    expect(within(panel).getByText('Desktop notifications are off')).toBeTruthy();
    expect(within(panel).getByText('action • open dashboard')).toBeTruthy();
    expect(within(panel).getByText('Delivered')).toBeTruthy();
    expect(panel.textContent).toContain('ID abcdefgh');
    fireEvent.keyDown(document, { key: 'Escape' });
    expect(screen.queryByRole('dialog', { name: 'Notification centre' })).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Notifications' }));
    fireEvent.mouseDown(document.body);
    expect(screen.queryByRole('dialog', { name: 'Notification centre' })).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Notifications' }));
    fireEvent.click(screen.getByRole('button', { name: 'Clear' }));
    expect(screen.getByText('No notification activity yet.')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Notification settings' }));
    expect(onNavigate).toHaveBeenCalledWith('settings');
  });

  it('the first visit only remembers the version; an older stored version shows the notes until "Got it"', async () => {
    await mount();
    expect(screen.queryByText(/What's new in/)).toBeNull();
    expect(localStorage.getItem('vantory:last-seen-version')).toBe('0.4.1');
    cleanup();
    localStorage.setItem('vantory:last-seen-version', '0.4.0');
    await mount();
    expect(screen.getByRole('heading', { name: "What's new in 0.4.1" })).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Got it' }));
    expect(screen.queryByText(/What's new in/)).toBeNull();
    expect(localStorage.getItem('vantory:last-seen-version')).toBe('0.4.1');
  });
});
