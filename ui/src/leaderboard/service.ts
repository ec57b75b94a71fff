// The leaderboard's six remote procedures on the cloud service, and their answers read defensively.
import type { SupabaseClient } from '@supabase/supabase-js';
import { currentAccountId } from '../cloud/cloudAccount';
import { cloudClient, isCloudConfigured } from '../cloud/cloudClient';
import { readCountry } from './countries';
import { normalizeDisplayName, displayNameProblem } from './displayName';
import { leaderboardErrorReason, type LeaderboardReason } from './errors';
import { clearMarks, setJoinedMark, setSubmittedAt } from './marks';
import { clampSubmission, type WeekSubmission } from './weeks';

export type Result<T> = { ok: true; value: T } | { ok: false; reason: LeaderboardReason };

export const TOP_LIMIT = 10;

export interface BoardRow {
  key: string;
  rank: number;
  tied: boolean;
  name: string;
  country: string;
  minutes: number;
  days: number;
  isMe: boolean;
}

export interface OwnEntry {
  joined: boolean;
  name: string;
  country: string;
  rank: number | null;
  hidden: boolean;
  hiddenReason: 'moderator' | 'reports';
  minutes: number;
  days: number;
  people: number;
}

/** The client, whether this build has a cloud address, and the account the client acts as; tests replace them. */
export const leaderboardBackend: { client: SupabaseClient; configured: boolean; accountId: () => Promise<string | null> } = {
  client: cloudClient,
  configured: isCloudConfigured,
  accountId: currentAccountId,
};

const whole = (v: unknown, min = 0) => {
  const n = typeof v === 'number' ? v : typeof v === 'string' && v.trim() !== '' ? Number(v) : Number.NaN;
  return Number.isFinite(n) ? Math.max(min, Math.round(n)) : min;
};

export function parseBoardRows(data: unknown): BoardRow[] {
  if (!Array.isArray(data)) return [];
  const rows: BoardRow[] = [];
  for (const item of data) {
    const r = (item ?? {}) as Record<string, unknown>;
    const name = typeof r.display_name === 'string' ? r.display_name : '';
    if (!name) continue;
    rows.push({
      key: typeof r.row_key === 'string' ? r.row_key : '',
      rank: r.rank == null ? 1 : whole(r.rank, 1),
      tied: r.tied === true,
      name,
      country: readCountry(r.country),
      minutes: whole(r.active_minutes),
      days: whole(r.days_counted),
      isMe: r.is_me === true,
    });
  }
  return rows.sort((a, b) => a.rank - b.rank || a.name.localeCompare(b.name));
}

export function parseOwnEntry(data: unknown): OwnEntry {
  const r = ((Array.isArray(data) ? data[0] : data) ?? {}) as Record<string, unknown>;
  const joined = typeof r === 'object' && r.joined === true;
  return {
    joined,
    name: joined && typeof r.display_name === 'string' ? r.display_name : '',
    country: joined ? readCountry(r.country) : '',
    rank: joined && r.rank != null && Number.isFinite(Number(r.rank)) ? whole(r.rank, 1) : null,
    hidden: joined && r.hidden === true,
    hiddenReason: r.hidden_reason === 'moderator' ? 'moderator' : 'reports',
    minutes: whole(r.active_minutes),
    days: whole(r.days_counted),
    people: whole(r.people),
  };
}

export async function leaderboardSession(): Promise<Result<string>> {
  if (!leaderboardBackend.configured) return { ok: false, reason: 'unconfigured' };
  try {
    const id = await leaderboardBackend.accountId();
    return id ? { ok: true, value: id } : { ok: false, reason: 'signed-out' };
  } catch (error) {
    return { ok: false, reason: leaderboardErrorReason(error) };
  }
}

export async function leaderboardRpc<T>(procedure: string, args: Record<string, unknown>, map: (data: unknown, userId: string) => T): Promise<Result<T>> {
  const session = await leaderboardSession();
  if (!session.ok) return session;
  try {
    const { data, error } = await leaderboardBackend.client.rpc(procedure, args);
    if (error) {
      console.warn(`[LEADERBOARD] ${procedure} failed:`, error);
      return { ok: false, reason: leaderboardErrorReason(error) };
    }
    return { ok: true, value: map(data, session.value) };
  } catch (error) {
    console.warn(`[LEADERBOARD] ${procedure} failed:`, error);
    return { ok: false, reason: leaderboardErrorReason(error) };
  }
}

export async function joinLeaderboard(name: string, country: string | null): Promise<Result<true>> {
  const clean = normalizeDisplayName(name);
  if (displayNameProblem(clean)) return { ok: false, reason: 'invalid' };
  const before = await leaderboardSession();
  const result = await leaderboardRpc('leaderboard_join', { p_name: clean, p_country: readCountry(country) || null }, (data, userId) => ({ joined: data === true, userId }));
  if (!result.ok) return result;
  if (!result.value.joined) return { ok: false, reason: 'error' };
  if (before.ok && before.value === result.value.userId) setJoinedMark(result.value.userId, true);
  return { ok: true, value: true };
}

export async function leaveLeaderboard(): Promise<Result<true>> {
  const result = await leaderboardRpc('leaderboard_leave', {}, (_data, userId) => userId);
  if (!result.ok) return result;
  clearMarks(result.value);
  return { ok: true, value: true };
}

export async function fetchLeaderboardTop(week: string, limit = TOP_LIMIT): Promise<Result<BoardRow[]>> {
  return leaderboardRpc('leaderboard_top', { p_week: week, p_limit: Math.min(limit, TOP_LIMIT) }, parseBoardRows);
}

export async function fetchLeaderboardMe(week: string): Promise<Result<OwnEntry>> {
  return leaderboardRpc('leaderboard_me', { p_week: week }, (data, userId) => {
    const entry = parseOwnEntry(data);
    setJoinedMark(userId, entry.joined);
    return entry;
  });
}

export async function submitLeaderboardWeeks(weeks: readonly WeekSubmission[], now: () => number = Date.now): Promise<Result<true>> {
  let refused: string | null = null;
  let userId = '';
  for (const w of weeks) {
    const s = clampSubmission(w);
    const result = await leaderboardRpc('leaderboard_submit', { p_week: s.week, p_minutes: s.minutes, p_days: s.days }, (data, id) => ({ accepted: data === true, id }));
    if (!result.ok) return result;
    userId = result.value.id;
    if (!result.value.accepted && refused === null) refused = s.week;
  }
  if (refused !== null) {
    await fetchLeaderboardMe(refused);
    return { ok: false, reason: 'refused' };
  }
  if (userId) setSubmittedAt(userId, now());
  return { ok: true, value: true };
}

export const reportLeaderboardName = (rowKey: string) => leaderboardRpc('leaderboard_report', { p_row_key: rowKey }, (data) => data === true);
