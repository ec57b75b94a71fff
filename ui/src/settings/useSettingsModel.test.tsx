import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { DEFAULT_SCHEDULE } from './model/workWindow';

const user = vi.hoisted(() => ({
  current: null as Record<string, unknown> | null,
  loading: false,
  writes: [] as Record<string, unknown>[],
  fail: false,
}));
vi.mock('../user/UserProvider', () => ({
  useUser: () => ({
    currentUser: user.current,
    loading: user.loading,
    updateUserData: async (_id: string, patch: Record<string, unknown>) => {
      if (user.fail) throw new Error('database is locked');
      user.writes.push(structuredClone(patch));
      return { ...user.current, ...patch };
    },
  }),
}));

const { useSettingsModel } = await import('./useSettingsModel');

const profile = { id: 'p1', daily_goal_hours: 8, weekly_goal_hours: 40, monthly_goal_hours: 160, work_schedule: DEFAULT_SCHEDULE, idle_threshold_minutes: 120 };

beforeEach(() => {
  vi.useFakeTimers();
  user.current = structuredClone(profile);
  user.writes = [];
  user.fail = false;
});
afterEach(() => vi.useRealTimers());

const flushPromises = () => act(async () => void (await vi.advanceTimersByTimeAsync(0)));

describe('settings model', () => {
  test('five idle steps within a second write once, with the last value', async () => {
    const { result } = renderHook(() => useSettingsModel());
    for (const v of [150, 180, 210, 240, 270]) {
      act(() => result.current.setIdleThreshold(v));
      await act(async () => void (await vi.advanceTimersByTimeAsync(150)));
    }
    await act(async () => void (await vi.advanceTimersByTimeAsync(450)));
    expect(user.writes).toEqual([{ idle_threshold_minutes: 270 }]);
  });

  test('closing 100 ms after a step still writes it', async () => {
    const { result, unmount } = renderHook(() => useSettingsModel());
    act(() => result.current.setBreakInterval(55));
    await act(async () => void (await vi.advanceTimersByTimeAsync(100)));
    unmount();
    await flushPromises();
    expect(user.writes).toEqual([{ break_interval_minutes: 55 }]);
  });

  test('the page hiding sends what is pending', async () => {
    const { result } = renderHook(() => useSettingsModel());
    act(() => result.current.setCheckInInterval(30));
    act(() => void window.dispatchEvent(new Event('pagehide')));
    await flushPromises();
    expect(user.writes).toEqual([{ project_check_in_interval_minutes: 30 }]);
  });

  test('a drag then Saturday within 450 ms: the last schedule write holds both, goals follow', async () => {
    const { result } = renderHook(() => useSettingsModel());
    act(() => result.current.setWorkWindow({ start: 540, end: 1050 }));
    act(() => result.current.setWorkWindow({ start: 540, end: 1080 }));
    await act(async () => void (await vi.advanceTimersByTimeAsync(200)));
    act(() => result.current.toggleWorkDay('saturday'));
    await act(async () => void (await vi.advanceTimersByTimeAsync(1000)));
    const schedules = user.writes.filter((w) => 'work_schedule' in w);
    const last = schedules.at(-1)!.work_schedule as typeof DEFAULT_SCHEDULE;
    expect(last.saturday).toEqual({ enabled: true, start: '09:00', end: '18:00' });
    expect(last.monday).toEqual({ enabled: true, start: '09:00', end: '18:00' });
    expect(user.writes).toContainEqual({ work_schedule: expect.anything(), daily_goal_hours: 9 });
    const goals = user.writes.filter((w) => 'weekly_goal_hours' in w);
    expect(goals.at(-1)).toEqual({ weekly_goal_hours: 54, monthly_goal_hours: 216 });
    expect(result.current.weeklyGoal).toBe(54);
  });

  test('Saturday on with 8 h and five days writes 48 and 192', async () => {
    const { result } = renderHook(() => useSettingsModel());
    act(() => result.current.toggleWorkDay('saturday'));
    await flushPromises();
    expect(user.writes).toContainEqual({ weekly_goal_hours: 48, monthly_goal_hours: 192 });
  });

  test('a switch writes exactly its column; the footer says saved, then idle', async () => {
    const { result } = renderHook(() => useSettingsModel());
    act(() => result.current.flip('blurWindowTitles'));
    await flushPromises();
    expect(user.writes).toEqual([{ blur_window_titles: true }]);
    expect(result.current.saveState).toBe('saved');
    await act(async () => void (await vi.advanceTimersByTimeAsync(2000)));
    expect(result.current.saveState).toBe('idle');
  });

  test('a failed write shows the error for 5 s and keeps the value', async () => {
    user.fail = true;
    const errors = vi.spyOn(console, 'error').mockImplementation(() => {});
    const { result } = renderHook(() => useSettingsModel());
    act(() => result.current.setTimeFormat('24h'));
    await flushPromises();
    expect(result.current.saveState).toBe('error');
    expect(result.current.timeFormat).toBe('24h');
    expect(errors).toHaveBeenCalledWith('[SETTINGS] Failed to persist settings:', expect.any(Error));
    await act(async () => void (await vi.advanceTimersByTimeAsync(4999)));
    expect(result.current.saveState).toBe('error');
    await act(async () => void (await vi.advanceTimersByTimeAsync(1)));
    expect(result.current.saveState).toBe('idle');
    errors.mockRestore();
  });

  test('without a profile nothing is written, the warning is logged and the footer stays', async () => {
    user.current = null;
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const { result } = renderHook(() => useSettingsModel());
    expect(result.current.hydrated).toBe(false);
    expect(result.current.toggles.billIdleTime).toBe(false);
    act(() => result.current.flip('dndEnabled'));
    await flushPromises();
    expect(user.writes).toEqual([]);
    expect(warn).toHaveBeenCalledWith('[SETTINGS] No active canonical profile loaded; settings write skipped.');
    expect(result.current.saveState).toBe('idle');
    warn.mockRestore();
  });
});
