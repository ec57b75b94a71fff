// Stored rows: each checked for its id and taken whole, every column kept for
// the mapper that reads them by name.
import { describe } from 'vitest';
import { replyCases } from '../../../testing/replyCases';

// Rows as the store maps them (projects::to_json, map_time_entry_row, the profile's columns, abridged).
const PROJECT = {
  id: 'p1',
  user_id: 'u1',
  name: 'Website',
  color: '#C77D4C',
  description: null,
  icon: null,
  billing_method: 'hourly',
  rate: 80,
  status: 'active',
  archived_at: null,
  created_at: '2026-03-01T09:00:00Z',
  updated_at: '2026-03-01T09:00:00Z',
  synced: 0,
  sync_version: 1,
  client_id: null,
};
const ENTRY = { id: 'e1', user_id: 'u1', project_id: 'p1', entry_type: 'work', start_time: '2026-03-01T09:00:00Z', end_time: null, is_active: true, tags: null };
const PROFILE = { id: 'u1', auth_user_id: null, display_name: 'Ann', theme: 'dark', work_schedule: { monday: { enabled: true, start: '09:00', end: '17:00' } } };

describe('a stored row', () => {
  replyCases(
    [
      ['get_projects_local', [PROJECT], [PROJECT]],
      ['get_projects_local', [], []],
      ['create_project_local', PROJECT, PROJECT],
      ['get_time_entries_range_local', [ENTRY], [ENTRY]],
      ['create_time_entry_local', ENTRY, ENTRY],
      ['get_active_time_entry_local', ENTRY, ENTRY],
      // No open session.
      ['get_active_time_entry_local', null, null],
      ['get_app_entries_range_local', [{ id: 's1', app_name: 'Editor', window_title: null }], [{ id: 's1', app_name: 'Editor', window_title: null }]],
      ['get_current_user', PROFILE, PROFILE],
      ['get_all_users', [PROFILE], [PROFILE]],
      ['update_onboarding_step', { ...PROFILE, onboarding_step: 'goals' }, { ...PROFILE, onboarding_step: 'goals' }],
    ],
    [
      ['get_projects_local', null, 'get_projects_local answered null, not a list'],
      ['get_projects_local', [PROJECT, 'p2'], 'get_projects_local answered a list whose [1] is a string, not a record'],
      ['get_projects_local', [{ ...PROJECT, id: undefined }], 'get_projects_local answered a list whose [0].id is missing, not a string'],
      ['create_project_local', { ...PROJECT, id: 7 }, 'create_project_local answered a record whose id is a number, not a string'],
      ['get_today_time_entries_local', { rows: [ENTRY] }, 'get_today_time_entries_local answered a record, not a list'],
      ['get_active_time_entry_local', [ENTRY], 'get_active_time_entry_local answered a list, not a record'],
      ['get_current_user', null, 'get_current_user answered null, not a record'],
      ['complete_onboarding', { display_name: 'Ann' }, 'complete_onboarding answered a record whose id is missing, not a string'],
    ],
  );
});
