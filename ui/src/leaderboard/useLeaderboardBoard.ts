// The board of one week for the page: access from the sign-in state, the top rows and the own
// entry fetched together and kept per week while the page is open.
import { useCallback, useEffect, useRef, useState } from 'react';
import { useAuth } from '../cloud/authContext';
import type { LeaderboardReason } from './errors';
import { fetchLeaderboardMe, fetchLeaderboardTop, leaderboardBackend, type BoardRow, type OwnEntry } from './service';

export type Access = 'unconfigured' | 'ready' | 'loading' | 'offline' | 'signed-out';
export interface Board {
  rows: BoardRow[];
  me: OwnEntry;
  fetchedAt: number;
}

export function leaderboardAccess(configured: boolean, auth: { loading: boolean; user: unknown; sessionStatus: string }): Access {
  if (!configured) return 'unconfigured';
  if (auth.user) return 'ready';
  if (auth.loading) return 'loading';
  if (auth.sessionStatus === 'offline') return 'offline';
  return 'signed-out';
}

export function useLeaderboardBoard(week: string) {
  const auth = useAuth();
  const userId = auth.user?.id ?? null;
  const access = leaderboardAccess(leaderboardBackend.configured, auth);
  const [cache, setCache] = useState<Record<string, Board>>({});
  const [error, setError] = useState<LeaderboardReason | null>(null);
  const [stale, setStale] = useState(false);
  const [loading, setLoading] = useState(false);
  const alive = useRef(true);
  const user = useRef(userId);
  user.current = userId;
  const { retryRestore } = auth;

  useEffect(() => {
    alive.current = true;
    return () => {
      alive.current = false;
    };
  }, []);
  useEffect(() => {
    setCache({});
    setError(null);
    setStale(false);
  }, [userId]);

  const fetchWeek = useCallback(async (w: string) => {
    const asked = user.current;
    setLoading(true);
    const [top, me] = await Promise.all([fetchLeaderboardTop(w), fetchLeaderboardMe(w)]);
    if (!alive.current || asked !== user.current) return;
    setLoading(false);
    if (!top.ok || !me.ok) {
      const reason = !top.ok ? top.reason : !me.ok ? me.reason : 'error';
      setError(reason === 'unconfigured' || reason === 'signed-out' || reason === 'offline' ? reason : 'error');
      setStale(true);
      return;
    }
    setError(null);
    setStale(false);
    setCache((c) => ({ ...c, [w]: { rows: top.value, me: me.value, fetchedAt: Date.now() } }));
  }, []);

  const cached = cache[week];
  useEffect(() => {
    if (access === 'ready' && !cached && !error) void fetchWeek(week);
  }, [access, cached, error, week, fetchWeek]);

  const reload = useCallback(
    async (w: string = week) => {
      if (access === 'offline') {
        await retryRestore();
        return;
      }
      if (access !== 'ready') return;
      setError(null);
      await fetchWeek(w);
    },
    [access, week, fetchWeek, retryRestore],
  );
  const forget = useCallback((keep: string) => setCache((c) => (c[keep] ? { [keep]: c[keep] } : {})), []);

  const state: Access | LeaderboardReason | 'ready' = access !== 'ready' ? access : cached ? 'ready' : error ? error : 'loading';
  return { access, state, stale: !!cached && stale, board: cached ?? null, loading, userId, reload, forget };
}
