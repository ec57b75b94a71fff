// The readers of declared record replies, through invoke as a module calls it.
import ts from 'typescript';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { installFakeBridge, type FakeBridge } from '../../../testing/fakeBridge';
import { invoke } from '../bridge';
import { REPLY_READERS } from '.';

const SHORTCUT = { wanted: true, registered: false, acceleratorLabel: 'Ctrl+Alt+Shift+L', error: 'grab failed' };
const OUTBOX = { pending_count: 2, deferred_count: 0, failed_count: 1, dead_count: 0, oldest_pending_at: null };
const EVENT = {
  id: 'e1',
  entityType: 'project',
  entityId: 'p1',
  operation: 'upsert',
  createdAt: '2026-03-02T09:00:00Z',
  attemptCount: 0,
  lastError: null,
  payload: '{}',
};
const ANSWER = { question_key: 'role', response_value: { solo: true }, answered_at: '2026-03-02T09:00:00Z' };
const PROGRESS = { current_screen: 'welcome', completed: false, responses: [ANSWER] };
const PULL = { productUserId: 'p1', auth_user_id: 'acct', generated_at: '2026-03-02T09:00:00Z', cursors: [{ entity_type: 'project', last_pulled_at: null, last_pulled_id: null }] };
const APPLIED = { entity_type: 'project', applied_count: 3, skipped_count: 0, deleted_count: 1, cursor_updated_at: '2026-03-02T09:00:00Z', cursor_id: 'p9' };
const USAGE = { texts: ['e1', 'Editor', 'ed01'], rows: [[0, 1, 2, '2026-03-01T09:00:00Z', null, 60, 50, 10, 0], [0, 1, -1, '2026-03-01T09:01:00Z', '2026-03-01T09:02:00Z', 60, 60, 0, 0]] };
const DAY = { date: '2026-03-01', hours: Array.from({ length: 24 }, (_, h) => (h === 9 ? 1.5 : 0)) };
const SUMMARY = { entries: [{ id: 'e1', start_time: '2026-03-01T09:00:00Z' }], apps: { texts: ['e1', 'Editor'], rows: [[0, 1, -1, 1.5, 2]], strips: [[0, 540, 1.5, 0], [0, 541.5, 0.5, 1]] }, hours: [DAY] };
const VISITS = {
  texts: ['Editor', 'p1', 'Browser', 'ed01'],
  contextChanges: 1,
  handoffs: [[0, 2, 3, 3, -1]],
  latest: { date: '2026-03-01', visits: [[0, 3, 1, 540], [2, -1, 1, 541]] },
};
const METRICS = {
  keystrokes: 12,
  mouse_clicks: 3,
  left_clicks: 2,
  right_clicks: 1,
  middle_clicks: 0,
  scroll_events: 4,
  scroll_distance_units: 40,
  mouse_distance_px: 900,
  session_start: 1772355600000,
  last_updated: 1772355660000,
};
const FOREGROUND = { app_name: 'code', window_title: 'main.ts', exe_path: null };
const SNAPSHOT = {
  localCacheProfileId: 'p1',
  auth_user_id: null,
  localDeviceId: 'd1',
  generated_at: '2026-03-02T09:00:00Z',
  outbox: OUTBOX,
  tables: [{ entity_type: 'project', rows: [{ id: 'p1', any_column: 1 }] }],
};

describe('a declared record reply', () => {
  let fake: FakeBridge;
  beforeEach(() => {
    fake = installFakeBridge();
  });
  afterEach(() => fake.uninstall());

  it.each([
    ['get_mic_activity_status', { enabled: true, supported: true }, { enabled: true, supported: true }],
    ['get_global_shortcut_status', SHORTCUT, SHORTCUT],
    ['get_global_shortcut_status', { ...SHORTCUT, error: null }, { ...SHORTCUT, error: null }],
    // A key the interface does not declare is left behind.
    ['set_global_shortcut_enabled', { ...SHORTCUT, extra: 1 }, SHORTCUT],
    ['get_sync_outbox_status', { ...OUTBOX, oldest_pending_at: '2026-03-02T09:00:00Z' }, { ...OUTBOX, oldest_pending_at: '2026-03-02T09:00:00Z' }],
    ['claim_sync_outbox_events', [EVENT, { ...EVENT, id: 'e2', operation: 'delete', payload: null }], [EVENT, { ...EVENT, id: 'e2', operation: 'delete', payload: null }]],
    ['claim_sync_outbox_events', [], []],
    // A table's rows are taken whole: their readers go by the column names.
    ['get_sync_snapshot_local', SNAPSHOT, SNAPSHOT],
    ['load_onboarding_progress', PROGRESS, PROGRESS],
    ['load_onboarding_progress', null, null],
    ['get_cloud_pull_state_local', PULL, PULL],
    ['get_activity_metrics', METRICS, METRICS],
    ['export_table_local', { table: 'projects', format: 'csv', file_path: '/tmp/p.csv', rows: 3 }, { table: 'projects', format: 'csv', file_path: '/tmp/p.csv', rows: 3 }],
    ['show_notification', { success: false, notificationId: 'n1', error: 'no service' }, { success: false, notificationId: 'n1', error: 'no service' }],
    ['dismiss_notification', { success: true, notificationId: 'n1', error: null }, { success: true, notificationId: 'n1', error: null }],
    ['get_active_app_window', FOREGROUND, FOREGROUND],
    ['get_active_app_window', null, null],
    ['get_usage_rows_local', USAGE, USAGE],
    ['get_usage_rows_local', { texts: [], rows: [] }, { texts: [], rows: [] }],
    ['get_active_hours_local', [DAY], [DAY]],
    ['get_range_summary_local', SUMMARY, SUMMARY],
    ['get_app_visits_local', VISITS, VISITS],
    ['get_app_visits_local', { ...VISITS, latest: { date: null, visits: [] } }, { ...VISITS, latest: { date: null, visits: [] } }],
    ['apply_cloud_sync_batch', APPLIED, APPLIED],
    ['load_onboarding_progress', { current_screen: null, completed: false, responses: [] }, { current_screen: null, completed: false, responses: [] }],
  ] as const)('%s answers the record read from %j', async (cmd, reply, read) => {
    fake.handlers.set(cmd, () => reply);
    const args = cmd.startsWith('set_') ? { enabled: true } : {};
    expect(await (invoke as (c: string, a: object) => Promise<unknown>)(cmd, args)).toEqual(read);
  });

  it.each([
    ['get_mic_activity_status', null, 'get_mic_activity_status answered null, not a record'],
    ['get_mic_activity_status', [], 'get_mic_activity_status answered a list, not a record'],
    ['get_mic_activity_status', { enabled: true }, 'get_mic_activity_status answered a record whose supported is missing'],
    ['set_mic_activity_enabled', { enabled: 'yes', supported: true }, 'set_mic_activity_enabled answered a record whose enabled is a string'],
    ['get_global_shortcut_status', { ...SHORTCUT, error: 3 }, 'get_global_shortcut_status answered a record whose error is a number'],
    ['get_global_shortcut_status', 'ok', 'get_global_shortcut_status answered a string, not a record'],
    ['get_sync_outbox_status', { ...OUTBOX, dead_count: '0' }, 'get_sync_outbox_status answered a record whose dead_count is a string'],
    ['claim_sync_outbox_events', { events: [] }, 'claim_sync_outbox_events answered a record, not a list'],
    ['claim_sync_outbox_events', [EVENT, { ...EVENT, operation: 'merge' }], 'claim_sync_outbox_events answered a list whose [1].operation is a string'],
    ['get_sync_snapshot_local', { ...SNAPSHOT, outbox: { ...OUTBOX, pending_count: null } }, 'get_sync_snapshot_local answered a record whose outbox.pending_count is null'],
    ['get_sync_snapshot_local', { ...SNAPSHOT, tables: [{ entity_type: 'project', rows: [7] }] }, 'get_sync_snapshot_local answered a record whose tables[0].rows[0] is a number'],
    ['get_cloud_pull_state_local', { ...PULL, cursors: [{ entity_type: 'project', last_pulled_at: 5, last_pulled_id: null }] }, 'get_cloud_pull_state_local answered a record whose cursors[0].last_pulled_at is a number'],
    ['apply_cloud_sync_batch', { ...APPLIED, cursor_id: undefined }, 'apply_cloud_sync_batch answered a record whose cursor_id is missing'],
    ['export_table_local', { table: 'projects', format: 'csv', file_path: '/tmp/p.csv' }, 'export_table_local answered a record whose rows is missing, not a number'],
    ['show_simple_notification', { success: true, notificationId: 'n1' }, 'show_simple_notification answered a record whose error is missing, not a string'],
    ['update_notification_progress', { success: 'yes', notificationId: 'n1', error: null }, 'whose success is a string, not a boolean'],
    ['get_activity_metrics', { ...METRICS, session_start: undefined }, 'get_activity_metrics answered a record whose session_start is missing, not a number'],
    ['get_active_app_window', { ...FOREGROUND, window_title: null }, 'get_active_app_window answered a record whose window_title is null, not a string'],
    // Folded replies: each row whole, each index into the texts (an icon may be -1, none).
    ['get_usage_rows_local', null, 'get_usage_rows_local answered null, not a record'],
    ['get_usage_rows_local', { texts: [] }, 'get_usage_rows_local answered a record whose rows is missing, not a list'],
    ['get_usage_rows_local', { ...USAGE, rows: [null] }, 'get_usage_rows_local answered a record whose rows[0] is null, not a list'],
    ['get_usage_rows_local', { ...USAGE, rows: [[0, 1, 2]] }, 'get_usage_rows_local answered a record whose rows[0] is a list, not a list of 9'],
    ['get_usage_rows_local', { ...USAGE, rows: [[0, 1, 2, '2026-03-01T09:00:00Z', null, '60', 50, 10, 0]] }, 'whose rows[0][5] is a string, not a number'],
    ['get_usage_rows_local', { ...USAGE, rows: [[0, 3, 2, '2026-03-01T09:00:00Z', null, 60, 50, 10, 0]] }, 'whose rows[0][1] is a number, not an index into the 3 texts'],
    ['get_usage_rows_local', { ...USAGE, rows: [[-1, 1, 2, '2026-03-01T09:00:00Z', null, 60, 50, 10, 0]] }, 'whose rows[0][0] is a number, not an index into the 3 texts'],
    ['get_usage_rows_local', { ...USAGE, rows: [[0.5, 1, 2, '2026-03-01T09:00:00Z', null, 60, 50, 10, 0]] }, 'whose rows[0][0] is a number, not a whole number'],
    ['get_active_hours_local', [{ ...DAY, hours: [1, 2] }], 'get_active_hours_local answered a list whose [0].hours is a list, not a list of 24'],
    ['get_range_summary_local', { ...SUMMARY, apps: { texts: ['e1'], rows: [[0, 1, -1, 1.5, 2]], strips: [] } }, 'whose apps.rows[0][1] is a number, not an index into the 1 texts'],
    ['get_range_summary_local', { ...SUMMARY, apps: { ...SUMMARY.apps, strips: [[2, 540, 1, 0]] } }, 'whose apps.strips[0][0] is a number, not an index into the 2 texts'],
    ['get_range_summary_local', { ...SUMMARY, apps: { ...SUMMARY.apps, strips: [[0, 540, 1, 3]] } }, 'whose apps.strips[0][3] is a number, not 0, 1 or 2'],
    ['get_range_summary_local', { ...SUMMARY, entries: ['e1'] }, 'whose entries[0] is a string, not a record'],
    ['get_app_visits_local', { ...VISITS, handoffs: [[0, 2, 3, 4, -1]] }, 'whose handoffs[0][3] is a number, not an index into the 4 texts'],
    ['get_app_visits_local', { ...VISITS, latest: { date: '2026-03-01', visits: [[0, 3, -1, 540]] } }, 'whose latest.visits[0][2] is a number, not an index into the 4 texts'],
    ['load_onboarding_progress', [], 'load_onboarding_progress answered a list, not a record'],
    ['load_onboarding_progress', { ...PROGRESS, responses: [{ ...ANSWER, question_key: undefined }] }, 'load_onboarding_progress answered a record whose responses[0].question_key is missing'],
  ] as const)('%s fails on the reply %j, naming what differs', async (cmd, reply, message) => {
    fake.handlers.set(cmd, () => reply);
    const args = cmd.startsWith('set_') ? { enabled: true } : {};
    await expect((invoke as (c: string, a: object) => Promise<unknown>)(cmd, args)).rejects.toThrow(message);
  });

  it('leaves a reply with no reader as it came', async () => {
    const row = { id: 'p1', anything: [1, 2] };
    fake.handlers.set('get_user', () => row);
    expect(await invoke('get_user', { id: 'p1' })).toBe(row);
  });
});

describe('the readers', () => {
  // Vitest runs in ui/; the compiler's own file access serves, as in commands.test.ts.
  function recordResults(): string[] {
    const text = ts.sys.readFile(`${ts.sys.getCurrentDirectory()}/src/kit/shell/commands.ts`);
    if (text === undefined) throw new Error('cannot read commands.ts');
    const file = ts.createSourceFile('commands.ts', text, ts.ScriptTarget.Latest, true);
    // The shapes are declared in commands.ts or in the files of replies/, whose types it imports.
    const records = new Set(file.statements.filter(ts.isInterfaceDeclaration).map((s) => s.name.text));
    for (const s of file.statements) {
      if (!ts.isImportDeclaration(s) || !ts.isStringLiteral(s.moduleSpecifier) || !s.moduleSpecifier.text.startsWith('./replies/')) continue;
      const named = s.importClause?.namedBindings;
      if (named && ts.isNamedImports(named)) for (const e of named.elements) records.add(e.name.text);
    }
    const commands = file.statements.find((s): s is ts.InterfaceDeclaration => ts.isInterfaceDeclaration(s) && s.name.text === 'Commands')!;
    const out: string[] = [];
    for (const member of commands.members) {
      if (!ts.isPropertySignature(member) || !member.type || !ts.isTypeLiteralNode(member.type)) continue;
      const result = member.type.members.find((m): m is ts.PropertySignature => ts.isPropertySignature(m) && m.name.getText() === 'result');
      const names = result?.type?.getText().split(/[^\w]+/) ?? [];
      if (names.some((n) => records.has(n))) out.push(member.name.getText());
    }
    return out.sort();
  }

  it('are one for each command whose result is a record declared by its keys', () => {
    expect(recordResults()).toEqual(Object.keys(REPLY_READERS).sort());
  });
});
