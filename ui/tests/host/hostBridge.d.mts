import type { VantoryBridge } from '../../src/shell/bridge';

export interface HostRun {
  bridge: VantoryBridge;
  events: { event: string; payload: unknown }[];
  stderr(): string;
  drained(): Promise<void>;
  close(): Promise<number | null>;
}

export const HOST_PATH: string;
export function hostAvailable(): boolean;
export function startHost(hostPath?: string, options?: { label?: string }): Promise<HostRun>;
