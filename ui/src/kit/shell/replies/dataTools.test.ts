// The replies of the data tools as a module reads them through invoke.
import { describe } from 'vitest';
import { replyCases } from '../../../testing/replyCases';

const EXPORT = { table: 'projects', format: 'csv', file_path: '/tmp/p.csv', rows: 3 };
const CLEANUP = { retention_days: 90, cutoff_iso: '2025-12-01T00:00:00.000Z', deleted_time_entries: 12, recalculated_projects: 2 };

describe('the replies of the data tools', () => {
  replyCases(
    [
      ['export_table_local', EXPORT, EXPORT],
      ['cleanup_retention_local', CLEANUP, CLEANUP],
      ['cleanup_retention_local', { ...CLEANUP, deleted_time_entries: 0, recalculated_projects: 0 }, { ...CLEANUP, deleted_time_entries: 0, recalculated_projects: 0 }],
    ],
    [
      ['export_table_local', { table: 'projects', format: 'csv', file_path: '/tmp/p.csv' }, 'export_table_local answered a record whose rows is missing, not a number'],
      ['cleanup_retention_local', { ...CLEANUP, cutoff_iso: undefined }, 'cleanup_retention_local answered a record whose cutoff_iso is missing, not a string'],
      ['cleanup_retention_local', { ...CLEANUP, deleted_time_entries: '12' }, 'cleanup_retention_local answered a record whose deleted_time_entries is a string, not a number'],
      ['cleanup_retention_local', { ...CLEANUP, recalculated_projects: 1.5 }, 'cleanup_retention_local answered a record whose recalculated_projects is a number, not a whole number'],
      ['cleanup_retention_local', null, 'cleanup_retention_local answered null, not a record'],
    ],
  );
});
