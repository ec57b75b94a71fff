// A shell bridge for the calendar pages in headless Chromium (on the fake
// shell of fakeShell.mjs): projects, tasks and notes held in small tables, the
// task commands answered the way the backend answers them, every call recorded.
export function calendarBridge(seed) {
  const state = { tasks: [], notes: [], failSchedule: false, failDelete: false, ...(seed ?? {}) };
  const projects = [
    { id: 'p1', user_id: 'u', name: 'Website', color: '#e9a45a', billing_method: 'none', status: 'active', created_at: '2026-01-01T00:00:00Z' },
    { id: 'p2', user_id: 'u', name: 'Mobile app', color: '#60bb98', billing_method: 'none', status: 'active', created_at: '2026-01-01T00:00:00Z' },
  ];
  const iso = (t) => (t ? new Date(t).toISOString() : null);
  let n = 0;
  const find = (id) => {
    const t = state.tasks.find((x) => x.id === id);
    if (!t) throw new Error('Task not found.');
    return t;
  };
  const answers = {
    get_current_user: () => ({ id: 'u', auth_user_id: null, onboarding_completed: 1, time_format: '24h', display_name: 'Ada' }),
    load_onboarding_progress: () => ({ current_screen: 'tracking', completed: true, responses: [{ question_key: 'q', response_value: null, answered_at: '2026-01-01T09:00:00Z' }] }),
    get_projects_local: () => projects,
    get_clients_local: () => [],
    get_time_entries_range_local: (a) => (state.entries ?? []).filter((e) => e.date_local >= a.startDate && e.date_local <= a.endDate),
    get_today_time_entries_local: () => [],
    get_active_time_entry_local: () => null,
    get_app_entries_range_local: (a) => (state.apps ?? []).filter((r) => r.start_time.slice(0, 10) >= a.startDate && r.start_time.slice(0, 10) <= a.endDate),
    get_app_entries_summary_local: () => [],
    get_app_icons_dir_local: () => '/icons',
    get_workbook_notes_range_local: () => state.notes,
    get_text_scale_factor: () => 1,
    get_plan_blocks_range_local: () => state.blocks ?? [],
    get_tasks_local: () => state.tasks.map((t) => ({ ...t })),
    create_task_local: (a) => {
      const t = { id: `t${++n}`, user_id: 'u', title: a.title, project_id: a.projectId, done_at: null, estimate_minutes: null, archived_at: null, created_at: '', updated_at: '', planned_date: null, start_time: null, end_time: null, status: 'todo', position: 0 };
      state.tasks.push(t);
      return { ...t };
    },
    schedule_task_local: (a) => {
      if (state.failSchedule) throw new Error('database is locked');
      const t = find(a.id);
      Object.assign(t, { planned_date: a.plannedDate, start_time: iso(a.startTime), end_time: iso(a.endTime), status: a.status, done_at: a.status === 'done' ? (t.done_at ?? new Date().toISOString()) : null });
      return { ...t };
    },
    update_task_local: (a) => {
      const t = find(a.id);
      Object.assign(t, { title: a.title, project_id: a.projectId });
      return { ...t };
    },
    delete_task_local: (a) => {
      if (state.failDelete) throw new Error('database is locked');
      state.tasks = state.tasks.filter((t) => t.id !== a.id);
      return true;
    },
  };
  const { calls, deliver } = window.__fakeShell({ label: 'dashboard', answers });
  window.__test = { calls, state, deliver };
}
