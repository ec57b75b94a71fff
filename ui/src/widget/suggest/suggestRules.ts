// App suggestions, the pure part: the app name a suggestion speaks of, the
// dwell streak in one app on one project, and the decision from the app's
// history whether another project is the likelier one.
import type { AppProjectAffinity } from '../../kit/data/records';
import { normalizeAppName } from '../../tracker/appNames';

export const SUGGEST = {
  tickMs: 5_000,
  sampleEveryMs: 15_000,
  dwellMs: 180_000,
  maxGapMs: 60_000,
  lookbackDays: 60,
  minAppSeconds: 7_200,
  leadingShare: 0.7,
  minCurrentSeconds: 7_200,
  workflowShare: 0.1,
  cooldownMs: 1_800_000,
  snoozeMs: 28_800_000,
  recentlyLeftMs: 1_800_000,
  cacheMs: 600_000,
  cacheSize: 50,
  switchWaitMs: 10_000,
  ttlMs: 45_000,
} as const;

const IGNORED = new Set(['', 'unknown', 'vantory', 'window server', 'dock', 'loginwindow', 'lockapp', 'logonui']);

export const isIgnoredSuggestApp = (raw: string | null | undefined) => IGNORED.has((raw ?? '').trim().toLowerCase());

/** The foreground app's name for suggestions, or null when it is one the engine ignores. */
export function suggestAppName(raw: string | null | undefined): string | null {
  if (isIgnoredSuggestApp(raw)) return null;
  const name = normalizeAppName(raw ?? '');
  return isIgnoredSuggestApp(name) ? null : name;
}

export interface Streak {
  app: string;
  projectKey: string | null;
  dwellMs: number;
  lastSampleMs: number;
}

/** One sample: the streak grows only in the same app and project, sampled within a minute, while active. */
export function stepStreak(streak: Streak | null, sample: { app: string | null; projectKey: string | null; status: string; nowMs: number }): Streak | null {
  if (!sample.app || sample.status === 'away') return null;
  if (streak && streak.app === sample.app && streak.projectKey === sample.projectKey) {
    const gap = sample.nowMs - streak.lastSampleMs;
    if (gap >= 0 && gap <= SUGGEST.maxGapMs) {
      return { ...streak, dwellMs: streak.dwellMs + (sample.status === 'active' ? gap : 0), lastSampleMs: sample.nowMs };
    }
  }
  return { app: sample.app, projectKey: sample.projectKey, dwellMs: 0, lastSampleMs: sample.nowMs };
}

export type SkipReason =
  | 'ignored-app' | 'muted-app' | 'cooldown' | 'insufficient-history' | 'no-dominant-project' | 'already-on-project'
  | 'project-inactive' | 'snoozed' | 'recently-left' | 'current-project-new' | 'app-in-current-workflow';

export type SuggestDecision = { suggest: false; reason: SkipReason } | { suggest: true; projectId: string; share: number };

export interface DecideInput {
  app: string;
  affinity: AppProjectAffinity;
  muted: boolean;
  inCooldown: boolean;
  runningProjectId: string | null;
  activeProjectId: string | null;
  /** Whether a project is an active-status project. */
  isActiveProject: (id: string) => boolean;
  isSnoozed: (projectId: string) => boolean;
  /** When the user left this project after a suggestion, or null. */
  leftAtMs: (projectId: string) => number | null;
  nowMs: number;
}

export function decideSuggestion(i: DecideInput): SuggestDecision {
  const skip = (reason: SkipReason): SuggestDecision => ({ suggest: false, reason });
  if (isIgnoredSuggestApp(i.app)) return skip('ignored-app');
  if (i.muted) return skip('muted-app');
  if (i.inCooldown) return skip('cooldown');
  const rows = i.affinity.appSecondsByProject;
  const total = rows.reduce((sum, r) => sum + Math.max(0, r.seconds), 0);
  if (total < SUGGEST.minAppSeconds) return skip('insufficient-history');
  const top = rows.reduce<(typeof rows)[number] | null>((best, r) => (!best || r.seconds > best.seconds ? r : best), null);
  if (!top?.projectId || top.seconds / total < SUGGEST.leadingShare) return skip('no-dominant-project');
  const id = top.projectId;
  if (id === i.runningProjectId || id === i.activeProjectId) return skip('already-on-project');
  if (!i.isActiveProject(id)) return skip('project-inactive');
  if (i.isSnoozed(id)) return skip('snoozed');
  const left = i.leftAtMs(id);
  if (left !== null && i.nowMs - left < SUGGEST.recentlyLeftMs) return skip('recently-left');
  const current = i.affinity.currentProjectSeconds;
  if (current < SUGGEST.minCurrentSeconds) return skip('current-project-new');
  const currentKey = i.runningProjectId ?? i.activeProjectId;
  const inCurrent = rows.find((r) => r.projectId !== null && r.projectId === currentKey)?.seconds ?? 0;
  if (inCurrent / current >= SUGGEST.workflowShare) return skip('app-in-current-workflow');
  return { suggest: true, projectId: id, share: top.seconds / total };
}

/** Affinities by (app, project key), each for ten minutes, at most fifty, the oldest inserted dropped first. */
export function createAffinityCache(now: () => number) {
  const entries = new Map<string, { at: number; value: AppProjectAffinity }>();
  const keyOf = (app: string, projectKey: string | null) => `${app}::${projectKey ?? ''}`;
  return {
    get(app: string, projectKey: string | null): AppProjectAffinity | null {
      const e = entries.get(keyOf(app, projectKey));
      return e && now() - e.at < SUGGEST.cacheMs ? e.value : null;
    },
    put(app: string, projectKey: string | null, value: AppProjectAffinity) {
      const key = keyOf(app, projectKey);
      entries.delete(key);
      entries.set(key, { at: now(), value });
      while (entries.size > SUGGEST.cacheSize) entries.delete(entries.keys().next().value as string);
    },
    dropApp(app: string) {
      for (const key of [...entries.keys()]) if (key.startsWith(`${app}::`)) entries.delete(key);
    },
    clear: () => entries.clear(),
    size: () => entries.size,
  };
}
