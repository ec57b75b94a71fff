// The replies of the projects and clients that are not their stored rows.
import { describe } from 'vitest';
import { replyCases } from '../../../testing/replyCases';

describe('the replies of the projects and clients', () => {
  replyCases(
    [
      ['get_tray_projects_local', [{ id: 'p1', name: 'Website' }, { id: 'p2', name: '' }], [{ id: 'p1', name: 'Website' }, { id: 'p2', name: '' }]],
      ['get_tray_projects_local', [], []],
      ['delete_project_local', { moved_entries: 3, moved_seconds: 5400 }, { moved_entries: 3, moved_seconds: 5400 }],
      ['delete_project_local', { moved_entries: 0, moved_seconds: 0 }, { moved_entries: 0, moved_seconds: 0 }],
      ['delete_client_local', { detached_projects: 2 }, { detached_projects: 2 }],
    ],
    [
      ['get_tray_projects_local', { nope: true }, 'get_tray_projects_local answered a record, not a list'],
      ['get_tray_projects_local', [{ name: 'C' }], 'get_tray_projects_local answered a list whose [0].id is missing, not a string'],
      ['get_tray_projects_local', [{ id: 'd', name: 5 }], 'get_tray_projects_local answered a list whose [0].name is a number, not a string'],
      ['delete_project_local', {}, 'delete_project_local answered a record whose moved_entries is missing, not a number'],
      ['delete_project_local', { moved_entries: 1, moved_seconds: null }, 'delete_project_local answered a record whose moved_seconds is null, not a number'],
      ['delete_client_local', { detached_projects: '2' }, 'delete_client_local answered a record whose detached_projects is a string, not a number'],
      ['delete_client_local', null, 'delete_client_local answered null, not a record'],
    ],
  );
});
