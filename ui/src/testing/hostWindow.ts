// A vantory-host for one test file, its bridge installed as this window's
// (as the desktop shell installs its own), so the interface's modules call the
// real backend through invoke. Answers whether it runs: where no host is
// built the file's roads are skipped, with a warning.
import { afterAll, beforeAll, expect } from 'vitest';
import { HOST_PATH, hostAvailable, startHost, type HostRun } from '../../tests/host/hostBridge.mjs';

export function hostWindow(what: string): boolean {
  const runs = hostAvailable();
  if (!runs) console.warn(`vantory-host not built at ${HOST_PATH}; ${what} is skipped`);
  let host: HostRun | undefined;
  beforeAll(async () => {
    if (!runs) return;
    host = await startHost();
    window.__vantory = host.bridge;
  }, 60_000);
  afterAll(async () => {
    if (!host) return;
    delete window.__vantory;
    expect(await host.close()).toBe(0);
  });
  return runs;
}
