import { describe, expect, it } from 'vitest';
import type { UsageRowsReply } from '../shell';
import { toAppEntry, toAppRule, toClient, toProject, toTimeEntry, toUsageRows } from './mappers';
import { usageColumns } from '../../testing/usageRows';

const base = { id: 'e1', user_id: 'u1', start_time: '2026-03-01T09:00:00Z', created_at: 'c', updated_at: 'u' };

describe('toTimeEntry', () => {
  it.each([
    ['all zero times fall back to the row duration', { productive_time: 0, idle_time: 0, break_time: 0, duration: 125 }, 125],
    ['a positive sum wins over the row duration', { productive_time: 60, idle_time: 0, break_time: 0, duration: 999 }, 60],
    ['a negative idle time does not lower the sum', { productive_time: 100, idle_time: -40, break_time: 20, duration: 5 }, 120],
    ['nulls count as zero, negative duration clamps', { productive_time: null, idle_time: null, break_time: null, duration: -3 }, 0],
    ['no times and no numeric duration leave it absent', { productive_time: 0, duration: null }, undefined],
  ])('%s', (_name, times, duration) => {
    const entry = toTimeEntry({ ...base, ...times });
    expect(entry.duration).toBe(duration);
    expect('duration' in entry).toBe(duration !== undefined);
  });

  it('clamps each time, copies, defaults and drops empty fields', () => {
    const entry = toTimeEntry({
      ...base,
      project_id: '',
      entry_type: '',
      end_time: null,
      note: '',
      template_id: 't1',
      idle_time: -5,
      is_active: 1,
      context_switches_count: null,
      tags: '["a","b"]',
      synced: 1,
      sync_version: 9,
    });
    expect(entry).toEqual({
      ...base,
      entry_type: 'work',
      template_id: 't1',
      productive_time: 0,
      idle_time: 0,
      break_time: 0,
      is_active: true,
      context_switches_count: 0,
      tags: ['a', 'b'],
      synced: 0,
      sync_version: 1,
    });
  });

  it('fails on malformed tags', () => {
    expect(() => toTimeEntry({ ...base, tags: '[oops' })).toThrow();
  });
});

describe('toProject', () => {
  it('defaults billing, status and sync fields and drops empty texts', () => {
    const p = toProject({ id: 'p', user_id: 'u', name: 'N', color: '#fff', description: '', icon: null, client_id: '', rate: null, billing_method: null, status: null, synced: null, sync_version: null, created_at: 'c', updated_at: 'u' });
    expect(p).toEqual({ id: 'p', user_id: 'u', name: 'N', color: '#fff', billing_method: 'none', status: 'active', synced: 0, sync_version: 1, created_at: 'c', updated_at: 'u' });
  });
  it('keeps given values', () => {
    const p = toProject({ id: 'p', billing_method: 'hourly', rate: 80, status: 'archived', synced: 1, sync_version: 4, client_id: 'c1' });
    expect(p).toMatchObject({ billing_method: 'hourly', rate: 80, status: 'archived', synced: 1, sync_version: 4, client_id: 'c1' });
  });
});

describe('toClient', () => {
  it.each([
    [{ default_rate: 50, status: 'archived' }, { default_rate: 50, status: 'archived' }],
    [{ default_rate: 0, status: 'paused' }, { status: 'active' }],
    [{ default_rate: '70', status: null }, { status: 'active' }],
  ])('rate and status of %j', (row, expected) => {
    const c = toClient({ id: 'c', user_id: 'u', name: null, email: '', ...row });
    expect(c).toMatchObject({ name: '', synced: 0, sync_version: 1, ...expected });
    expect('email' in c).toBe(false);
    if (!('default_rate' in expected)) expect('default_rate' in c).toBe(false);
  });
});

describe('toAppRule', () => {
  it.each([
    [undefined, true],
    [0, false],
    [1, true],
  ])('trigger_enabled %j reads %j, project id null kept', (flag, expected) => {
    const rule = toAppRule({ id: 'r', app_name: 'Slack', trigger_enabled: flag, project_id: null, exe_path: null });
    expect(rule.trigger_enabled).toBe(expected);
    expect(rule.project_id).toBeNull();
    expect('exe_path' in rule).toBe(false);
  });
});

describe('toUsageRows', () => {
  // Full rows as get_app_entries_range_local answers them: an icon, an empty icon, none; an end time or none.
  const full = [
    { id: 'a1', user_id: 'u1', time_entry_id: 'e1', app_name: 'Editor', icon_key: 'ed01', start_time: '2026-03-01T09:00:00Z', end_time: '2026-03-01T09:01:00Z', duration: 60, productive_time: 50, idle_time: 10, break_time: 0, avg_intensity: 0.5 },
    { id: 'a2', user_id: 'u1', time_entry_id: 'e1', app_name: 'Browser', icon_key: '', start_time: '2026-03-01T09:01:00Z', end_time: null, duration: 30, productive_time: 0, idle_time: 0, break_time: 30 },
    { id: 'a3', user_id: 'u1', time_entry_id: 'e2', app_name: 'Editor', icon_key: null, start_time: '2026-03-01T10:00:00Z', end_time: null, duration: 0, productive_time: 0, idle_time: 0, break_time: 0 },
  ];

  it('reads each row as toAppEntry reads the full row, on the columns it carries', () => {
    const reply: UsageRowsReply = {
      texts: ['e1', 'Editor', 'ed01', 'Browser', '', 'e2'],
      rows: [
        [0, 1, 2, '2026-03-01T09:00:00Z', '2026-03-01T09:01:00Z', 60, 50, 10, 0],
        [0, 3, 4, '2026-03-01T09:01:00Z', null, 30, 0, 0, 30],
        [5, 1, -1, '2026-03-01T10:00:00Z', null, 0, 0, 0, 0],
      ],
    };
    const rows = toUsageRows(reply);
    expect(rows).toEqual(full.map(usageColumns));
    expect(rows.map((r) => 'icon_key' in r)).toEqual([true, true, false]);
    expect(rows.map((r) => 'end_time' in r)).toEqual([true, false, false]);
    // The same values the full mapper gives on every column the sessions read.
    rows.forEach((r, i) => expect(toAppEntry(full[i])).toMatchObject(r));
  });
});
