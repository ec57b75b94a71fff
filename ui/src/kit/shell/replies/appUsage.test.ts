// The application-usage folds as a module reads them through invoke.
import { describe } from 'vitest';
import { replyCases } from '../../../testing/replyCases';

const USAGE = { texts: ['e1', 'Editor', 'ed01'], rows: [[0, 1, 2, '2026-03-01T09:00:00Z', null, 60, 50, 10, 0], [0, 1, -1, '2026-03-01T09:01:00Z', '2026-03-01T09:02:00Z', 60, 60, 0, 0]] };
const DAY = { date: '2026-03-01', hours: Array.from({ length: 24 }, (_, h) => (h === 9 ? 1.5 : 0)) };
const SUMMARY = { entries: [{ id: 'e1', start_time: '2026-03-01T09:00:00Z' }], apps: { texts: ['e1', 'Editor'], rows: [[0, 1, -1, 1.5, 2]], strips: [[0, 540, 1.5, 0], [0, 541.5, 0.5, 1]] }, hours: [DAY] };
const VISITS = {
  texts: ['Editor', 'p1', 'Browser', 'ed01'],
  contextChanges: 1,
  handoffs: [[0, 2, 3, 3, -1]],
  latest: { date: '2026-03-01', visits: [[0, 3, 1, 540], [2, -1, 1, 541]] },
};

const SUMMARY_ROW = {
  project_id: null,
  app_name: 'Editor',
  window_title: null,
  icon_key: 'ed01',
  duration: 600,
  productive_time: 540,
  idle_time: 60,
  break_time: 0,
  open_count: 3,
  category: 'Uncategorized',
  avg_intensity: null,
  peak_intensity: 0.8,
};
const RULE = { id: 'r1', user_id: 'u1', app_name: 'Editor', exe_path: null, trigger_enabled: true, created_at: '2026-03-01T09:00:00Z', updated_at: '2026-03-01T09:00:00Z', project_id: null };
const AFFINITY = { app_seconds_by_project: [{ project_id: null, seconds: 120 }, { project_id: 'p1', seconds: 3600 }], current_project_seconds: 3600, lookback_days: 14 };

describe('the application-usage folds', () => {
  replyCases(
    [
      ['get_usage_rows_local', USAGE, USAGE],
      ['get_usage_rows_local', { texts: [], rows: [] }, { texts: [], rows: [] }],
      ['get_active_hours_local', [DAY], [DAY]],
      ['get_active_days_local', [{ date: '2026-03-01', activeSeconds: 900 }], [{ date: '2026-03-01', activeSeconds: 900 }]],
      ['get_active_days_local', [], []],
      ['get_range_summary_local', SUMMARY, SUMMARY],
      ['get_app_visits_local', VISITS, VISITS],
      ['get_app_visits_local', { ...VISITS, latest: { date: null, visits: [] } }, { ...VISITS, latest: { date: null, visits: [] } }],
      // Summary rows are taken whole, read by their column names; each names its application.
      ['get_app_entries_summary_local', [SUMMARY_ROW], [SUMMARY_ROW]],
      ['get_app_entries_summary_local', [], []],
      ['get_app_project_affinity_local', AFFINITY, AFFINITY],
      ['get_app_project_affinity_local', { ...AFFINITY, app_seconds_by_project: [] }, { ...AFFINITY, app_seconds_by_project: [] }],
      ['get_app_rules_local', [RULE, { ...RULE, id: 'r2', exe_path: '/usr/bin/editor', project_id: 'p1' }], [RULE, { ...RULE, id: 'r2', exe_path: '/usr/bin/editor', project_id: 'p1' }]],
      ['upsert_app_rule_local', RULE, RULE],
    ],
    [
      // Folded replies: each row whole, each index into the texts (an icon may be -1, none).
      ['get_usage_rows_local', null, 'get_usage_rows_local answered null, not a record'],
      ['get_usage_rows_local', { texts: [] }, 'get_usage_rows_local answered a record whose rows is missing, not a list'],
      ['get_usage_rows_local', { ...USAGE, rows: [null] }, 'get_usage_rows_local answered a record whose rows[0] is null, not a list'],
      ['get_usage_rows_local', { ...USAGE, rows: [[0, 1, 2]] }, 'get_usage_rows_local answered a record whose rows[0] is a list, not a list of 9'],
      ['get_usage_rows_local', { ...USAGE, rows: [[0, 1, 2, '2026-03-01T09:00:00Z', null, '60', 50, 10, 0]] }, 'whose rows[0][5] is a string, not a number'],
      ['get_usage_rows_local', { ...USAGE, rows: [[0, 3, 2, '2026-03-01T09:00:00Z', null, 60, 50, 10, 0]] }, 'whose rows[0][1] is a number, not an index into the 3 texts'],
      ['get_usage_rows_local', { ...USAGE, rows: [[-1, 1, 2, '2026-03-01T09:00:00Z', null, 60, 50, 10, 0]] }, 'whose rows[0][0] is a number, not an index into the 3 texts'],
      ['get_usage_rows_local', { ...USAGE, rows: [[0.5, 1, 2, '2026-03-01T09:00:00Z', null, 60, 50, 10, 0]] }, 'whose rows[0][0] is a number, not a whole number'],
      ['get_active_days_local', [{ date: '2026-03-01' }], 'get_active_days_local answered a list whose [0].activeSeconds is missing, not a number'],
      ['get_active_hours_local', [{ ...DAY, hours: [1, 2] }], 'get_active_hours_local answered a list whose [0].hours is a list, not a list of 24'],
      ['get_range_summary_local', { ...SUMMARY, apps: { texts: ['e1'], rows: [[0, 1, -1, 1.5, 2]], strips: [] } }, 'whose apps.rows[0][1] is a number, not an index into the 1 texts'],
      ['get_range_summary_local', { ...SUMMARY, apps: { ...SUMMARY.apps, strips: [[2, 540, 1, 0]] } }, 'whose apps.strips[0][0] is a number, not an index into the 2 texts'],
      ['get_range_summary_local', { ...SUMMARY, apps: { ...SUMMARY.apps, strips: [[0, 540, 1, 3]] } }, 'whose apps.strips[0][3] is a number, not 0, 1 or 2'],
      ['get_range_summary_local', { ...SUMMARY, entries: ['e1'] }, 'whose entries[0] is a string, not a record'],
      ['get_app_visits_local', { ...VISITS, handoffs: [[0, 2, 3, 4, -1]] }, 'whose handoffs[0][3] is a number, not an index into the 4 texts'],
      ['get_app_visits_local', { ...VISITS, latest: { date: '2026-03-01', visits: [[0, 3, -1, 540]] } }, 'whose latest.visits[0][2] is a number, not an index into the 4 texts'],
      ['get_app_entries_summary_local', [{ ...SUMMARY_ROW, app_name: null }], 'get_app_entries_summary_local answered a list whose [0].app_name is null, not a string'],
      ['get_app_entries_summary_local', { rows: [] }, 'get_app_entries_summary_local answered a record, not a list'],
      ['get_app_project_affinity_local', { ...AFFINITY, lookback_days: undefined }, 'get_app_project_affinity_local answered a record whose lookback_days is missing, not a number'],
      ['get_app_project_affinity_local', { ...AFFINITY, app_seconds_by_project: [{ project_id: null, seconds: 'x' }] }, 'whose app_seconds_by_project[0].seconds is a string, not a number'],
      ['get_app_project_affinity_local', { ...AFFINITY, app_seconds_by_project: [{ seconds: 5 }] }, 'whose app_seconds_by_project[0].project_id is missing, not a string'],
      ['get_app_rules_local', [{ app_name: 'Editor' }], 'get_app_rules_local answered a list whose [0].id is missing, not a string'],
      ['upsert_app_rule_local', { ...RULE, trigger_enabled: 1 }, 'upsert_app_rule_local answered a record whose trigger_enabled is a number, not a boolean'],
      ['upsert_app_rule_local', { ...RULE, exe_path: undefined }, 'upsert_app_rule_local answered a record whose exe_path is missing, not a string'],
    ],
  );
});
