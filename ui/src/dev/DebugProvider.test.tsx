import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, render } from '@testing-library/react';
import { installFakeBridge, type FakeBridge } from '../testing/fakeBridge';
import { AuthProvider } from '../cloud/authContext';
import { UserProvider } from '../user/UserProvider';
import { Candle } from '../kit/candle/Candle';
import { candleGeometry } from '../kit/candle/candleArt';
import { DebugProvider, useDebugControls, type DebugControls } from './DebugProvider';

let fake: FakeBridge;
let controls: DebugControls;
function Probe() {
  controls = useDebugControls();
  return null;
}
const profile = { id: 'p1', candle_global_combined_offset: -300, candle_global_wick_offset: 40, candle_global_flame_offset: 180 };

beforeEach(() => {
  localStorage.clear();
  fake = installFakeBridge();
  fake.handlers.set('get_current_user', () => profile);
  fake.handlers.set('update_user', (args) => ({ ...profile, ...(args.request as object) }));
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  delete window.__vantory;
});

async function mount() {
  render(
    <AuthProvider>
      <UserProvider>
        <DebugProvider>
          <Probe />
          <Candle size={100} stage={4} animate={false} />
        </DebugProvider>
      </UserProvider>
    </AuthProvider>,
  );
  await act(async () => {});
}

const wickTop = () => (document.querySelector('.candle__wick') as HTMLElement).style.top;
const flameTop = () => (document.querySelector('.candle__flame') as HTMLElement).style.top;

describe('DebugProvider', () => {
  it.each([
    ['the defaults without a profile tuning', null, { combinedOffset: -315, wickOffset: 53, flameOffset: 200 }],
    ['the profile tuning on first load', profile, { combinedOffset: -300, wickOffset: 40, flameOffset: 180 }],
  ])('every candle of the window draws with the global tuning: %s', async (_, user, tuning) => {
    fake.handlers.set('get_current_user', () => user);
    await mount();
    const g = candleGeometry(100, 4, tuning);
    expect([wickTop(), flameTop()]).toEqual([`${g.wick.top}px`, `${g.flame.top}px`]);
    // A change of the tuning moves the artwork of the candle already drawn.
    act(() => controls.setCandleGlobalTuning({ wickOffset: tuning.wickOffset + 20 }));
    expect(wickTop()).toBe(`${candleGeometry(100, 4, { ...tuning, wickOffset: tuning.wickOffset + 20 }).wick.top}px`);
    expect(flameTop()).toBe(`${g.flame.top}px`);
  });

  it('starts with the initial controls', async () => {
    fake.handlers.set('get_current_user', () => null);
    await mount();
    expect(controls).toMatchObject({ panelOpen: false, windowPreset: 'narrow', timerSpeed: 1, viewMode: 'auto', requestedScreen: undefined });
    expect(controls.candleGlobalTuning).toEqual({ combinedOffset: -315, wickOffset: 53, flameOffset: 200 });
  });

  it('keeps manual time in memory only: no command and nothing stored', async () => {
    fake.handlers.set('get_current_user', () => null);
    await mount();
    const before = fake.calls.length;
    const stored = { ...localStorage };
    expect(controls.manualSeconds).toEqual({ productive: 0, idle: 0, break: 0 });
    act(() => controls.setManualSeconds({ productive: 300, idle: 60, break: 0 }));
    expect(controls.manualSeconds).toEqual({ productive: 300, idle: 60, break: 0 });
    act(() => controls.resetManualSeconds());
    expect(controls.manualSeconds).toEqual({ productive: 0, idle: 0, break: 0 });
    expect(fake.calls.length).toBe(before);
    expect({ ...localStorage }).toEqual(stored);
  });

  it('a profile carrying offsets on first load overrides the stored tuning', async () => {
    localStorage.setItem('candle:tuning:version', '2026-02-01');
    localStorage.setItem('candle:tuning:global', JSON.stringify({ combinedOffset: 1, wickOffset: 2, flameOffset: 3 }));
    await mount();
    expect(controls.candleGlobalTuning).toEqual({ combinedOffset: -300, wickOffset: 40, flameOffset: 180 });
    expect(JSON.parse(localStorage.getItem('candle:tuning:global')!)).toEqual({ combinedOffset: -300, wickOffset: 40, flameOffset: 180 });
  });

  it('three wick changes within 200 ms write the profile once', async () => {
    await mount();
    vi.useFakeTimers();
    for (const wick of [41, 42, 43]) {
      act(() => controls.setCandleGlobalTuning({ wickOffset: wick }));
      act(() => {
        vi.advanceTimersByTime(60);
      });
    }
    await act(async () => vi.advanceTimersByTime(300));
    const writes = fake.calls.filter((c) => c.cmd === 'update_user');
    expect(writes).toHaveLength(1);
    expect(writes[0].args).toEqual({
      id: 'p1',
      request: { candle_global_combined_offset: -300, candle_global_wick_offset: 43, candle_global_flame_offset: 180 },
    });
  });

  it('follows another window’s storage changes', async () => {
    await mount();
    act(() => {
      window.dispatchEvent(new StorageEvent('storage', { key: 'candle:tuning:global', newValue: JSON.stringify({ wickOffset: 9 }) }));
    });
    expect(controls.candleGlobalTuning).toEqual({ combinedOffset: -315, wickOffset: 9, flameOffset: 200 });
    act(() => {
      window.dispatchEvent(new StorageEvent('storage', { key: 'candle:tuning:global', newValue: '{bad' }));
      window.dispatchEvent(new StorageEvent('storage', { key: 'candle:tuning', newValue: JSON.stringify({ k: { 1: { flameOffset: 2 } } }) }));
    });
    expect(controls.candleGlobalTuning.wickOffset).toBe(9);
    expect(controls.candleTuning).toEqual({ k: { 1: { wickOffset: 0, flameOffset: 2, combinedOffset: 0 } } });
  });

  it('outside the provider the hook fails', () => {
    const spy = vi.spyOn(console, 'error').mockImplementation(() => {});
    expect(() => render(<Probe />)).toThrow('useDebugControls must be used within DebugProvider');
    spy.mockRestore();
  });
});

describe('"Go to screen" across windows', () => {
  it('a choice made in the dashboard window goes to the tracker window, which is shown', async () => {
    fake.uninstall();
    fake = installFakeBridge('dashboard');
    fake.handlers.set('get_current_user', () => null);
    fake.handlers.set('plugin:window|show', () => null);
    fake.handlers.set('plugin:window|set_focus', () => null);
    await mount();
    await act(async () => controls.setRequestedScreen('profile-2-1'));
    await act(async () => {});
    expect(controls.requestedScreen).toBe('profile-2-1');
    expect(fake.emitted).toContainEqual({ target: 'main', event: 'debug:requested-screen', payload: { screen: 'profile-2-1' } });
    expect(fake.calls.filter((c) => c.cmd.startsWith('plugin:window|')).map((c) => [c.cmd, c.args.label])).toEqual([
      ['plugin:window|show', 'main'],
      ['plugin:window|set_focus', 'main'],
    ]);
  });

  it('the tracker window takes a request from its own windows only, and sends nothing itself', async () => {
    fake.handlers.set('get_current_user', () => null);
    await mount();
    act(() => fake.deliver('debug:requested-screen', { screen: 'schedule-11-3' }, null));
    expect(controls.requestedScreen).toBeUndefined();
    act(() => fake.deliver('debug:requested-screen', { screen: 'schedule-11-3' }, 'dashboard'));
    expect(controls.requestedScreen).toBe('schedule-11-3');
    act(() => controls.setRequestedScreen(undefined));
    await act(async () => controls.setRequestedScreen('tracking'));
    expect(fake.emitted.filter((e) => e.event === 'debug:requested-screen')).toEqual([]);
  });
});
