import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge, type FakeBridge } from '../../testing/fakeBridge';

describe("the shell's word that a window is covered", () => {
  let fake: FakeBridge;
  beforeEach(() => {
    vi.resetModules();
    fake = installFakeBridge();
  });
  afterEach(() => fake.uninstall());

  it('hides the page while the shell says it is covered, and only the shell can say so', async () => {
    const { isPageHidden, watchPageVisibility } = await import('../../tracker/pageVisibility');
    const seen: boolean[] = [];
    const release = watchPageVisibility((hidden) => seen.push(hidden));
    await Promise.resolve();
    expect(isPageHidden()).toBe(false);

    fake.deliver('window:covered', { covered: true }, 'dashboard');
    expect(isPageHidden()).toBe(false);

    fake.deliver('window:covered', { covered: true });
    expect(isPageHidden()).toBe(true);
    fake.deliver('window:covered', { covered: true });
    fake.deliver('window:covered', { covered: false });
    expect(isPageHidden()).toBe(false);
    expect(seen).toEqual([true, false]);

    release();
    fake.deliver('window:covered', { covered: true });
    expect(seen).toEqual([true, false]);
    expect(isPageHidden()).toBe(true);
    expect(fake.listenerCount('window:covered')).toBe(1);
  });
});
