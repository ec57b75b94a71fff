// Each reader on what the backend really answers: a vantory-host with a
// profile of its own, each command called through invoke as the interface
// calls it, so a reader that disagrees with its C++ body fails here.
import { describe, expect, it } from 'vitest';
import { hostWindow } from '../../../testing/hostWindow';
import { invoke } from '../bridge';

// Each case makes many calls of the sanitized host: a crowded machine took more than the default 30 s.
const { runs } = hostWindow("the readers' run against it");

const DAY = '2026-03-02';
const at = (clock: string) => new Date(`${DAY}T${clock}:00`).toISOString();

describe.skipIf(!runs)('the readers against vantory-host', () => {
  it('read the projects, clients, sessions and segments the store answers', async () => {
    const client = await invoke('create_client_local', { name: 'Acme', defaultRate: 90 });
    expect(client).toMatchObject({ name: 'Acme', default_rate: 90, contact_name: null });
    expect(await invoke('set_client_notes_local', { id: client.id, notes: 'Net 30' })).toMatchObject({ id: client.id, notes: 'Net 30' });
    expect(await invoke('archive_client_local', { id: client.id })).toMatchObject({ status: 'archived' });
    expect(await invoke('restore_client_local', { id: client.id })).toMatchObject({ status: 'active' });
    expect(await invoke('update_client_local', { id: client.id, name: 'Acme Ltd' })).toMatchObject({ name: 'Acme Ltd' });
    const project = await invoke('create_project_local', { name: 'Website', billingMethod: 'hourly', rate: 80, clientId: client.id });
    expect(project).toMatchObject({ name: 'Website', rate: 80, client_id: client.id, description: null });
    expect((await invoke('get_projects_local')).map((p) => p.id)).toContain(project.id);
    expect((await invoke('get_clients_local')).map((c) => c.id)).toEqual([client.id]);
    expect((await invoke('get_project_entries_local')).map((e) => e.project_id)).toContain(project.id);

    const entry = await invoke('create_time_entry_local', { projectId: project.id, startTime: at('09:00') });
    expect(entry).toMatchObject({ project_id: project.id, is_active: true, end_time: null });
    expect(await invoke('get_active_time_entry_local')).toMatchObject({ id: entry.id });
    await invoke('insert_app_entry_local', {
      timeEntryId: entry.id, projectId: project.id, appName: 'Editor', startTime: at('09:00'), endTime: at('09:10'),
      duration: 600, productiveTime: 540, idleTime: 60, breakTime: 0, peakIntensity: 0.5,
    });
    await invoke('update_time_entry_local', { id: entry.id, endTime: at('09:10'), duration: 600, isActive: false, status: 'STOPPED' });
    expect(await invoke('get_active_time_entry_local')).toBeNull();
    const ranged = await invoke('get_time_entries_range_local', { startDate: DAY, endDate: DAY });
    expect(ranged.map((e) => e.id)).toEqual([entry.id]);
    expect(await invoke('get_active_days_local', { startDate: DAY, endDate: DAY })).toEqual([{ date: DAY, activeSeconds: ranged[0].productive_time }]);
    await invoke('get_today_time_entries_local');
    expect(await invoke('get_app_entries_range_local', { startDate: DAY, endDate: DAY })).toMatchObject([{ app_name: 'Editor', window_title: null }]);
    expect(await invoke('get_app_entries_summary_local', { scope: 'range', groupByWindow: false, startDate: DAY, endDate: DAY })).toMatchObject([
      { app_name: 'Editor', duration: 600, open_count: 1, category: 'Uncategorized' },
    ]);
    const affinity = await invoke('get_app_project_affinity_local', { appName: 'Editor', currentProjectId: project.id, lookbackDays: 36500 });
    expect(affinity.app_seconds_by_project).toEqual([{ project_id: project.id, seconds: 540 }]);
    const rule = await invoke('upsert_app_rule_local', { appName: 'Editor', triggerEnabled: true });
    expect(rule).toMatchObject({ app_name: 'Editor', trigger_enabled: true, project_id: null });
    expect((await invoke('get_app_rules_local')).map((r) => r.id)).toEqual([rule.id]);
    expect(await invoke('get_tray_projects_local', { limit: 3 })).toEqual([{ id: project.id, name: 'Website' }]);

    expect(await invoke('delete_project_local', { id: project.id })).toEqual({ moved_entries: 1, moved_seconds: 600 });
    expect(await invoke('delete_client_local', { id: client.id })).toEqual({ detached_projects: 0 });
    const cleanup = await invoke('cleanup_retention_local', { retentionDays: 36500 });
    expect(cleanup).toMatchObject({ retention_days: 36500, deleted_time_entries: 0 });
  }, 120_000);

  it('read the tasks, plan blocks and workbook notes whole', async () => {
    const task = await invoke('create_task_local', { title: 'Outline', estimateMinutes: 30 });
    expect(task).toMatchObject({ title: 'Outline', estimate_minutes: 30, status: 'todo', planned_date: null });
    expect(await invoke('schedule_task_local', { id: task.id, plannedDate: DAY, startTime: at('10:00'), endTime: at('10:30'), status: 'doing' })).toMatchObject({
      planned_date: DAY,
      status: 'doing',
    });
    expect(await invoke('update_task_local', { id: task.id, title: 'Outline the post', done: true })).toMatchObject({ status: 'done' });
    expect((await invoke('get_tasks_local')).map((t) => t.id)).toEqual([task.id]);
    await invoke('get_open_tasks_local');

    const block = await invoke('create_plan_block_local', { title: 'Write', startTime: at('10:00'), endTime: at('11:00') });
    expect(block).toMatchObject({ title: 'Write', source: 'vantory', tasks: [] });
    expect((await invoke('set_plan_block_tasks_local', { blockId: block.id, taskIds: [task.id] })).tasks.map((t) => t.id)).toEqual([task.id]);
    expect(await invoke('update_plan_block_local', { id: block.id, title: 'Write more', startTime: at('10:00'), endTime: at('11:30') })).toMatchObject({ title: 'Write more' });
    expect((await invoke('get_plan_blocks_range_local', { startDate: DAY, endDate: DAY })).map((b) => b.id)).toEqual([block.id]);

    const note = await invoke('create_workbook_note_local', { body: 'First pass', noteTime: at('11:00') });
    expect(note).toMatchObject({ body: 'First pass', source: 'manual', date_local: DAY, time_entry_id: null });
    expect(await invoke('update_workbook_note_local', { id: note.id, body: 'Second pass', noteTime: at('11:00') })).toMatchObject({ body: 'Second pass' });
    expect((await invoke('get_workbook_notes_range_local', { startDate: DAY, endDate: DAY })).map((n) => n.id)).toEqual([note.id]);
  }, 120_000);

  it('read the profile and the widget window replies of a host without windows', async () => {
    const profile = await invoke('get_current_user');
    expect(await invoke('get_user', { id: profile.id })).toMatchObject({ id: profile.id });
    expect(await invoke('update_onboarding_step', { id: profile.id, step: 'goals' })).toMatchObject({ onboarding_step: 'goals' });
    expect((await invoke('get_all_users')).map((u) => u.id)).toEqual([profile.id]);
    // vantory-host has no widget window and no desktop to read.
    expect(await invoke('widget_zorder_report')).toEqual({ demoted: false, above: [], foreground: '' });
    expect(await invoke('get_foreground_window_anchor')).toBeNull();
  }, 120_000);
});
