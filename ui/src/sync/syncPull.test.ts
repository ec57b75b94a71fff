// The pull's run rules over a faked hosted backend and backend: what fails a
// run, what is skipped, what is shared. (Paging over the real service is in
// tests/cloud/syncExamples.)
import { describe, expect, it, vi } from 'vitest';
import type { CloudError } from './cloudErrors';
import type { CloudRead, PageQuery, SyncCloud } from './cloudRows';
import type { ApplyBatchRequest, SyncCommands } from './syncCommands';
import { CLOUD_REQUEST_TIMEOUT_MS, createCloudPull } from './syncPull';
import type { Row } from './syncTypes';

type Pages = Record<string, Row[][] | CloudError>;

function setup(pages: Pages, opts: { refuse?: string; skipAll?: string } = {}) {
  const reads: PageQuery[] = [];
  const applied: ApplyBatchRequest[] = [];
  const logs: unknown[][] = [];
  const cloud = {
    readSession: async () => ({ userId: 'acct', email: null }),
    readSingle: async (table: string): Promise<CloudRead> => {
      const p = pages[table];
      return p && !Array.isArray(p) ? { error: p } : { rows: p?.[0] ?? [] };
    },
    readPage: async (q: PageQuery): Promise<CloudRead> => {
      const page = reads.filter((r) => r.table === q.table).length;
      reads.push(q);
      const p = pages[q.table];
      if (p && !Array.isArray(p)) return { error: p };
      return { rows: p?.[page] ?? [] };
    },
  } as unknown as SyncCloud;
  const commands = {
    pullState: async () => ({ productUserId: 'acct', auth_user_id: 'acct', generated_at: 'now', cursors: [] }),
    applyBatch: async (req: ApplyBatchRequest) => {
      if (req.entityType === opts.refuse) throw new Error('cloud sync row must be a JSON object');
      applied.push(req);
      const applied_count = req.entityType === opts.skipAll ? 0 : req.rows.length;
      return { entity_type: req.entityType, applied_count, skipped_count: req.rows.length - applied_count, deleted_count: 0, cursor_updated_at: null, cursor_id: null };
    },
  } as unknown as SyncCommands;
  const announced: { kind: string; after: string[] }[] = [];
  const announce = (kind: string) => void announced.push({ kind, after: applied.map((a) => a.entityType) });
  const pull = createCloudPull({ commands, cloud, announce, inShell: () => true, cloudConfigured: true, now: () => Date.UTC(2026, 11, 1), log: { info: (...a) => void logs.push(a), warn: (...a) => void logs.push(a) } });
  return { pull, reads, applied, logs, announced };
}

const rows = (n: number, time: string | null = 'T') => Array.from({ length: n }, (_, i) => ({ id: `r${String(i).padStart(3, '0')}`, ...(time ? { updated_at: time } : {}) }));

describe('a pull run', () => {
  it('hands each entity type with rows to the backend once, with the last row as cursor, and skips the empty ones', async () => {
    const s = setup({ profiles: [[{ auth_user_id: 'acct', updated_at: 'P' }]], projects: [rows(3)] });
    const summary = await s.pull.runCloudPull('test');
    expect(s.applied.map((a) => [a.entityType, a.rows.length, a.cursorUpdatedAt, a.cursorId])).toEqual([
      ['profile', 1, 'P', 'acct'],
      ['project', 3, 'T', 'r002'],
    ]);
    expect(summary).toMatchObject({ reason: 'test', authUserId: 'acct', appliedCount: 4, startedAt: '2026-12-01T00:00:00.000Z' });
    expect(s.logs).toContainEqual(['[SYNC_PULL] Pulled remote changes (test)', { authUserId: 'acct', appliedCount: 4, skippedCount: 0, deletedCount: 0, batchCount: 2 }]);
  });

  it('fails on a full page that does not move the cursor, also on a first pull', async () => {
    const s = setup({ projects: [rows(200, null)] });
    await expect(s.pull.runCloudPull('test')).rejects.toThrow('projects pull cursor did not advance after page 1; aborting to avoid an infinite restore loop.');
  });

  it('skips a missing clients table and fails on a missing projects table', async () => {
    const missing = { code: 'PGRST205', message: "Could not find the table 'public.clients' in the schema cache" };
    expect(await setup({ clients: missing }).pull.runCloudPull('test')).not.toBeNull();
    const old = { code: '42P01', message: 'relation "public.clients" does not exist' };
    expect(await setup({ clients: old }).pull.runCloudPull('test')).not.toBeNull();
    await expect(setup({ projects: { code: 'PGRST205', message: 'gone' } }).pull.runCloudPull('test')).rejects.toMatchObject({ message: 'projects pull failed: gone', code: 'PGRST205' });
  });

  it('leaves the batches before a refused one applied and makes no summary', async () => {
    const s = setup({ profiles: [[{ auth_user_id: 'acct' }]], onboarding_responses: [rows(1)], projects: [rows(1)], focus_templates: [rows(1)], autostart_rules: [rows(1)], time_entries: [rows(2)] }, { refuse: 'time_entry' });
    expect(await s.pull.startCloudPull('test')).toBeNull();
    expect(s.applied.map((a) => a.entityType)).toEqual(['profile', 'onboarding_response', 'project', 'focus_template', 'autostart_rule']);
    expect(s.logs).toContainEqual(['[SYNC_PULL] Pull failed:', 'cloud sync row must be a JSON object']);
    expect(s.reads.map((r) => r.table)).not.toContain('activity_entries');
  });

  it('gives two callers during one run the same summary with the first caller’s reason', async () => {
    const s = setup({ projects: [rows(1)] });
    const [one, two] = [s.pull.startCloudPull('interval'), s.pull.startCloudPull('manual')];
    expect(await one).toBe(await two);
    expect((await one)!.reason).toBe('interval');
    const later = await s.pull.startCloudPull('manual');
    expect(later!.reason).toBe('manual');
  });

  it('fails a read slower than 15 s with its label', async () => {
    vi.useFakeTimers();
    try {
      const cloud = { readSession: async () => ({ userId: 'acct', email: null }), readSingle: () => new Promise(() => {}) } as unknown as SyncCloud;
      const commands = { pullState: async () => ({ cursors: [] }) } as unknown as SyncCommands;
      const pull = createCloudPull({ commands, cloud, inShell: () => true, cloudConfigured: true, now: () => 0, log: { info: () => {}, warn: () => {} } });
      const run = pull.runCloudPull('test');
      const failed = expect(run).rejects.toThrow(`cloud restore profiles timed out after ${CLOUD_REQUEST_TIMEOUT_MS}ms`);
      await vi.advanceTimersByTimeAsync(CLOUD_REQUEST_TIMEOUT_MS);
      await failed;
    } finally {
      vi.useRealTimers();
    }
  });

  it('answers null outside the shell, without a cloud and without a session', async () => {
    const commands = {} as SyncCommands;
    const cloud = { readSession: async () => null } as unknown as SyncCloud;
    const base = { commands, cloud, now: () => 0, log: { info: () => {}, warn: () => {} } };
    expect(await createCloudPull({ ...base, inShell: () => false, cloudConfigured: true }).runCloudPull('x')).toBeNull();
    expect(await createCloudPull({ ...base, inShell: () => true, cloudConfigured: false }).runCloudPull('x')).toBeNull();
    expect(await createCloudPull({ ...base, inShell: () => true, cloudConfigured: true }).runCloudPull('x')).toBeNull();
  });

  it('announces what each batch stored as soon as it is stored, a kind once per run, nothing for rows it skipped', async () => {
    const s = setup(
      {
        profiles: [[{ auth_user_id: 'acct', updated_at: 'P' }]],
        projects: [rows(2)],
        time_entries: [rows(2)],
        app_entries: [rows(1)],
        autostart_rules: [rows(1)],
        clients: [rows(1)],
      },
      { skipAll: 'client' },
    );
    await s.pull.runCloudPull('test');
    expect(s.announced).toEqual([
      { kind: 'profile', after: ['profile'] },
      { kind: 'projects', after: ['profile', 'client', 'project'] },
      { kind: 'app-rules', after: ['profile', 'client', 'project', 'autostart_rule'] },
      { kind: 'time-entries', after: ['profile', 'client', 'project', 'autostart_rule', 'time_entry'] },
    ]);
  });

  it('announces the profile, read whole on every run, only when its stamp moved since the last run', async () => {
    const pages: Pages = { profiles: [[{ auth_user_id: 'acct', updated_at: 'P1' }]], projects: [rows(1)] };
    const s = setup(pages);
    await s.pull.runCloudPull('first');
    await s.pull.runCloudPull('same profile');
    pages.profiles = [[{ auth_user_id: 'acct', updated_at: 'P2' }]];
    await s.pull.runCloudPull('profile changed');
    // (the projects' one page is read by the first run only)
    expect(s.announced.map((a) => a.kind)).toEqual(['profile', 'projects', 'profile']);
  });

  it('has announced the tables stored before a refused batch', async () => {
    const s = setup({ projects: [rows(1)], time_entries: [rows(1)] }, { refuse: 'time_entry' });
    await expect(s.pull.runCloudPull('test')).rejects.toThrow('cloud sync row must be a JSON object');
    expect(s.announced.map((a) => a.kind)).toEqual(['projects']);
  });
});

describe('a pull whose session ends while it runs', () => {
  const ann = (sessionId: string | null) => ({ userId: 'ann', email: null, sessionId });
  const permissionDenied = { code: '42501', message: 'permission denied for table time_entries' };

  // Ann's pull waits in the projects table while the session changes to `next`; a read made
  // without the session it began under is refused, as the service refuses a caller without a token.
  function racing(next: ReturnType<typeof ann> | null) {
    let current: ReturnType<typeof ann> | null = ann('s1');
    let release!: () => void;
    const gate = new Promise<void>((r) => (release = r));
    const reads: { table: string; session: string | null }[] = [];
    const applied: ApplyBatchRequest[] = [];
    const logs: { level: string; args: unknown[] }[] = [];
    const answer = async (table: string): Promise<CloudRead> => {
      const session = current?.sessionId ?? null;
      reads.push({ table, session });
      if (table === 'projects' && reads.filter((r) => r.table === 'projects').length === 1) await gate;
      if (!session) return { error: permissionDenied };
      return { rows: table === 'profiles' ? [] : [{ id: `${table}-${session}`, updated_at: 'T' }] };
    };
    const cloud = {
      readSession: async () => current,
      readSingle: (table: string) => answer(table),
      readPage: (q: PageQuery) => answer(q.table),
    } as unknown as SyncCloud;
    const commands = {
      pullState: async () => ({ cursors: [] }),
      applyBatch: async (req: ApplyBatchRequest) => {
        applied.push(req);
        return { entity_type: req.entityType, applied_count: req.rows.length, skipped_count: 0, deleted_count: 0, cursor_updated_at: null, cursor_id: null };
      },
    } as unknown as SyncCommands;
    const log = { info: (...args: unknown[]) => void logs.push({ level: 'info', args }), warn: (...args: unknown[]) => void logs.push({ level: 'warn', args }) };
    const pull = createCloudPull({ commands, cloud, inShell: () => true, cloudConfigured: true, now: () => 0, log });
    const first = pull.startCloudPull('startup');
    const change = async () => {
      // The first run is held in the projects table.
      while (!reads.some((r) => r.table === 'projects')) await Promise.resolve();
      current = next;
    };
    return { pull, first, change, release, reads, applied, logs };
  }

  it.each([
    ['signed out', null, 'dropped quietly, with no read after it'],
    ['signed out and back in to the same account', ann('s2'), 'dropped quietly, with no read after it'],
    ['refreshed (the same sign-in)', ann('s1'), 'carried on'],
  ])('a session %s mid-run: the run is %s', async (_, next, outcome) => {
    const dropped = outcome !== 'carried on';
    const r = racing(next);
    await r.change();
    r.release();
    const summary = await r.first;
    const after = r.reads.slice(r.reads.findIndex((x) => x.table === 'projects') + 1);
    const warnings = r.logs.filter((l) => l.level === 'warn');
    if (dropped) {
      expect(summary).toBeNull();
      expect(after.filter((x) => x.session !== 's1')).toEqual([]);
      expect(warnings).toEqual([]);
      expect(r.logs.map((l) => l.args[0])).toContain('[SYNC_PULL] Pull dropped (startup): the session it ran for has ended');
    } else {
      expect(summary).toMatchObject({ reason: 'startup', authUserId: 'ann' });
      expect(after.map((x) => x.table)).toContain('time_entries');
      expect(warnings).toEqual([]);
    }
  });

  it('gives a caller of the new session a run of its own, not the old run’s empty answer', async () => {
    const r = racing(ann('s2'));
    await r.change();
    const mine = r.pull.startCloudPull('post-auth-restore');
    r.release();
    expect(await r.first).toBeNull();
    const summary = await mine;
    expect(summary).toMatchObject({ reason: 'post-auth-restore', authUserId: 'ann' });
    // The new run read every table with the new session and stored what it read.
    expect(r.applied.map((a) => a.rows[0].id)).toContain('time_entries-s2');
    expect(r.logs.filter((l) => l.level === 'warn')).toEqual([]);
  });

  it('still tells a failure of the run’s own session', async () => {
    const cloud = {
      readSession: async () => ann('s1'),
      readSingle: async () => ({ rows: [] }),
      readPage: async () => ({ error: permissionDenied }),
    } as unknown as SyncCloud;
    const logs: unknown[][] = [];
    const pull = createCloudPull({ commands: { pullState: async () => ({ cursors: [] }) } as unknown as SyncCommands, cloud, inShell: () => true, cloudConfigured: true, now: () => 0, log: { info: () => {}, warn: (...a) => void logs.push(a) } });
    expect(await pull.startCloudPull('interval')).toBeNull();
    expect(logs).toEqual([['[SYNC_PULL] Pull failed:', 'onboarding_responses pull failed: permission denied for table time_entries']]);
  });
});
