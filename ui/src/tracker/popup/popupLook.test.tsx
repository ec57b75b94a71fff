// The developer controls' readers in the popup: the view modes' looks, the
// candle stage override and the timer speed of the focus session.
import { describe, expect, it, vi } from 'vitest';
import { renderHook } from '@testing-library/react';
import type { ReactNode } from 'react';
import { popupLook, type RealLook } from './popupLook';
import { candleStage } from './TrackerPopup';
import { useTrackerFocus } from './useFocusSession';
import { TrackerPortsContext, type TrackerDevHooks } from '../framePorts';
import type { TimeTrackingValue } from '../trackingContext';

vi.mock('../../user/UserProvider', () => ({ useUser: () => ({ currentUser: null, updateUserData: async () => undefined }) }));

const stopped: RealLook = {
  isTracking: false, activityStatus: 'away', templateBreakActive: false, onBreak: false, sessionActive: false,
  countdown: null, focusProgress: 0.5, breakProgress: 0.5, blockDone: false,
};

describe('popupLook', () => {
  it.each([
    ['auto, not tracking', 'auto', stopped, { status: 'Not tracking', live: false, onBreak: false, countdown: null, focusProgress: 0, breakProgress: 0 }],
    ['auto, away', 'auto', { ...stopped, isTracking: true, activityStatus: 'idle', sessionActive: true, countdown: 90 }, { status: 'Away', live: false, countdown: 90, focusProgress: 0.5 }],
    ['live preview', 'live', stopped, { status: 'Live session', statusKind: 'live', live: true, onBreak: false, sessionActive: true, countdown: 900, focusProgress: 0.35, breakProgress: 0 }],
    ['break preview', 'break', stopped, { status: 'On a break', statusKind: 'break', live: true, onBreak: true, sessionActive: true, countdown: 180, focusProgress: 0.35, breakProgress: 0.7 }],
    ['an unknown mode reads as auto', 'other', stopped, { status: 'Not tracking' }],
  ])('%s', (_name, mode, real, look) => {
    expect(popupLook(mode, real as RealLook)).toMatchObject(look);
  });
});

describe('candleStage', () => {
  it.each([
    [4 * 3600, 8, undefined, 7],
    [8 * 3600, 8, undefined, 12],
    [4 * 3600, 8, 3, 3],
    [0, 8, 12.4, 12],
    [0, 8, 40, 12],
    [0, 8, -2, 1],
  ])('%i s of a %i h goal with the override %s: stage %i', (total, goal, override, stage) => {
    expect(candleStage(total, goal, override)).toBe(stage);
  });
});

describe('the focus session at a developer timer speed', () => {
  const tracking = (seconds: number) =>
    ({ liveSessionSeconds: seconds, liveTotalSeconds: seconds, currentEntry: { id: 'e1' }, isTracking: true, liveLastTickMs: 1_000_000 + seconds * 1000, setActiveTemplateId: () => {}, setTemplateBreakActive: () => {} }) as unknown as TimeTrackingValue;
  const dev = (timerSpeed: number): TrackerDevHooks => ({
    manualSeconds: { productive: 0, idle: 0, break: 0 }, setManualSeconds: () => {}, resetManualSeconds: () => {}, readSessionInfo: () => null, updateSessionInfo: () => {}, timerSpeed,
  });

  it.each([
    [1, 3],
    [10, 30],
  ])('at speed %i three live seconds count %i seconds of work', (speed, worked) => {
    const wrapper = ({ children }: { children: ReactNode }) => <TrackerPortsContext.Provider value={{ dev: dev(speed) }}>{children}</TrackerPortsContext.Provider>;
    const { result, rerender } = renderHook(({ s }) => useTrackerFocus(tracking(s)), { wrapper, initialProps: { s: 0 } });
    expect(result.current.isActive).toBe(true);
    for (const s of [1, 2, 3]) rerender({ s });
    expect(result.current.session.workElapsed).toBe(worked);
  });
});
