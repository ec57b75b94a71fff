import type { VantoryBridge } from '../../src/kit/shell/bridge';

export interface HostRun {
  bridge: VantoryBridge;
  events: { event: string; payload: unknown }[];
  stderr(): string;
  dataDir: string;
  drained(): Promise<void>;
  close(): Promise<number | null>;
}

export const HOST_PATH: string;
export function hostAvailable(): boolean;
export function makeDataDir(): string;
export function removeDataDir(dir: string): void;
export function startHost(hostPath?: string, options?: { label?: string; dataDir?: string }): Promise<HostRun>;
