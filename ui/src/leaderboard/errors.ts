// Why a leaderboard call failed, in the few words the page distinguishes.
export type LeaderboardReason = 'offline' | 'signed-out' | 'cooldown' | 'invalid' | 'error' | 'unconfigured' | 'refused';

/** WebKitGTK's "Load failed" counts as offline: navigator.onLine stays true there. */
export function leaderboardErrorReason(error: unknown): LeaderboardReason {
  const e = (error ?? {}) as { name?: unknown; message?: unknown; code?: unknown; details?: unknown };
  const text = `${typeof e.name === 'string' ? e.name : ''} ${typeof e.message === 'string' ? e.message : typeof error === 'string' ? error : ''}`;
  if (/fetch|network|timeout|timed out|connection|offline|load failed/i.test(text)) return 'offline';
  const code = typeof e.code === 'string' ? e.code : '';
  if (code === '42501') return 'signed-out';
  if (code === '22023' && /once a day/i.test(`${text} ${typeof e.details === 'string' ? e.details : ''}`)) return 'cooldown';
  if (code === '22023' || code === '23514') return 'invalid';
  return 'error';
}
