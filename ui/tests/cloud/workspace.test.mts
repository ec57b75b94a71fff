// The settings' Workspace calls through the pinned client against the local service: an account
// reads its first membership and that workspace only, an owner or admin renames it (the stored,
// trimmed name comes back), a member is refused with the text the tab turns into its own message.
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';

import { renameErrorText } from '../../src/settings/model/account';
import { readWorkspace, renameWorkspace } from '../../src/settings/model/workspaceCalls';
import { cloudClient, signedIn } from './client';
import { startCloudService, type CloudService } from './service';

let cloud: CloudService;

beforeAll(async () => {
  cloud = await startCloudService();
});
afterAll(async () => {
  await cloud?.stop();
});

const quote = (s: string) => `'${s.replace(/'/g, "''")}'`;

async function account(email: string) {
  await cloud.createUser({ email, password: 'password123' });
  return signedIn(cloud, email);
}
async function workspace(name: string | null, members: [string, string, string][]) {
  const [[id]] = await cloud.sql(`INSERT INTO public.orgs (name) VALUES (${name === null ? 'NULL' : quote(name)}) RETURNING id`);
  for (const [userId, role, createdAt] of members) {
    await cloud.sql(`INSERT INTO public.org_members (org_id, user_id, role, created_at) VALUES (${quote(id!)}, ${quote(userId)}, ${quote(role)}, ${quote(createdAt)})`);
  }
  return id!;
}

describe('workspace calls', () => {
  beforeEach(async () => {
    await cloud.test('POST', '/reset');
  });

  it('reads the first membership by creation time, and renames as owner', async () => {
    const ann = await account('ann@example.com');
    const later = await workspace('Second', [[ann.userId, 'member', '2026-02-01T00:00:00Z']]);
    const first = await workspace('Ann’s desk', [[ann.userId, 'owner', '2026-01-01T00:00:00Z']]);
    expect(later).not.toBe(first);
    expect(await readWorkspace(ann.client, ann.userId)).toEqual({ orgId: first, name: 'Ann’s desk', role: 'owner' });

    expect(await renameWorkspace(ann.client, first, '  Studio Ann  ')).toBe('Studio Ann');
    expect(await cloud.sql(`SELECT name FROM public.orgs WHERE id = ${quote(first)}`)).toEqual([['Studio Ann']]);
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
    expect(await cloud.sql(`SELECT name FROM public.orgs WHERE id = ${quote(org)}`)).toEqual([['Team B']]);
  });

  it('an account sees no one else’s workspace, cannot rename it, and a null name reads as empty', async () => {
    const ann = await account('ann@example.com');
    const bob = await account('bob@example.com');
    const annOrg = await workspace(null, [[ann.userId, 'owner', '2026-01-01T00:00:00Z']]);
    expect(await readWorkspace(ann.client, ann.userId)).toEqual({ orgId: annOrg, name: '', role: 'owner' });
    expect(await readWorkspace(bob.client, bob.userId)).toBeNull();
    expect(await readWorkspace(bob.client, ann.userId)).toBeNull();
    const { data } = await bob.client.from('orgs').select('id');
    expect(data).toEqual([]);
    const refused = await renameWorkspace(bob.client, annOrg, 'Mine now').catch((e: Error) => e);
    expect(renameErrorText((refused as Error).message)).toBe('Only an owner or admin can rename it.');
    const signedOut = await renameWorkspace(cloudClient(cloud), annOrg, 'Anon').catch((e: Error) => e);
    expect(signedOut).toBeInstanceOf(Error);
    expect(await cloud.sql(`SELECT coalesce(name, '(none)') FROM public.orgs`)).toEqual([['(none)']]);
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
