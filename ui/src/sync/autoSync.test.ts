// Background sync on a scripted clock: off starts nothing, on syncs at once and
// every 5 minutes, only the tracker window runs it, and the setting is read
// again at each step and each evaluation.
import { describe, expect, it } from 'vitest';
import { FakeClock, settle } from '../testing/fakeClock';
import { BACKGROUND_SYNC_INTERVAL_MS, createAutoSync } from './autoSync';

function setup(opts: { view?: string; setting?: () => unknown } = {}) {
  const clock = new FakeClock();
  const synced: string[] = [];
  const logs: string[] = [];
  let handler: (() => void) | null = null;
  let setting: unknown = 1;
  const auto = createAutoSync({
    inShell: () => true,
    view: opts.view ?? 'main',
    readBackgroundSync: async () => (opts.setting ? opts.setting() : setting),
    syncNow: async (reason) => void synced.push(reason),
    timers: clock,
    log: { info: (m) => void logs.push(m), warn: (m) => void logs.push(`warn ${m}`) },
    onSettingsChanged: (h) => void (handler = h),
  });
  return { clock, synced, logs, auto, set: (v: unknown) => (setting = v), fire: () => handler?.() };
}

describe('background sync', () => {
  it('with the setting off starts no interval and logs nothing', async () => {
    const s = setup();
    s.set(0);
    s.auto.startAutoSync();
    await s.clock.advance(BACKGROUND_SYNC_INTERVAL_MS * 2);
    expect(s.synced).toEqual([]);
    expect(s.logs).toEqual([]);
    expect(s.auto.isRunning()).toBe(false);
  });

  it('with the setting on syncs at once and every 5 minutes; a second start does nothing', async () => {
    const s = setup();
    s.auto.startAutoSync();
    s.auto.startAutoSync();
    await settle();
    expect(s.synced).toEqual(['auto-startup']);
    await s.clock.advance(BACKGROUND_SYNC_INTERVAL_MS * 2);
    expect(s.synced).toEqual(['auto-startup', 'auto-background', 'auto-background']);
  });

  it.each(['dashboard', 'mini'])('never runs in the %s window', async (view) => {
    const s = setup({ view });
    s.auto.startAutoSync();
    await s.clock.advance(BACKGROUND_SYNC_INTERVAL_MS);
    expect(s.synced).toEqual([]);
  });

  it('switched off later, the interval only logs that it skipped until the next evaluation clears it', async () => {
    const s = setup();
    s.auto.startAutoSync();
    await settle();
    s.set(false);
    await s.clock.advance(BACKGROUND_SYNC_INTERVAL_MS);
    expect(s.synced).toEqual(['auto-startup']);
    expect(s.logs).toEqual(['[AUTO_SYNC] Skipped (background sync disabled).']);
    await s.auto.evaluate();
    expect(s.auto.isRunning()).toBe(false);
    await s.clock.advance(BACKGROUND_SYNC_INTERVAL_MS * 2);
    expect(s.logs).toHaveLength(1);
  });

  it('switched on takes effect at the next evaluation (the settings event), syncing once then', async () => {
    const s = setup();
    s.set(0);
    s.auto.startAutoSync();
    await settle();
    s.set(1);
    s.fire();
    await settle();
    expect(s.synced).toEqual(['auto-startup']);
    // Evaluating again while on keeps the running interval and does not sync again.
    await s.auto.evaluate();
    expect(s.synced).toEqual(['auto-startup']);
    await s.clock.advance(BACKGROUND_SYNC_INTERVAL_MS);
    expect(s.synced).toEqual(['auto-startup', 'auto-background']);
  });

  it('counts a failing read of the profile as off, with a warning', async () => {
    const s = setup({ setting: () => { throw new Error('no profile'); } });
    s.auto.startAutoSync();
    await s.clock.advance(BACKGROUND_SYNC_INTERVAL_MS);
    expect(s.synced).toEqual([]);
    expect(s.logs).toEqual(['warn [AUTO_SYNC] Unable to read user settings']);
  });
});
