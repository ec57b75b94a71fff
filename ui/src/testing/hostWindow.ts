// A vantory-host for one test file, its bridge installed as this window's
// (as the desktop shell installs its own), so the interface's modules call the
// real backend through invoke. Answers whether it runs (where no host is built
// the file's roads are skipped, with a warning) and hands out the running host
// for the roads that wait on it, such as for its drained().
import { afterAll, beforeAll, expect } from 'vitest';
import { HOST_PATH, hostAvailable, startHost, type HostRun } from '../../tests/host/hostBridge.mjs';

export interface HostWindow {
  readonly runs: boolean;
  /** The host the file's roads run against; only inside a road of a file where it runs. */
  host(): HostRun;
}

export function hostWindow(what: string): HostWindow {
  const runs = hostAvailable();
  if (!runs) console.warn(`vantory-host not built at ${HOST_PATH}; ${what} is skipped`);
  let host: HostRun | undefined;
  // The host runs the whole store start-up (migrations included) before its
  // first answer: several seconds under the sanitizers on a busy machine.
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
  return {
    runs,
    host: () => {
      if (!host) throw new Error(`no vantory-host is running for ${what}`);
      return host;
    },
  };
}
