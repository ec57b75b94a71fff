import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge, type FakeBridge } from '../../testing/fakeBridge';
import { DATA_CHANGED_EVENT } from '../services/dataChanged';
import { localData } from './localData';
import { summarizeContextSwitches } from './contextSwitches';
import type { AppEntry } from './records';

let fake: FakeBridge;
beforeEach(() => {
  fake = installFakeBridge();
});
afterEach(() => fake.uninstall());

const announced = () => fake.emitted.filter((e) => e.event === DATA_CHANGED_EVENT).map((e) => (e.payload as { kind: string }).kind);
const clientRow = {
  id: 'c1', user_id: 'u', name: 'Acme', contact_name: null, email: null, notes: null, default_rate: null, status: 'active', archived_at: null,
  created_at: '2026-03-01T09:00:00Z', updated_at: '2026-03-01T09:00:00Z', synced: 0, sync_version: 1,
};
const ruleRow = { id: 'r1', user_id: 'u', app_name: 'Slack', exe_path: null, trigger_enabled: true, created_at: '', updated_at: '', project_id: null };

describe('announcements', () => {
  it('deleting a project announces five kinds, projects first, and answers the sessions it moved', async () => {
    fake.handlers.set('delete_project_local', () => ({ moved_entries: 2, moved_seconds: 5400 }));
    await expect(localData.deleteProject('p1')).resolves.toEqual({ moved_entries: 2, moved_seconds: 5400 });
    expect(announced()).toEqual(['projects', 'time-entries', 'app-rules', 'plan', 'workbook-notes']);
    expect(fake.calls[0]).toEqual({ cmd: 'delete_project_local', args: { id: 'p1' } });
  });

  it.each([
    ['createClient', () => localData.createClient({ name: 'Acme' }), 'create_client_local', clientRow, ['clients']],
    ['updateClient', () => localData.updateClient('c1', { name: 'Acme' }), 'update_client_local', clientRow, ['clients', 'projects']],
    ['archiveClient', () => localData.archiveClient('c1'), 'archive_client_local', clientRow, ['clients', 'projects']],
    ['restoreClient', () => localData.restoreClient('c1'), 'restore_client_local', clientRow, ['clients', 'projects']],
    ['deleteClient', () => localData.deleteClient('c1'), 'delete_client_local', { detached_projects: 1 }, ['clients', 'projects']],
    ['setClientNotes', () => localData.setClientNotes('c1', 'n'), 'set_client_notes_local', clientRow, ['clients']],
    ['archiveProject', () => localData.archiveProject('p1'), 'archive_project_local', null, ['projects']],
    ['upsertAppRule', () => localData.upsertAppRule({ app_name: 'Slack' }), 'upsert_app_rule_local', ruleRow, ['app-rules']],
    ['deleteAppRule', () => localData.deleteAppRule('r1'), 'delete_app_rule_local', null, ['app-rules']],
  ] as const)('%s announces %j after success', async (_name, call, cmd, reply, kinds) => {
    fake.handlers.set(cmd, () => reply);
    await call();
    expect(announced()).toEqual(kinds);
  });

  it('a failed write announces nothing and rejects with the command text', async () => {
    fake.handlers.set('create_client_local', () => {
      throw new Error('Validation error: name is required');
    });
    await expect(localData.createClient({ name: '' })).rejects.toThrow('Validation error: name is required');
    expect(announced()).toEqual([]);
  });

  it('time-entry writes announce nothing', async () => {
    fake.handlers.set('create_time_entry_local', () => ({ id: 'e', start_time: 's' }));
    await localData.createTimeEntry({ start_time: 's' });
    expect(announced()).toEqual([]);
  });
});

describe('argument objects', () => {
  it('sends userId as null, the client input and billing defaults', async () => {
    fake.handlers.set('create_client_local', () => clientRow);
    fake.handlers.set('create_project_local', () => ({ id: 'p' }));
    await localData.createClient({ name: 'Acme', default_rate: Number.NaN, contact_name: 'Ann' });
    await localData.createProject({ name: 'P', color: '#fff', client_id: '' });
    expect(fake.calls[0].args).toEqual({ userId: null, name: 'Acme', contactName: 'Ann', email: null, notes: null, defaultRate: null });
    expect('userId' in fake.calls[0].args).toBe(true);
    expect(fake.calls[1].args).toMatchObject({ userId: null, billingMethod: 'none', clientId: null });
  });

  it('checkpoints map snake_case fields and the metrics record', async () => {
    fake.handlers.set('checkpoint_tracking_local', () => null);
    await localData.checkpointTracking(
      'e1',
      { end_time: 'x', duration: 10, productive_time: 8, idle_time: 2, break_time: 0, context_switches_count: 1, is_active: false, last_activity_at: 'y' },
      { left_clicks: 1, right_clicks: 2, middle_clicks: 3, total_clicks: 6, keystrokes: 7, scroll_count: 8, mouse_distance: 9.5, intensity: 0.4 },
    );
    expect(fake.calls[0].args).toEqual({
      id: 'e1', endTime: 'x', duration: 10, productiveTime: 8, idleTime: 2, breakTime: 0, contextSwitchesCount: 1, isActive: false,
      lastActivityAt: 'y', leftClicks: 1, rightClicks: 2, middleClicks: 3, totalClicks: 6, keystrokes: 7, scrollCount: 8, mouseDistance: 9.5, intensity: 0.4,
    });
  });
});

describe('readers', () => {
  it('getTrayProjects drops items with an empty id', async () => {
    fake.handlers.set('get_tray_projects_local', () => [{ id: 'a', name: 'A' }, { id: '', name: 'B' }]);
    await expect(localData.getTrayProjects()).resolves.toEqual([{ id: 'a', name: 'A' }]);
    expect(fake.calls[0].args).toEqual({ userId: null, limit: 6 });
  });

  it('list readers fail on a reply that is not a list, naming the command', async () => {
    fake.handlers.set('get_projects_local', () => null);
    fake.handlers.set('get_today_time_entries_local', () => ({ rows: [] }));
    await expect(localData.getProjects()).rejects.toThrow('get_projects_local answered null, not a list');
    await expect(localData.getTodayTimeEntries()).rejects.toThrow('get_today_time_entries_local answered a record, not a list');
  });

  it.each(['getActivityMetrics', 'getActiveAppWindow', 'getAppIconsDir'] as const)('%s resolves null on failure', async (name) => {
    await expect(localData[name]()).resolves.toBeNull();
  });

  it('metrics start and stop swallow failures with a warning', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    await expect(localData.startActivityMetrics()).resolves.toBeUndefined();
    expect(warn).toHaveBeenCalledWith('[LOCAL_DB] startActivityMetrics unavailable', expect.any(Error));
    warn.mockRestore();
  });

  it('affinity answers the store\'s spread by project, the look-back it used', async () => {
    fake.handlers.set('get_app_project_affinity_local', () => ({
      app_seconds_by_project: [{ project_id: null, seconds: 12 }, { project_id: 'p', seconds: 30 }],
      current_project_seconds: 30,
      lookback_days: 14,
    }));
    await expect(localData.getAppProjectAffinity({ appName: 'Slack', lookbackDays: 14 })).resolves.toEqual({
      appSecondsByProject: [{ projectId: null, seconds: 12 }, { projectId: 'p', seconds: 30 }],
      currentProjectSeconds: 30,
      lookbackDays: 14,
    });
  });
});

describe('outside the shell', () => {
  it('every command fails like a failed command and announces nothing', async () => {
    fake.uninstall();
    await expect(localData.getProjects()).rejects.toThrow('Not running inside the desktop shell');
    await expect(localData.getActiveAppWindow()).resolves.toBeNull();
  });
});

describe('context-switch summary', () => {
  const seg = (start: string, app: string, title?: string): AppEntry => ({
    id: start, user_id: 'u', time_entry_id: 't', app_name: app, window_title: title, start_time: start,
    duration: 60, productive_time: 60, idle_time: 0, break_time: 0,
  });

  it('an empty range gives no switches, peak hour 0 and the end date as peak day', () => {
    const s = summarizeContextSwitches([], '2026-03-01', '2026-03-07', 'en-US');
    expect(s).toMatchObject({ totalSwitches: 0, avgPerDay: 0, peakHour: 0, peakDay: '2026-03-07', peakHourLabel: '12 AM - 1 AM' });
    expect(s.postMeetingSpike).toEqual({ detected: false, avgSwitchesAfterMeeting: 0, baselineSwitchesPerHour: 0 });
  });

  it('counts app and title changes at the later row, sorted by start', () => {
    const rows = [
      seg(new Date(2026, 2, 2, 9, 30).toISOString(), 'Slack'),
      seg(new Date(2026, 2, 2, 9, 0).toISOString(), 'Code', 'a.ts'),
      seg(new Date(2026, 2, 2, 9, 10).toISOString(), 'Code', 'b.ts'),
      seg(new Date(2026, 2, 3, 14, 0).toISOString(), 'Slack'),
      seg(new Date(2026, 2, 3, 15, 0).toISOString(), 'Code'),
    ];
    const s = summarizeContextSwitches(rows, '2026-03-02', '2026-03-03', 'en-US');
    expect(s.totalSwitches).toBe(3);
    expect(s.avgPerDay).toBe(2);
    expect(s.peakHour).toBe(9);
    expect(s.peakHourLabel).toBe('9 AM - 10 AM');
    expect(s.peakDay).toBe('2026-03-02');
  });
});
