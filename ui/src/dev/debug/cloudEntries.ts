// The hosted backend's time entries of the account since today's UTC date,
// newest first, for the debug overlay. Any failure reads as an Error.
import type { SupabaseClient } from '@supabase/supabase-js';
import { cloudSince, type EntryLike } from './entryRows';

type Client = Pick<SupabaseClient, 'from'>;

export const NOT_SIGNED_IN = 'Not signed in';
export const CLOUD_DISABLED = 'Supabase disabled';

export async function readCloudEntries(client: Client, accountId: string, nowMs: number): Promise<EntryLike[]> {
  const { data, error } = await client
    .from('time_entries')
    .select('id, entry_type, start_time, end_time, duration, productive_time, idle_time, context_switches_count, is_active')
    .eq('user_id', accountId)
    .gte('start_time', cloudSince(nowMs))
    .order('start_time', { ascending: false });
  if (error) throw new Error(error.message || 'Cloud query failed');
  return (data ?? []) as EntryLike[];
}
