import { describe, expect, it, vi } from 'vitest';
import { sendCompletionToCloud } from './cloudCompletion';

// The stores as the pull treats a profile row: the cloud stamps each write with its clock; a pulled
// row lands only when it is newer than the local one, and then its settings replace the local ones.
function stores() {
  let clock = 10;
  // After the restore at sign-in, the cloud holds the profile as it was before onboarding.
  const cloud = { launchOnStartup: false, onboarded: false, stamp: 1 };
  // Onboarding's last write: launch at login chosen.
  const local = { launchOnStartup: true, stamp: 5 };
  return {
    cloud,
    local,
    push: () => Object.assign(cloud, { launchOnStartup: local.launchOnStartup, stamp: ++clock }),
    writeCloudProfile: () => Object.assign(cloud, { onboarded: true, stamp: ++clock }),
    pull: () => {
      if (cloud.stamp > local.stamp) Object.assign(local, { launchOnStartup: cloud.launchOnStartup, stamp: cloud.stamp });
    },
  };
}

type Step = 'push' | 'writeCloudProfile';

/** Runs the completion with a pull after `pullAfter` steps (0: before the first). */
async function complete(pullAfter: number, order: [Step, Step] = ['push', 'writeCloudProfile']) {
  const s = stores();
  let done = 0;
  const step = (name: Step) => async () => {
    s[name]();
    if (++done === pullAfter) s.pull();
  };
  if (pullAfter === 0) s.pull();
  await sendCompletionToCloud({ push: step(order[0]), writeCloudProfile: step(order[1]), warn: () => {} });
  // Every later pull sees the cloud as it was left.
  s.pull();
  return s;
}

describe('sendCompletionToCloud', () => {
  it.each([
    { pull: 'before the upload', pullAfter: 0 },
    { pull: 'between the upload and the cloud profile', pullAfter: 1 },
    { pull: 'after both', pullAfter: 2 },
  ])('keeps the choice made in onboarding with a pull $pull', async ({ pullAfter }) => {
    const { local, cloud } = await complete(pullAfter);
    expect(local.launchOnStartup).toBe(true);
    expect(cloud).toMatchObject({ launchOnStartup: true, onboarded: true });
  });

  it('loses the choice when the cloud profile is written before the upload and a pull lands between', async () => {
    // The model's check on itself: the other order is the fault the order above prevents.
    const { local } = await complete(1, ['writeCloudProfile', 'push']);
    expect(local.launchOnStartup).toBe(false);
  });

  it('writes the cloud profile only after the upload has answered', async () => {
    const calls: string[] = [];
    let release!: () => void;
    const upload = new Promise<void>((r) => (release = r));
    const run = sendCompletionToCloud({
      push: async () => {
        calls.push('push started');
        await upload;
        calls.push('push answered');
      },
      writeCloudProfile: async () => void calls.push('cloud profile'),
      warn: () => {},
    });
    await Promise.resolve();
    expect(calls).toEqual(['push started']);
    release();
    await run;
    expect(calls).toEqual(['push started', 'push answered', 'cloud profile']);
  });

  it.each([
    { failing: 'push' as const, message: '[APP] Onboarding completion: sync deferred:' },
    { failing: 'writeCloudProfile' as const, message: '[APP] Onboarding completion: cloud profile failed (continuing locally):' },
  ])('a failing $failing is warned and the other step still runs', async ({ failing, message }) => {
    const warn = vi.fn();
    const ran: string[] = [];
    const error = new Error('offline');
    const step = (name: Step) => async () => {
      if (name === failing) throw error;
      ran.push(name);
    };
    await expect(sendCompletionToCloud({ push: step('push'), writeCloudProfile: step('writeCloudProfile'), warn })).resolves.toBeUndefined();
    expect(warn).toHaveBeenCalledWith(message, error);
    expect(ran).toEqual([failing === 'push' ? 'writeCloudProfile' : 'push']);
  });
});
