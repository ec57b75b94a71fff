import { afterEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge, type FakeBridge } from '../../testing/fakeBridge';
import { APP_CLOSING, APP_CLOSING_SAVED, watchAppClosing } from './closingSave';

let fake: FakeBridge | undefined;
afterEach(() => fake?.uninstall());

const saved = () => fake!.emitted.filter((e) => e.event === APP_CLOSING_SAVED);

describe('watchAppClosing', () => {
  it('reports the save only after the running entry was saved, once per quit', async () => {
    fake = installFakeBridge('main');
    let finish!: () => void;
    const save = vi.fn(() => new Promise<void>((resolve) => (finish = resolve)));
    await watchAppClosing(save);
    fake.deliver(APP_CLOSING, null);
    fake.deliver(APP_CLOSING, null);
    await Promise.resolve();
    expect(save).toHaveBeenCalledTimes(1);
    expect(saved()).toHaveLength(0);
    finish();
    await vi.waitFor(() => expect(saved()).toHaveLength(1));
  });

  it('still reports when saving fails, so the quit is not held to its deadline', async () => {
    fake = installFakeBridge('main');
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    await watchAppClosing(() => Promise.reject(new Error('disk full')));
    fake.deliver(APP_CLOSING, null);
    await vi.waitFor(() => expect(saved()).toHaveLength(1));
    expect(error).toHaveBeenCalled();
    error.mockRestore();
  });
});
