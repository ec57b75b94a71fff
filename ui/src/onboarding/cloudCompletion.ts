// What a finished onboarding sends to the cloud, in an order that keeps the
// user's choices. The cloud stamps every write with its own clock, so writing
// the profile's onboarding fields makes the cloud row newer than the local one
// even though its settings may be older (a restore at sign-in uploaded them
// before onboarding): a pull of that row would put the old settings over the
// choices just made here. The local rows therefore go up first; the cloud row
// written after them carries the choices, and a pull at any point brings
// either an older row (skipped) or the choices themselves.

export interface CloudCompletionSteps {
  /** Uploads what the journey stored locally (profile, consent, answers, the first project). */
  push: () => Promise<unknown>;
  /** Writes the cloud profile's onboarding flag and data. */
  writeCloudProfile: () => Promise<unknown>;
  warn: (message: string, error: unknown) => void;
}

export async function sendCompletionToCloud(steps: CloudCompletionSteps): Promise<void> {
  try {
    await steps.push();
  } catch (err) {
    steps.warn('[APP] Onboarding completion: sync deferred:', err);
  }
  try {
    await steps.writeCloudProfile();
  } catch (err) {
    steps.warn('[APP] Onboarding completion: cloud profile failed (continuing locally):', err);
  }
}
