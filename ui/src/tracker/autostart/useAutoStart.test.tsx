// What starts tracking by itself in the tracker window: an app rule whose program
// stays in front, and nothing else (the stored "Start tracking on launch" included).
import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { installFakeBridge, type FakeBridge } from '../../testing/fakeBridge';
import type { UserProfile } from '../../kit/data/profileLoad';
import type { Project } from '../../kit/data/records';
import { setTrackingReady } from '../readiness';
import { AUTO_START_MATCH_MS, AUTO_START_POLL_MS } from './autoStart';
import { useAutoStart, type AutoStartHooks } from './useAutoStart';

const PROJECT = { id: 'p-1', name: 'Client Alpha' } as Project;

let fake: FakeBridge;
beforeEach(() => {
  vi.useFakeTimers();
  fake = installFakeBridge('main');
  fake.handlers.set('get_active_app_window', () => ({ app_name: 'Code', window_title: 'main.ts', exe_path: '/usr/bin/code' }));
  setTrackingReady(true);
});
afterEach(() => {
  setTrackingReady(false);
  fake.uninstall();
  vi.useRealTimers();
});

function mount(rules: Record<string, unknown>[]) {
  fake.handlers.set('get_app_rules_local', () => rules);
  const startTracking = vi.fn(async (projectId?: string | null) => ({ id: 'e-1', project_id: projectId ?? null }) as never);
  const hooks = { current: {} as AutoStartHooks };
  const view = renderHook(() =>
    useAutoStart({
      enabled: true,
      profile: { id: 'u-1', start_tracking_on_launch: 1, notifications_enabled: 0 } as unknown as UserProfile,
      isTracking: false,
      projects: [PROJECT],
      activeProject: PROJECT,
      startTracking,
      syncActiveProject: () => undefined,
      isTrackingMutationInFlight: () => false,
      hooks,
    }),
  );
  return { startTracking, view };
}

describe('starting by itself', () => {
  test('a launch with "Start tracking on launch" stored on starts nothing', async () => {
    const { startTracking, view } = mount([]);
    await act(() => vi.advanceTimersByTimeAsync(AUTO_START_MATCH_MS * 2));
    expect(fake.calls.some((c) => c.cmd === 'get_app_rules_local')).toBe(true);
    expect(startTracking).not.toHaveBeenCalled();
    view.unmount();
  });

  test("an app rule's program held in front starts tracking, once, from the rule", async () => {
    const { startTracking, view } = mount([{ id: 'r-1', user_id: 'u-1', app_name: 'Code', exe_path: null, trigger_enabled: true, project_id: null, created_at: '2026-12-20T08:00:00Z', updated_at: '2026-12-20T08:00:00Z' }]);
    await act(() => vi.advanceTimersByTimeAsync(AUTO_START_MATCH_MS + AUTO_START_POLL_MS * 2));
    expect(startTracking.mock.calls).toEqual([['p-1', null, 'auto']]);
    view.unmount();
  });
});
