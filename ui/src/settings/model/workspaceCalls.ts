// The Workspace tab's calls to the hosted backend: the account's first
// membership and its workspace, and the rename. Any failure reads as an Error.
import type { SupabaseClient } from '@supabase/supabase-js';
import { roleOf, type Workspace } from './account';

type Client = Pick<SupabaseClient, 'from' | 'rpc'>;

/** The account's workspace, or null when it belongs to none. */
export async function readWorkspace(client: Client, accountId: string): Promise<Workspace | null> {
  const member = await client.from('org_members').select('org_id, role, created_at').eq('user_id', accountId).order('created_at', { ascending: true }).limit(1);
  if (member.error) throw new Error(member.error.message);
  const row = (member.data as { org_id: string; role: unknown }[] | null)?.[0];
  if (!row) return null;
  const org = await client.from('orgs').select('id, name').eq('id', row.org_id).limit(1);
  if (org.error) throw new Error(org.error.message);
  const o = (org.data as { id: string; name: string | null }[] | null)?.[0];
  return o ? { orgId: o.id, name: o.name ?? '', role: roleOf(row.role) } : null;
}

/** The stored name: the backend's answer when it is text, else the name sent. */
export async function renameWorkspace(client: Client, orgId: string, name: string): Promise<string> {
  const { data, error } = await client.rpc('rename_org', { p_org_id: orgId, p_name: name });
  if (error) throw new Error(error.message);
  return typeof data === 'string' ? data : name;
}
