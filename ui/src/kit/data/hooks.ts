// Data hooks of the dashboard pages: cached queries turned into view models.
import { useEffect, useMemo, useRef } from 'react';
import { useUser } from './userContext';
import { normalizeTimeFormat } from '../services/timeFormat';
import { prefetchQuery, useCachedQuery } from './cache';
import type { Loader } from './queryCache';
import { appsLoader, iconsDirLoader, KINDS, LIVE_POLL_MS, loadClientRows, loadProjectRows, notesLoader, planLoader, readWeekRows, recordsLoader, reportLoader, setProjectCurrency, tasksLoader, weekLoader } from './loaders';
import { currentDayKey, rangeOf, resolveRange, type RangeInput } from './ranges';
import { setBillingPrefs, setClientsCache, setProjectsCache, UNASSIGNED_PROJECT, projectById } from './viewModels';
import { dashboardState } from './dashboardStores';
import { useDashboardSelector } from './useDashboard';
import type { LiveEntrySnapshot, SessionRecord } from './sessionRecord';

const selectTracking = (s: { tracking: boolean }) => s.tracking;
export const useIsTracking = () => useDashboardSelector(selectTracking);

export function useProjects() {
  const { currentUser } = useUser();
  const currency = typeof currentUser?.currency === 'string' && currentUser.currency ? currentUser.currency : 'USD';
  const billIdle = currentUser?.bill_idle_time == null ? true : Boolean(currentUser.bill_idle_time);
  const q = useCachedQuery('projects', loadProjectRows, { kinds: KINDS.projects });
  const clients = useCachedQuery('clients', loadClientRows, { kinds: KINDS.clients });
  setBillingPrefs({ billIdle });
  setProjectCurrency(currency);
  return useMemo(() => {
    if (clients.data) setClientsCache(clients.data);
    const all = q.data ? setProjectsCache(q.data, currency) : [];
    const projects = all.filter((p) => p.appStatus !== 'system');
    return {
      projects,
      active: projects.filter((p) => p.appStatus === 'active'),
      withUnassigned: [...projects, UNASSIGNED_PROJECT],
      byId: projectById,
      loading: q.loading,
      reading: q.reading,
      error: q.error,
      refresh: q.refresh,
    };
  }, [q.data, q.loading, q.reading, q.error, q.refresh, clients.data, currency]);
}

export function useClients() {
  const q = useCachedQuery('clients', loadClientRows, { kinds: KINDS.clients });
  return useMemo(() => {
    const clients = setClientsCache(q.data ?? []);
    return { clients, active: clients.filter((c) => c.status === 'Active'), loading: q.loading, reading: q.reading, error: q.error, refresh: q.refresh };
  }, [q.data, q.loading, q.reading, q.error, q.refresh]);
}

function liveEntry(): LiveEntrySnapshot | null {
  const s = dashboardState.get();
  if (!s.tracking || !s.sessionStart) return null;
  return {
    id: s.entryId && s.entryId !== 'live-entry' ? s.entryId : null,
    startTime: s.sessionStart,
    projectId: s.project.real ? s.project.id : null,
    entryType: s.onBreak ? 'break' : 'work',
  };
}

function rangeKeys(range: RangeInput) {
  const today = currentDayKey();
  const r = rangeOf(range, today);
  return { start: r.start, end: r.end, live: r.end >= today };
}

const useRangeKeys = rangeKeys;

// Whether tracking was on when a range's read was started ahead of its page,
// by query key: the page reads again on mount when tracking has changed since.
const trackingAtPrefetch = new Map<string, boolean>();

/**
 * A range's query through the cache, polled while tracking when the range reaches today and read
 * again when tracking starts or stops. `load` must be the same function every render.
 */
function useTrackedRangeQuery<T>(name: string, range: RangeInput, load: (start: string, end: string) => Loader<T>, enabled = true) {
  const { start, end, live } = useRangeKeys(range);
  const tracking = useIsTracking();
  const loader = useMemo(() => load(start, end), [load, start, end]);
  const key = `${name}:${start}:${end}`;
  const q = useCachedQuery(key, loader, { kinds: KINDS.records, pollMs: tracking && live ? LIVE_POLL_MS : undefined, enabled });
  const seen = useRef(trackingAtPrefetch.get(key) ?? tracking);
  const { refresh } = q;
  useEffect(() => {
    trackingAtPrefetch.delete(key);
  }, [key]);
  useEffect(() => {
    if (seen.current === tracking) return;
    seen.current = tracking;
    if (live) refresh().catch(() => {});
  }, [tracking, live, refresh]);
  return q;
}

const loadRecords = (start: string, end: string) => recordsLoader(start, end, liveEntry);
const loadWeek = (start: string, end: string) => weekLoader(start, end, liveEntry);
const loadReport = (start: string, end: string) => reportLoader(start, end, liveEntry);

export function useRecords(range: RangeInput) {
  const q = useTrackedRangeQuery('records', range, loadRecords);
  return {
    records: q.data ?? NOTHING,
    loading: q.loading,
    // Looked at only by a reader that asks (see useCachedQuery): the rest are not drawn for a read again.
    get reading() {
      return q.reading;
    },
    error: q.error,
    refresh: q.refresh,
  };
}

/** A range's records for its totals, its active hours per day and today's rows (see `weekLoader`); polled like `useRecords`. */
export function useWeekRecords(range: RangeInput) {
  const q = useTrackedRangeQuery('week', range, loadWeek);
  return { records: q.data?.records ?? NO_RECORDS, hours: q.data?.hours ?? NO_HOURS, todayRows: q.data?.todayRows ?? null, loading: q.loading, error: q.error, refresh: q.refresh };
}

/**
 * A report range's records, as `useRecords` gives them, and its active hours per day, from the
 * store's summaries of its days (see `reportLoader`); polled like `useRecords`.
 */
export function useReportRecords(range: RangeInput, { enabled = true } = {}) {
  const q = useTrackedRangeQuery('report', range, loadReport, enabled);
  return {
    records: q.data?.records ?? NO_RECORDS,
    hours: q.data?.hours ?? NO_HOURS,
    loading: q.loading,
    get reading() {
      return q.reading;
    },
    error: q.error,
    refresh: q.refresh,
  };
}

/** A report range's records as `useReportRecords` reads them, once, through the same cache entry. */
export async function readReportRecords(range: RangeInput): Promise<SessionRecord[]> {
  const { start, end } = rangeKeys(range);
  return (await prefetchQuery(`report:${start}:${end}`, loadReport(start, end), KINDS.records)).records;
}

/**
 * Starts the home page's reads (the week's records and active hours, today's
 * notes and applications, the icon folder) under the keys and loaders its
 * hooks use, so that they run while the page's code loads and its first
 * render is made rather than after it. The big one, the application rows of
 * the last days, is read on the store's blocking pool and its answer written
 * there, so it does not hold the page's code back; the frame rail's read of
 * today's rows waits for it and takes its part.
 */
export function prefetchHomeReads(): void {
  const today = currentDayKey();
  const week = resolveRange('last7', today);
  const w = rangeKeys({ start: week.start, end: week.end });
  readWeekRows(w.start, w.end);
  const key = `week:${w.start}:${w.end}`;
  trackingAtPrefetch.set(key, dashboardState.get().tracking);
  const t = rangeKeys({ start: today, end: today });
  const reads: Promise<unknown>[] = [
    prefetchQuery(key, loadWeek(w.start, w.end), KINDS.records),
    prefetchQuery(`notes:${t.start}:${t.end}`, notesLoader(t.start, t.end), KINDS.notes),
    prefetchQuery(`apps:${t.start}:${t.end}`, appsLoader(t.start, t.end), KINDS.apps),
    prefetchQuery('icons-dir', iconsDirLoader),
  ];
  for (const read of reads) read.catch(() => {});
}

const NO_RECORDS: SessionRecord[] = [];
// The one empty list a read without an answer gives, the same from render to render (a fresh
// one each time would be a change to every reader that works something out from it).
const NOTHING: never[] = [];
const NO_HOURS: Record<string, number[]> = {};

export function useAppUsage(range: RangeInput) {
  const { start, end, live } = useRangeKeys(range);
  const tracking = useIsTracking();
  const loader = useMemo(() => appsLoader(start, end), [start, end]);
  const q = useCachedQuery(`apps:${start}:${end}`, loader, { kinds: KINDS.apps, pollMs: tracking && live ? LIVE_POLL_MS : undefined });
  const dir = useCachedQuery('icons-dir', iconsDirLoader);
  return { apps: q.data ?? NOTHING, iconsDir: dir.data ?? null, loading: q.loading, error: q.error, refresh: q.refresh };
}

export function useNotes(range: RangeInput) {
  const { start, end } = useRangeKeys(range);
  const loader = useMemo(() => notesLoader(start, end), [start, end]);
  const q = useCachedQuery(`notes:${start}:${end}`, loader, { kinds: KINDS.notes });
  return { notes: q.data ?? NOTHING, loading: q.loading, error: q.error, refresh: q.refresh };
}

export function usePlanBlocks(range: RangeInput) {
  const { start, end } = useRangeKeys(range);
  const loader = useMemo(() => planLoader(start, end), [start, end]);
  const q = useCachedQuery(`plan:${start}:${end}`, loader, { kinds: KINDS.plan });
  return { blocks: q.data ?? [], loading: q.loading, error: q.error, refresh: q.refresh };
}

export function useTasks() {
  const q = useCachedQuery('tasks', tasksLoader, { kinds: KINDS.tasks });
  return { tasks: q.data ?? [], loading: q.loading, error: q.error, refresh: q.refresh };
}

export function viewerOf(user: Record<string, unknown> | null) {
  const raw = typeof user?.display_name === 'string' ? user.display_name.trim() : '';
  const email = typeof user?.email === 'string' ? user.email : '';
  const generic = !raw || /^(local user|vantory user)$/i.test(raw);
  const displayName = generic ? (email.includes('@') ? email.slice(0, email.indexOf('@')).trim() : email.trim()) : raw;
  const words = displayName.split(/\s+/).filter(Boolean);
  const firstChar = (w: string) => [...w].find((c) => /[\p{L}\p{N}]/u.test(c)) ?? '';
  const initials = words.length ? (firstChar(words[0]) + (words.length > 1 ? firstChar(words[words.length - 1]) : '')).toUpperCase() : '';
  const goal = Number(user?.daily_goal_hours);
  return {
    name: displayName || 'there',
    displayName,
    email,
    avatarUrl: typeof user?.avatar_url === 'string' ? user.avatar_url : null,
    initials,
    goalHours: Number.isFinite(goal) && goal > 0 ? goal : 8,
    weekStart: typeof user?.first_day_of_week === 'string' && user.first_day_of_week ? user.first_day_of_week : 'monday',
    timeFormat: normalizeTimeFormat(user?.time_format),
    currency: typeof user?.currency === 'string' && user.currency ? user.currency : 'USD',
    /** Window titles the frame shows are blurred. */
    blurTitles: user?.blur_window_titles === true || user?.blur_window_titles === 1,
    /** Application icons are drawn; off, every application gets its letter tile. */
    showAppIcons: !(user?.show_app_icons === false || user?.show_app_icons === 0),
  };
}

export function useViewer() {
  const { currentUser, loading } = useUser();
  return useMemo(() => ({ loading, user: currentUser, ...viewerOf(currentUser) }), [currentUser, loading]);
}

export const useTimeFormat = () => useViewer().timeFormat;
