// The settings' Workspace calls through the pinned client against the local service: every account
// is a workspace from the moment it is made (and accounts made before that rule get theirs when the
// service starts); an account reads its first membership and that workspace only, an owner or admin
// renames it (the stored, trimmed name comes back), a member is refused with the text the tab turns
// into its own message.
import { describe, expect, it } from 'vitest';

import { renameErrorText } from '../../src/settings/model/account';
import { readWorkspace, renameWorkspace } from '../../src/settings/model/workspaceCalls';
import { cloudClient, signedIn } from './client';
import { fileService } from './service';

const cloud = fileService();

const quote = (s: string) => `'${s.replace(/'/g, "''")}'`;

async function account(email: string) {
  await cloud().createUser({ email, password: 'password123' });
  return signedIn(cloud(), email);
}
async function workspace(name: string | null, members: [string, string, string][]) {
  const [[id]] = await cloud().sql(`INSERT INTO public.orgs (name) VALUES (${name === null ? 'NULL' : quote(name)}) RETURNING id`);
  for (const [userId, role, createdAt] of members) {
    await cloud().sql(`INSERT INTO public.org_members (org_id, user_id, role, created_at) VALUES (${quote(id!)}, ${quote(userId)}, ${quote(role)}, ${quote(createdAt)})`);
  }
  return id!;
}

describe('workspace calls', () => {
  it('reads the first membership by creation time, and renames as owner', async () => {
    const ann = await account('ann@example.com');
    const later = await workspace('Second', [[ann.userId, 'member', '2026-02-01T00:00:00Z']]);
    const first = await workspace('Ann’s desk', [[ann.userId, 'owner', '2026-01-01T00:00:00Z']]);
    expect(later).not.toBe(first);
    expect(await readWorkspace(ann.client, ann.userId)).toEqual({ orgId: first, name: 'Ann’s desk', role: 'owner' });

    expect(await renameWorkspace(ann.client, first, '  Studio Ann  ')).toBe('Studio Ann');
    expect(await cloud().sql(`SELECT name FROM public.orgs WHERE id = ${quote(first)}`)).toEqual([['Studio Ann']]);
    expect(await readWorkspace(ann.client, ann.userId)).toEqual({ orgId: first, name: 'Studio Ann', role: 'owner' });
  });

  it('an admin may rename; a member is refused with the owner-or-admin message and nothing changes', async () => {
    const ann = await account('ann@example.com');
    const bob = await account('bob@example.com');
    const cat = await account('cat@example.com');
    const org = await workspace('Team', [
      [ann.userId, 'owner', '2026-01-01T00:00:00Z'],
      [bob.userId, 'admin', '2026-01-02T00:00:00Z'],
      [cat.userId, 'viewer', '2026-01-03T00:00:00Z'],
    ]);
    expect(await renameWorkspace(bob.client, org, 'Team B')).toBe('Team B');
    expect((await readWorkspace(cat.client, cat.userId))?.role).toBe('member');
    const refused = await renameWorkspace(cat.client, org, 'Cat was here').catch((e: Error) => e);
    expect(refused).toBeInstanceOf(Error);
    expect(renameErrorText((refused as Error).message)).toBe('Only an owner or admin can rename it.');
    expect(await cloud().sql(`SELECT name FROM public.orgs WHERE id = ${quote(org)}`)).toEqual([['Team B']]);
  });

  it('an account sees no one else’s workspace, cannot rename it, and a null name reads as empty', async () => {
    const ann = await account('ann@example.com');
    const bob = await account('bob@example.com');
    const annOrg = await workspace(null, [[ann.userId, 'owner', '2026-01-01T00:00:00Z']]);
    const bobOwn = await readWorkspace(bob.client, bob.userId);
    expect(await readWorkspace(ann.client, ann.userId)).toEqual({ orgId: annOrg, name: '', role: 'owner' });
    expect(bobOwn).toMatchObject({ name: 'bob', role: 'owner' });
    expect(await readWorkspace(bob.client, ann.userId)).toBeNull();
    const { data } = await bob.client.from('orgs').select('id');
    expect(data).toEqual([{ id: bobOwn!.orgId }]);
    const refused = await renameWorkspace(bob.client, annOrg, 'Mine now').catch((e: Error) => e);
    expect(renameErrorText((refused as Error).message)).toBe('Only an owner or admin can rename it.');
    const signedOut = await renameWorkspace(cloudClient(cloud()), annOrg, 'Anon').catch((e: Error) => e);
    expect(signedOut).toBeInstanceOf(Error);
    expect(await cloud().sql(`SELECT coalesce(name, '(none)') FROM public.orgs WHERE id = ${quote(annOrg)}`)).toEqual([['(none)']]);
  });

  it('every account is a workspace from the moment it is made, its owner renames it through rename_org', async () => {
    // Signed up and verified, as the app does it.
    const client = cloudClient(cloud());
    expect((await client.auth.signUp({ email: 'dee@example.com', password: 'password123', options: { data: { display_name: 'Dee Ray' } } })).error).toBeNull();
    const code = await cloud().lastCode('dee@example.com');
    const verified = await client.auth.verifyOtp({ email: 'dee@example.com', token: code!, type: 'signup' });
    expect(verified.error).toBeNull();
    const dee = verified.data.user!.id;
    const own = await readWorkspace(client, dee);
    expect(own).toMatchObject({ name: 'Dee Ray', role: 'owner' });
    expect(await renameWorkspace(client, own!.orgId, 'Ray & Co')).toBe('Ray & Co');
    expect(await readWorkspace(client, dee)).toEqual({ orgId: own!.orgId, name: 'Ray & Co', role: 'owner' });

    // Made without a display name: named by the address; a second sign-up of a known address makes none.
    const eli = await account('eli.k@example.com');
    expect(await readWorkspace(eli.client, eli.userId)).toMatchObject({ name: 'eli.k', role: 'owner' });
    await cloudClient(cloud()).auth.signUp({ email: 'eli.k@example.com', password: 'password123' });
    expect(await cloud().sql('SELECT count(*) FROM public.orgs')).toEqual([['2']]);
    expect(await cloud().sql('SELECT count(*) FROM public.org_members')).toEqual([['2']]);
  });

  it('an account made before workspaces existed gets its own when the service starts, once', async () => {
    const fay = await account('fay@example.com');
    // As an earlier version of the service left it: an account without a workspace.
    await cloud().sql(`DELETE FROM public.orgs WHERE id IN (SELECT org_id FROM public.org_members WHERE user_id = ${quote(fay.userId)})`);
    expect(await readWorkspace(fay.client, fay.userId)).toBeNull();
    await cloud().restart();
    const again = await signedIn(cloud(), 'fay@example.com');
    const own = await readWorkspace(again.client, fay.userId);
    expect(own).toMatchObject({ name: 'fay', role: 'owner' });
    await cloud().restart();
    expect(await cloud().sql(`SELECT count(*) FROM public.org_members WHERE user_id = ${quote(fay.userId)}`)).toEqual([['1']]);
  });

  it('a name outside 1 to 60 characters is refused by the service too', async () => {
    const ann = await account('ann@example.com');
    const org = await workspace('Desk', [[ann.userId, 'owner', '2026-01-01T00:00:00Z']]);
    for (const name of ['   ', 'x'.repeat(61)]) {
      const refused = await renameWorkspace(ann.client, org, name).catch((e: Error) => e);
      expect(renameErrorText((refused as Error).message)).toBe('The name could not be saved. Try again.');
    }
    expect(await renameWorkspace(ann.client, org, 'x'.repeat(60))).toBe('x'.repeat(60));
  });
});
