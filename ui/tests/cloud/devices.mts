// Devices for the sync tests: each is a vantory-host on a data folder of its
// own, linked to one account of the local cloud service, with the sync
// engines of the interface wired to it and to a client signed in as that
// account (as the tracker window wires them to its bridge and client).
import type { SupabaseClient } from '@supabase/supabase-js';
import { beforeEach } from 'vitest';
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { join } from 'node:path';

import { createSyncCloud, type SyncCloud } from '../../src/sync/cloudRows';
import { TABLE_PUSHES } from '../../src/sync/pushTables';
import { syncCommands, type SyncCommands } from '../../src/sync/syncCommands';
import { createCloudPull, type CloudPull } from '../../src/sync/syncPull';
import { createSyncPush, type SyncPush } from '../../src/sync/syncPush';
import type { Row, SyncLog } from '../../src/sync/syncTypes';
import { HOST_PATH, makeDataDir, removeDataDir, startHost, type HostRun } from '../host/hostBridge.mjs';
import type { DataKind } from '../../src/kit/services/dataChanged';
import type { CommandResult } from '../../src/kit/shell';
import { readReply } from '../../src/kit/shell/replies';
import { signedIn } from './client';
import { fileService, type CloudService } from './service';

export interface Device {
  name: string;
  host: HostRun;
  client: SupabaseClient;
  userId: string;
  commands: SyncCommands;
  cloud: SyncCloud;
  push: SyncPush;
  pull: CloudPull;
  logs: { level: 'info' | 'warn'; message: string; data?: unknown }[];
  /** The data-changed announcements the pull made, in order. */
  announced: DataKind[];
  call<T = unknown>(cmd: string, args?: Record<string, unknown>): Promise<T>;
  /** SQL on the device's profile database (sqlite3, JSON rows). */
  sql<T = Row>(query: string): T[];
  /** Ends the host, keeping its data: calls made until `restart` fail, as when the app was killed. */
  kill(): Promise<void>;
  /**
   * Starts the host again on the same data (ending it first when it runs),
   * with new engines, as an app that was killed and opened again.
   */
  restart(): Promise<void>;
  close(): Promise<void>;
}

export const hostPath = () => process.env.VANTORY_HOST || HOST_PATH;

export interface CloudAccount {
  readonly runs: boolean;
  /** The service the file's tests run against; only inside a test of a file where it runs. */
  cloud(): CloudService;
}

/**
 * The local cloud service for one file's sync tests: reset before each test (its faults cleared)
 * and the account of `email` made anew. Where no host is built the file's tests are skipped, with
 * a warning naming `what`.
 */
export function cloudAccount(what: string, email: string): CloudAccount {
  const runs = existsSync(hostPath());
  if (!runs) console.warn(`vantory-host not built at ${hostPath()}; ${what} are skipped`);
  const cloud = fileService(runs);
  beforeEach(async () => {
    if (runs) await cloud().createUser({ email, password: 'password123' });
  });
  return { runs, cloud };
}

export interface DeviceOptions {
  /** Wraps the cloud the engines use (to count or fail requests). */
  wrapCloud?: (cloud: SyncCloud) => SyncCloud;
  now?: () => number;
}

/** A device linked to the account of `email` (made in the service beforehand). */
export async function startDevice(service: CloudService, name: string, email: string, options: DeviceOptions = {}): Promise<Device> {
  const { client, userId } = await signedIn(service, email);
  const dataDir = makeDataDir();
  let host = await startHost(hostPath(), { dataDir });
  let running = true;
  const invoke = (cmd: string, args?: Record<string, unknown>) =>
    running ? host.bridge.invoke(cmd, args) : Promise.reject(new Error(`${name}: vantory-host is not running`));
  const call = async <T,>(cmd: string, args: Record<string, unknown> = {}) => (await invoke(cmd, args)) as T;
  await call('link_auth_user', { authUserId: userId, email });
  const logs: Device['logs'] = [];
  const announced: DataKind[] = [];
  const log: SyncLog = {
    info: (message, data) => void logs.push({ level: 'info', message, data }),
    warn: (message, data) => void logs.push({ level: 'warn', message, data }),
  };
  // Each reply read by its command's reader, as the shell's invoke reads it.
  const commands = syncCommands(async (cmd, args) => readReply(cmd, await invoke(cmd, args)) as CommandResult<typeof cmd>);
  const cloud = (options.wrapCloud ?? ((c) => c))(createSyncCloud(client));
  const env = { inShell: () => true, cloudConfigured: true, now: options.now ?? (() => Date.now()), log };
  const engines = () => ({
    push: createSyncPush({ ...env, commands, cloud }),
    pull: createCloudPull({ ...env, commands, cloud, announce: (kind) => void announced.push(kind) }),
  });
  const database = join(dataDir, 'Vantory', 'profiles', userId, 'data.db');
  const device: Device = {
    name,
    host,
    client,
    userId,
    commands,
    cloud,
    ...engines(),
    logs,
    announced,
    call,
    sql<T>(query: string) {
      const out = execFileSync('sqlite3', ['-json', '-cmd', '.timeout 10000', database, query], { encoding: 'utf8', maxBuffer: 256 * 1024 * 1024 });
      return (out.trim() ? JSON.parse(out) : []) as T[];
    },
    async kill() {
      if (!running) return;
      running = false;
      await host.close();
    },
    async restart() {
      await device.kill();
      host = await startHost(hostPath(), { dataDir });
      running = true;
      Object.assign(device, { host }, engines());
    },
    async close() {
      await device.kill();
      removeDataDir(dataDir);
    },
  };
  return device;
}

/**
 * What a device holds of each uploaded table, in the form the cloud stores
 * (the push's mappers), by id. Columns that never travel (heartbeats, local
 * rollups, `synced`) are each device's own and are left out.
 */
export async function syncedState(device: Device): Promise<Record<string, Row[]>> {
  const snapshot = await device.commands.snapshot();
  const ctx = { authUserId: device.userId, generatedAt: '(none)' };
  const out: Record<string, Row[]> = {};
  for (const push of TABLE_PUSHES) {
    const rows = snapshot.tables.find((t) => t.entity_type === push.entityType)?.rows ?? [];
    out[push.entityType] = rows.map((row) => push.mapper(true)(row, ctx)).sort((x, y) => String(x.id).localeCompare(String(y.id)));
  }
  return out;
}

/** A finished entry of the project made through the commands, `minutes` long from `start`; answers its id. */
export async function finishedEntry(device: Device, projectId: string, start: string, minutes: number) {
  const entry = await device.call<{ id: string }>('create_time_entry_local', { projectId, startTime: start });
  const end = new Date(Date.parse(start) + minutes * 60_000).toISOString();
  await device.call('checkpoint_tracking_local', { id: entry.id, duration: minutes * 60, productiveTime: minutes * 60, endTime: end, isActive: false });
  return entry.id;
}

/**
 * `count` finished entries of the project, written straight into the store (its
 * triggers queue one upload each), one minute apart from 2026-11-01 08:00 UTC;
 * ids `entry-00000`…, the first with `firstNote` when given.
 */
export function seedFinishedEntries(device: Device, projectId: string, count: number, firstNote: string | null = null) {
  device.sql(`
    WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ${count})
    INSERT INTO time_entries (id, user_id, project_id, start_time, end_time, duration, productive_time, is_active,
                              status, date_local, note, tags, created_at, updated_at)
    SELECT printf('entry-%05d', i), '${device.userId}', '${projectId}',
           strftime('%Y-%m-%dT%H:%M:%fZ', '2026-11-01 08:00:00', '+' || i || ' minutes'),
           strftime('%Y-%m-%dT%H:%M:%fZ', '2026-11-01 08:00:30', '+' || i || ' minutes'),
           30, 30, 0, 'FINALIZED', '2026-11-01', CASE WHEN i = 0 THEN ${firstNote === null ? 'NULL' : `'${firstNote}'`} END, '[]',
           strftime('%Y-%m-%dT%H:%M:%fZ', '2026-11-01 08:00:30', '+' || i || ' minutes'),
           strftime('%Y-%m-%dT%H:%M:%fZ', '2026-11-01 08:00:30', '+' || i || ' minutes')
    FROM n;`);
}
