import { describe, expect, it } from 'vitest';
import { toAppRule, toClient, toProject, toTimeEntry } from './mappers';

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
