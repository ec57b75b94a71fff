// The hosted backend as the sync engines use it, over the pinned client: the
// session, upserts on a conflict target, delete markers, the clients probe
// and the pull's reads. Every answer is success or a `CloudError`; nothing
// else of the client's answers is read.
import type { SupabaseClient } from '@supabase/supabase-js';
import type { CloudError } from './cloudErrors';
import type { Row } from './syncTypes';

export interface CloudSessionUser {
  userId: string;
  email: string | null;
  /**
   * The sign-in this session came from (its token's `session_id`, kept across refreshes), or
   * null when the token names none: a sign-out and a new sign-in of the same account differ here.
   */
  sessionId?: string | null;
}

/** The `session_id` claim of an access token, or null when it cannot be read. */
export function tokenSessionId(accessToken: string | undefined): string | null {
  const payload = accessToken?.split('.')[1];
  if (!payload) return null;
  try {
    const text = atob(payload.replace(/-/g, '+').replace(/_/g, '/').padEnd(Math.ceil(payload.length / 4) * 4, '='));
    const id = (JSON.parse(text) as { session_id?: unknown }).session_id;
    return typeof id === 'string' && id !== '' ? id : null;
  } catch {
    return null;
  }
}

export type CloudRead = { rows: Row[] } | { error: CloudError };

export interface PageQuery {
  table: string;
  ownerColumn: string;
  ownerId: string;
  idColumn: string;
  limit: number;
  /** The keyset filter (an "or" of the hosted backend's filter grammar), or none. */
  after: string | null;
}

export interface SyncCloud {
  /** The signed-in user, or null; throws "Could not read Supabase session: {message}". */
  readSession(): Promise<CloudSessionUser | null>;
  upsert(table: string, rows: Row | Row[], onConflict: string): Promise<CloudError | null>;
  /** Sets `deleted` and `updated_at` on the rows equal to every member of `match`. */
  markDeleted(table: string, match: Record<string, string>, updatedAt: string): Promise<CloudError | null>;
  /** Selects one id of the table: whether it can be read. */
  probe(table: string): Promise<CloudError | null>;
  /** The owner's row of a one-row table (at most one). */
  readSingle(table: string, ownerColumn: string, ownerId: string): Promise<CloudRead>;
  /** One page in (updated_at, id) order. */
  readPage(query: PageQuery): Promise<CloudRead>;
}

type ClientAnswer = { error: { code?: unknown; message?: unknown } | null; data?: unknown };

function cloudError(answer: ClientAnswer): CloudError | null {
  if (!answer.error) return null;
  const { code, message } = answer.error;
  return { code: typeof code === 'string' ? code : null, message: typeof message === 'string' ? message : String(message) };
}

function read(answer: ClientAnswer): CloudRead {
  const error = cloudError(answer);
  if (error) return { error };
  if (Array.isArray(answer.data)) return { rows: answer.data as Row[] };
  return { rows: answer.data ? [answer.data as Row] : [] };
}

export function createSyncCloud(client: SupabaseClient): SyncCloud {
  return {
    async readSession() {
      const { data, error } = await client.auth.getSession();
      if (error) throw new Error(`Could not read Supabase session: ${error.message}`);
      const user = data.session?.user;
      return user ? { userId: user.id, email: user.email ?? null, sessionId: tokenSessionId(data.session?.access_token) } : null;
    },
    async upsert(table, rows, onConflict) {
      return cloudError(await client.from(table).upsert(rows, { onConflict }));
    },
    async markDeleted(table, match, updatedAt) {
      let query = client.from(table).update({ deleted: true, updated_at: updatedAt });
      for (const [column, value] of Object.entries(match)) query = query.eq(column, value);
      return cloudError(await query);
    },
    async probe(table) {
      return cloudError(await client.from(table).select('id').limit(1));
    },
    async readSingle(table, ownerColumn, ownerId) {
      return read(await client.from(table).select('*').eq(ownerColumn, ownerId).maybeSingle());
    },
    async readPage(q) {
      let query = client
        .from(q.table)
        .select('*')
        .eq(q.ownerColumn, q.ownerId)
        .order('updated_at', { ascending: true })
        .order(q.idColumn, { ascending: true })
        .limit(q.limit);
      if (q.after !== null) query = query.or(q.after);
      return read(await query);
    },
  };
}
