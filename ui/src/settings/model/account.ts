// Who the account tab and the workspace tab say is signed in.

const PLACEHOLDER_NAMES = ['local user', 'vantory user'];
const localPart = (email: unknown) => (typeof email === 'string' && email.includes('@') ? email.split('@')[0]!.trim() : '');

export function accountName(profile: Record<string, unknown> | null, sessionEmail: string | null | undefined): string {
  const name = typeof profile?.display_name === 'string' ? profile.display_name.trim() : '';
  if (name && !PLACEHOLDER_NAMES.includes(name.toLowerCase())) return name;
  return localPart(profile?.email) || localPart(sessionEmail) || 'Vantory User';
}

export function accountEmail(profile: Record<string, unknown> | null, sessionEmail: string | null | undefined): string | null {
  const email = typeof profile?.email === 'string' ? profile.email.trim() : '';
  return email || sessionEmail || null;
}

export const accountInitial = (name: string) => (name.trim() ? name.trim()[0]!.toUpperCase() : 'V');

export interface Workspace {
  orgId: string;
  name: string;
  role: string;
}

export const roleOf = (role: unknown) => (role === 'owner' || role === 'admin' ? role : 'member');
export const roleLabel = (role: unknown) => ({ owner: 'Owner', admin: 'Admin', member: 'Member' })[roleOf(role)];
export const workspaceKey = (accountId: string) => `vantory-workspace:${accountId}`;

export function readCachedWorkspace(storage: Pick<Storage, 'getItem'>, accountId: string | null): Workspace | null {
  if (!accountId) return null;
  try {
    const v = JSON.parse(storage.getItem(workspaceKey(accountId)) ?? 'null') as Partial<Workspace> | null;
    if (!v || typeof v.orgId !== 'string' || typeof v.name !== 'string') return null;
    return { orgId: v.orgId, name: v.name, role: roleOf(v.role) };
  } catch {
    return null;
  }
}

export const WORKSPACE_NAME_LIMIT = 60;

/** The trimmed name, or the refusal shown without calling the backend. */
export function checkWorkspaceName(text: string): { ok: true; name: string } | { ok: false; message: string } {
  const name = text.trim();
  if (!name) return { ok: false, message: 'Give your workspace a name.' };
  if (name.length > WORKSPACE_NAME_LIMIT) return { ok: false, message: `Keep it to ${WORKSPACE_NAME_LIMIT} characters.` };
  return { ok: true, name };
}

export const renameErrorText = (message: string) =>
  /owner or admin/i.test(message) ? 'Only an owner or admin can rename it.' : 'The name could not be saved. Try again.';

/** "America/New_York" → "America / New York"; none → "Local time". */
export function timeZoneLabel(zone: string | undefined | null): string {
  if (!zone) return 'Local time';
  return zone.replace(/_/g, ' ').replace(/\//g, ' / ');
}

export type AccountConnection = 'connected' | 'unreachable' | 'signed-out' | 'checking';

/** How this device stands with its account: the tracker window's session status as the dialog sees it. */
export function accountConnection(auth: { loading: boolean; sessionStatus: string; session: unknown }): AccountConnection {
  if (auth.loading) return 'checking';
  if (auth.sessionStatus === 'offline') return 'unreachable';
  return auth.session ? 'connected' : 'signed-out';
}

/** The account tab's line for a device that cannot reach its account; none otherwise. */
export const UNREACHABLE_LINE =
  'Can’t reach your account right now. Your time on this device is safe and syncs once the connection is back.';
