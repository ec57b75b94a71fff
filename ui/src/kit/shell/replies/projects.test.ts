// The replies of the projects and clients: the clients whole, the tray's
// projects, and what a delete moved.
import { describe } from 'vitest';
import { replyCases } from '../../../testing/replyCases';

// As projects::map_client_row answers it.
const CLIENT = {
  id: 'c1',
  user_id: 'u1',
  name: 'Acme',
  contact_name: 'Ann',
  email: null,
  notes: null,
  default_rate: 90,
  status: 'active',
  archived_at: null,
  created_at: '2026-03-01T09:00:00Z',
  updated_at: '2026-03-01T09:00:00Z',
  synced: 0,
  sync_version: 1,
};

describe('the replies of the projects and clients', () => {
  replyCases(
    [
      ['create_client_local', CLIENT, CLIENT],
      ['get_clients_local', [CLIENT, { ...CLIENT, id: 'c2', default_rate: null }], [CLIENT, { ...CLIENT, id: 'c2', default_rate: null }]],
      ['archive_client_local', { ...CLIENT, status: 'archived', archived_at: '2026-03-02T09:00:00Z' }, { ...CLIENT, status: 'archived', archived_at: '2026-03-02T09:00:00Z' }],
      ['get_tray_projects_local', [{ id: 'p1', name: 'Website' }, { id: 'p2', name: '' }], [{ id: 'p1', name: 'Website' }, { id: 'p2', name: '' }]],
      ['get_tray_projects_local', [], []],
      ['delete_project_local', { moved_entries: 3, moved_seconds: 5400 }, { moved_entries: 3, moved_seconds: 5400 }],
      ['delete_project_local', { moved_entries: 0, moved_seconds: 0 }, { moved_entries: 0, moved_seconds: 0 }],
      ['delete_client_local', { detached_projects: 2 }, { detached_projects: 2 }],
    ],
    [
      ['update_client_local', null, 'update_client_local answered null, not a record'],
      ['set_client_notes_local', { ...CLIENT, notes: undefined }, 'set_client_notes_local answered a record whose notes is missing, not a string'],
      ['restore_client_local', { ...CLIENT, default_rate: '90' }, 'restore_client_local answered a record whose default_rate is a string, not a number'],
      ['get_clients_local', [{ ...CLIENT, synced: true }], 'get_clients_local answered a list whose [0].synced is a boolean, not a number'],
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
