// Custom focus durations typed in the tracker popup, kept across a relaunch: the
// focus length on the profile, the break in this machine's local settings, apart
// from the break nudge interval of the notification settings.
import { afterEach, describe, expect, it, vi } from 'vitest';
import { act, renderHook } from '@testing-library/react';
import { useTrackerFocus } from './useFocusSession';
import type { TimeTrackingValue } from '../trackingContext';

type Profile = Record<string, unknown> & { id: string };
const user = vi.hoisted(() => ({ profile: null as (Record<string, unknown> & { id: string }) | null }));
vi.mock('../../user/UserProvider', () => ({
  useUser: () => ({
    currentUser: user.profile,
    updateUserData: async (_id: string, patch: Record<string, unknown>) => {
      user.profile = { ...user.profile!, ...patch };
    },
  }),
}));

const stopped = { liveSessionSeconds: 0, liveTotalSeconds: 0, currentEntry: null, isTracking: false, liveLastTickMs: 1_000_000, setActiveTemplateId: () => {}, setTemplateBreakActive: () => {} } as unknown as TimeTrackingValue;

/** One launch of the tracker window on the stored profile. */
function launch(profile: Profile) {
  user.profile = profile;
  return renderHook(() => useTrackerFocus(stopped));
}

const durationsOf = (h: ReturnType<typeof launch>) => ({ id: h.result.current.template.id, workDuration: h.result.current.template.workDuration, breakDuration: h.result.current.template.breakDuration });

afterEach(() => {
  localStorage.clear();
  user.profile = null;
});

describe('custom durations across a relaunch', () => {
  const base: Profile = { id: 'u1', default_template_id: 'pomodoro', focus_duration_minutes: 25, break_interval_minutes: 50 };

  it.each([
    ['a 1-minute break', { workDuration: 25, breakDuration: 1 }],
    ['a focus and a break of the user\u2019s own', { workDuration: 41, breakDuration: 7 }],
  ])('%s comes back, with the nudge interval of 50 left out of it and unchanged', (_name, durations) => {
    const first = launch(base);
    act(() => first.result.current.setDurations(durations));
    expect(durationsOf(first)).toEqual({ id: 'custom', ...durations });
    first.unmount();

    const stored = user.profile!;
    expect(stored).toMatchObject({ default_template_id: 'custom', focus_duration_minutes: durations.workDuration, break_interval_minutes: 50 });
    const again = launch(stored);
    expect(durationsOf(again)).toEqual({ id: 'custom', ...durations });
  });

  it('a changed nudge interval leaves the stored custom break alone', () => {
    const first = launch(base);
    act(() => first.result.current.setDurations({ workDuration: 30, breakDuration: 1 }));
    first.unmount();
    const again = launch({ ...user.profile!, break_interval_minutes: 20 });
    expect(durationsOf(again)).toEqual({ id: 'custom', workDuration: 30, breakDuration: 1 });
  });

  it.each([
    ['the profile\u2019s minutes', { focus_duration_minutes: 35, break_interval_minutes: 7 }, { workDuration: 35, breakDuration: 7 }],
    ['nothing set', { focus_duration_minutes: 0, break_interval_minutes: null }, { workDuration: 50, breakDuration: 10 }],
  ])('a custom default with no break stored on this machine takes %s', (_name, fields, durations) => {
    const h = launch({ id: 'u1', default_template_id: 'custom', ...fields });
    expect(durationsOf(h)).toEqual({ id: 'custom', ...durations });
  });

  it('a preset picked after a custom break is what comes back', () => {
    const first = launch(base);
    act(() => first.result.current.setDurations({ workDuration: 25, breakDuration: 1 }));
    act(() => first.result.current.choosePreset('deep-work'));
    first.unmount();
    const again = launch({ ...user.profile!, default_template_id: 'deep-work' });
    expect(durationsOf(again)).toEqual({ id: 'deep-work', workDuration: 50, breakDuration: 10 });
  });
});
