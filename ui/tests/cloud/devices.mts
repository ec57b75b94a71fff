// Devices for the sync tests: each is a vantory-host on a data folder of its
// own, linked to one account of the local cloud service, with the sync
// engines of the interface wired to it and to a client signed in as that
// account (as the tracker window wires them to its bridge and client).
import type { SupabaseClient } from '@supabase/supabase-js';
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';

import { createSyncCloud, type SyncCloud } from '../../src/sync/cloudRows';
import { TABLE_PUSHES } from '../../src/sync/pushTables';
import { syncCommands, type SyncCommands } from '../../src/sync/syncCommands';
import { createCloudPull, type CloudPull } from '../../src/sync/syncPull';
import { createSyncPush, type SyncPush } from '../../src/sync/syncPush';
import type { Row, SyncLog } from '../../src/sync/syncTypes';
import { HOST_PATH, startHost, type HostRun } from '../host/hostBridge.mjs';
import { signedIn } from './client';
import type { CloudService } from './service';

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
  call<T = unknown>(cmd: string, args?: Record<string, unknown>): Promise<T>;
  /** SQL on the device's profile database (sqlite3, JSON rows). */
  sql<T = Row>(query: string): T[];
  close(): Promise<void>;
}

export const hostPath = () => process.env.VANTORY_HOST || HOST_PATH;

export interface DeviceOptions {
  /** Wraps the cloud the engines use (to count or fail requests). */
  wrapCloud?: (cloud: SyncCloud) => SyncCloud;
  now?: () => number;
}

/** A device linked to the account of `email` (made in the service beforehand). */
export async function startDevice(service: CloudService, name: string, email: string, options: DeviceOptions = {}): Promise<Device> {
  const { client, userId } = await signedIn(service, email);
  const host = await startHost(hostPath(), {});
  const call = async <T,>(cmd: string, args: Record<string, unknown> = {}) => (await host.bridge.invoke(cmd, args)) as T;
  await call('link_auth_user', { authUserId: userId, email });
  const logs: Device['logs'] = [];
  const log: SyncLog = {
    info: (message, data) => void logs.push({ level: 'info', message, data }),
    warn: (message, data) => void logs.push({ level: 'warn', message, data }),
  };
  const commands = syncCommands((cmd, args) => host.bridge.invoke(cmd, args));
  const cloud = (options.wrapCloud ?? ((c) => c))(createSyncCloud(client));
  const env = { inShell: () => true, cloudConfigured: true, now: options.now ?? (() => Date.now()), log };
  const database = join(host.dataDir, 'Vantory', 'profiles', userId, 'data.db');
  return {
    name,
    host,
    client,
    userId,
    commands,
    cloud,
    push: createSyncPush({ ...env, commands, cloud }),
    pull: createCloudPull({ ...env, commands, cloud }),
    logs,
    call,
    sql<T>(query: string) {
      const out = execFileSync('sqlite3', ['-json', '-cmd', '.timeout 10000', database, query], { encoding: 'utf8', maxBuffer: 256 * 1024 * 1024 });
      return (out.trim() ? JSON.parse(out) : []) as T[];
    },
    async close() {
      await host.close();
    },
  };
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
