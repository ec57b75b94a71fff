// The schedule's timing and the push's guards, on a scripted clock with the
// backend and the hosted backend faked (the engines' work itself is shown
// against the real service in tests/cloud).
import { describe, expect, it } from 'vitest';
import { FakeClock, settle } from '../testing/fakeClock';
import type { SyncCloud } from './cloudRows';
import type { SyncCommands } from './syncCommands';
import type { CloudPull } from './syncPull';
import { createSyncPush, MIN_PUSH_GAP_MS, type SyncPush } from './syncPush';
import { createSyncSchedule, SCHEDULE_INTERVAL_MS } from './syncSchedule';

const silent = { info: () => {}, warn: () => {} };

function recorder() {
  const calls: string[] = [];
  const push = { run: async (reason: string, o?: { force?: boolean }) => void calls.push(`push:${reason}${o?.force ? ':forced' : ''}`) } as unknown as SyncPush;
  const pull = { startCloudPull: async (reason: string) => (calls.push(`pull:${reason}`), null) } as unknown as CloudPull;
  return { calls, push, pull };
}

describe('the schedule', () => {
  it('runs a cycle at once and every 45 s until stopped, and starts again', async () => {
    const clock = new FakeClock();
    const { calls, push, pull } = recorder();
    const schedule = createSyncSchedule({ push, pull, inShell: () => true, cloudConfigured: true, timers: clock });
    schedule.startSyncSchedule();
    schedule.startSyncSchedule(); // already running: nothing more
    await settle();
    expect(calls).toEqual(['push:startup', 'pull:startup']);
    await clock.advance(SCHEDULE_INTERVAL_MS * 2);
    expect(calls.slice(2)).toEqual(['push:interval', 'pull:interval', 'push:interval', 'pull:interval']);
    schedule.stopSyncSchedule();
    await clock.advance(SCHEDULE_INTERVAL_MS * 3);
    expect(calls).toHaveLength(6);
    schedule.startSyncSchedule();
    await settle();
    expect(calls.slice(6)).toEqual(['push:startup', 'pull:startup']);
  });

  it('does not start outside the shell or without a cloud', async () => {
    for (const [inShell, cloudConfigured] of [[false, true], [true, false]]) {
      const clock = new FakeClock();
      const { calls, push, pull } = recorder();
      const schedule = createSyncSchedule({ push, pull, inShell: () => inShell, cloudConfigured, timers: clock });
      schedule.startSyncSchedule();
      await clock.advance(SCHEDULE_INTERVAL_MS);
      expect(calls).toEqual([]);
      expect(schedule.isScheduled()).toBe(false);
    }
  });

  it('forces the push of requestSyncPush and syncNow, then pulls with the same reason', async () => {
    const { calls, push, pull } = recorder();
    const schedule = createSyncSchedule({ push, pull, inShell: () => true, cloudConfigured: true, timers: new FakeClock() });
    await schedule.requestSyncPush('onboarding-complete');
    await schedule.syncNow();
    await schedule.pullCloudChanges();
    expect(calls).toEqual(['push:onboarding-complete:forced', 'push:manual:forced', 'pull:manual', 'pull:restore']);
  });
});

describe('the push guards', () => {
  /** A push whose claim waits until released. */
  function gatedPush(clock: FakeClock) {
    let claims = 0;
    let release: () => void = () => {};
    const commands = {
      claim: () => {
        claims += 1;
        return new Promise((resolve) => (release = () => resolve([])));
      },
    } as unknown as SyncCommands;
    const cloud = { readSession: async () => ({ userId: 'acct', email: null }) } as unknown as SyncCloud;
    const push = createSyncPush({ commands, cloud, inShell: () => true, cloudConfigured: true, now: clock.now, log: silent });
    return { push, claims: () => claims, release: () => release() };
  }

  it('drops a forced push while one is in flight, and runs one 2 s after a finished run', async () => {
    const clock = new FakeClock();
    const g = gatedPush(clock);
    const first = g.push.run('startup');
    await settle();
    expect(await g.push.run('reconsent', { force: true })).toEqual({ started: false, passes: [] });
    g.release();
    expect((await first).started).toBe(true);
    await clock.advance(2_000);
    const forced = g.push.run('reconsent', { force: true });
    await settle();
    g.release();
    expect((await forced).started).toBe(true);
    expect(g.claims()).toBe(2);
  });

  it('keeps 10 s between runs that are not forced', async () => {
    const clock = new FakeClock();
    const g = gatedPush(clock);
    const first = g.push.run('startup');
    await settle();
    g.release();
    await first;
    await clock.advance(MIN_PUSH_GAP_MS - 1);
    expect((await g.push.run('interval')).started).toBe(false);
    await clock.advance(1);
    const later = g.push.run('interval');
    await settle();
    g.release();
    expect((await later).started).toBe(true);
  });

  it('does nothing outside the shell, without a cloud or without a signed-in user', async () => {
    const clock = new FakeClock();
    const commands = { claim: async () => { throw new Error('claimed'); } } as unknown as SyncCommands;
    const signedOut = { readSession: async () => null } as unknown as SyncCloud;
    const cases = [
      createSyncPush({ commands, cloud: signedOut, inShell: () => false, cloudConfigured: true, now: clock.now, log: silent }),
      createSyncPush({ commands, cloud: signedOut, inShell: () => true, cloudConfigured: false, now: clock.now, log: silent }),
      createSyncPush({ commands, cloud: signedOut, inShell: () => true, cloudConfigured: true, now: clock.now, log: silent }),
    ];
    for (const push of cases) expect((await push.run('manual', { force: true })).passes).toEqual([]);
  });

  it('fails a run whose session cannot be read before claiming anything', async () => {
    const warnings: unknown[] = [];
    const commands = { claim: async () => { throw new Error('claimed'); }, markFailed: async () => { throw new Error('marked'); } } as unknown as SyncCommands;
    const cloud = { readSession: async () => { throw new Error('Could not read Supabase session: offline'); } } as unknown as SyncCloud;
    const push = createSyncPush({ commands, cloud, inShell: () => true, cloudConfigured: true, now: () => 0, log: { info: () => {}, warn: (m, d) => void warnings.push([m, d]) } });
    const run = await push.run('manual', { force: true });
    expect(run.passes).toEqual([{ claimed: 0, synced: 0, parked: 0, deferred: 0, failure: 'Could not read Supabase session: offline' }]);
    expect(warnings).toEqual([['[SYNC_PUSH] Sync failed:', 'Could not read Supabase session: offline']]);
  });
});
