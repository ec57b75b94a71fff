// @vitest-environment jsdom
// The Workspace tab signed in against the local service: the workspace is read and cached, the
// rename editor checks the name first, saves with Enter (stored in the service and the cache),
// Escape cancels without reaching the dialog, and a member cannot rename. The window's session is
// handed in as `useAuth` would give it once the dashboard has one.
import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { createElement } from 'react';
import type { SupabaseClient } from '@supabase/supabase-js';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { signedIn } from './client';
import { fileService } from './service';

const holder = vi.hoisted(() => ({ client: null as SupabaseClient | null, session: null as { user: { id: string; email: string } } | null, loading: false }));
vi.mock('../../src/cloud/cloudClient', () => ({
  isCloudConfigured: true,
  cloudClient: {
    from: (table: string) => holder.client!.from(table),
    rpc: (fn: string, args: Record<string, unknown>) => holder.client!.rpc(fn, args),
  },
}));
vi.mock('../../src/cloud/authContext', () => ({ useAuth: () => ({ session: holder.session, loading: holder.loading }) }));

const { WorkspaceTab } = await import('../../src/settings/tabs/WorkspaceTab');

const cloud = fileService();
afterEach(() => {
  cleanup();
  localStorage.clear();
});

const quote = (s: string) => `'${s.replace(/'/g, "''")}'`;
const writes: Record<string, unknown>[] = [];
const model = { currentUser: { id: 'p1', display_name: 'Ann', email: 'ann@example.com', currency: 'EUR', default_hourly_rate: 0 }, persistSettings: async (p: Record<string, unknown>) => void writes.push(p) };

async function signInAs(email: string, role: string, name = 'Ann’s desk') {
  await cloud().createUser({ email, password: 'password123' });
  const who = await signedIn(cloud(), email);
  // The account's own workspace, made with it, under the name and role the case needs.
  const [[org]] = await cloud().sql(`UPDATE public.orgs SET name = ${quote(name)} WHERE id = (SELECT org_id FROM public.org_members WHERE user_id = ${quote(who.userId)}) RETURNING id`);
  await cloud().sql(`UPDATE public.org_members SET role = ${quote(role)} WHERE user_id = ${quote(who.userId)}`);
  holder.client = who.client;
  holder.session = { user: { id: who.userId, email } };
  return { ...who, org: org! };
}

const show = () => render(createElement(WorkspaceTab, { model: model as never, say: () => {}, confirm: () => {} }));

describe('the Workspace tab, signed in', () => {
  beforeEach(() => {
    writes.length = 0;
    holder.loading = false;
  });

  it('while the window still learns the account it reads, and says neither signed out nor why not', async () => {
    holder.session = null;
    holder.loading = true;
    show();
    screen.getByText('Reading your workspace…');
    expect(screen.queryByText('Sign in to see your workspace.')).toBeNull();
    expect(screen.queryByText('Sign in to rename')).toBeNull();
    expect((screen.getByRole('button', { name: 'Rename' }) as HTMLButtonElement).disabled).toBe(true);
  });

  it('an owner renames: the name is checked first, saved with Enter, stored and cached', async () => {
    const ann = await signInAs('ann@example.com', 'owner');
    show();
    await screen.findByText('Ann’s desk');
    expect(JSON.parse(localStorage.getItem(`vantory-workspace:${ann.userId}`)!)).toEqual({ orgId: ann.org, name: 'Ann’s desk', role: 'owner' });
    fireEvent.click(screen.getByRole('button', { name: 'Rename' }));
    const field = screen.getByRole('textbox', { name: 'Workspace name' }) as HTMLInputElement;
    expect(document.activeElement).toBe(field);
    expect(field.value).toBe('Ann’s desk');
    expect(field.maxLength).toBe(60);

    fireEvent.change(field, { target: { value: '   ' } });
    fireEvent.keyDown(field, { key: 'Enter' });
    await screen.findByText('Give your workspace a name.');
    expect(await cloud().sql(`SELECT name FROM public.orgs`)).toEqual([['Ann’s desk']]);

    fireEvent.change(field, { target: { value: '  Studio Ann ' } });
    fireEvent.keyDown(field, { key: 'Enter' });
    await screen.findByText('Studio Ann');
    expect(screen.queryByRole('textbox', { name: 'Workspace name' })).toBeNull();
    expect(await cloud().sql(`SELECT name FROM public.orgs`)).toEqual([['Studio Ann']]);
    expect(JSON.parse(localStorage.getItem(`vantory-workspace:${ann.userId}`)!).name).toBe('Studio Ann');
    expect(writes).toEqual([]);
  });

  it('Escape cancels the edit and stops there; a refused save shows the service’s reason', async () => {
    const ann = await signInAs('ann@example.com', 'owner');
    show();
    await screen.findByText('Ann’s desk');
    const reached: string[] = [];
    const listener = (e: KeyboardEvent) => reached.push(e.key);
    document.body.addEventListener('keydown', listener);
    fireEvent.click(screen.getByRole('button', { name: 'Rename' }));
    const notCancelled = fireEvent.keyDown(screen.getByRole('textbox', { name: 'Workspace name' }), { key: 'Escape' });
    document.body.removeEventListener('keydown', listener);
    expect(screen.queryByRole('textbox', { name: 'Workspace name' })).toBeNull();
    expect(reached).toEqual([]);
    expect(notCancelled, 'the key is kept from the dialog, which would close on it').toBe(false);

    // Demoted while the tab shows: the service refuses and the editor says why.
    await cloud().sql(`UPDATE public.org_members SET role = 'member' WHERE user_id = ${quote(ann.userId)}`);
    fireEvent.click(screen.getByRole('button', { name: 'Rename' }));
    const field = screen.getByRole('textbox', { name: 'Workspace name' });
    fireEvent.change(field, { target: { value: 'Mine' } });
    fireEvent.click(screen.getByRole('button', { name: 'Save' }));
    await screen.findByText('Only an owner or admin can rename it.');
    expect(await cloud().sql(`SELECT name FROM public.orgs`)).toEqual([['Ann’s desk']]);
  });

  it('a member sees the name and the role, and cannot rename', async () => {
    await signInAs('cat@example.com', 'member', 'Team');
    show();
    await screen.findByText('Team');
    expect((screen.getByRole('button', { name: 'Rename' }) as HTMLButtonElement).disabled).toBe(true);
    screen.getByText('Only an owner or admin can rename it');
    await waitFor(() => expect(screen.getAllByText('Member').length).toBeGreaterThan(0));
  });

  it('offline: the cached name shows and renaming waits for the connection', async () => {
    const ann = await signInAs('ann@example.com', 'owner');
    localStorage.setItem(`vantory-workspace:${ann.userId}`, JSON.stringify({ orgId: ann.org, name: 'Cached desk', role: 'owner' }));
    show();
    fireEvent(window, new Event('offline'));
    await screen.findByText('Sign in to rename');
    screen.getByText('Cached desk');
    expect((screen.getByRole('button', { name: 'Rename' }) as HTMLButtonElement).disabled).toBe(true);
  });
});
