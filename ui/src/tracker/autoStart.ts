// Starting tracking by itself when an application rule has matched the
// foreground for 30 s. Pure: the state goes in and comes out with the decision.
import type { AppRule } from '../data/records';

export const AUTO_START_MATCH_MS = 30_000;
export const AUTO_START_POLL_MS = 5_000;
export const AUTO_START_MAX_POLL_GAP_MS = 90_000;
export const AUTO_START_COOLDOWN_MS = 1_800_000;

export interface AutoStartState {
  candidate: { ruleId: string; sinceMs: number } | null;
  /** One rule, or every rule ("*"), that may not fire until the foreground matches no rule. */
  latch: string | null;
  cooldowns: Record<string, number>;
  lastPollAtMs: number | null;
  autoStartedRuleId: string | null;
  /** The rules as last merged, to notice a change. */
  ruleKeys: Record<string, string>;
}

export const INITIAL_AUTO_START: AutoStartState = { candidate: null, latch: null, cooldowns: {}, lastPollAtMs: null, autoStartedRuleId: null, ruleKeys: {} };

export type AutoStartDecision =
  | { kind: 'idle'; reason: 'tracking' | 'inactive-surface' | 'no-foreground' | 'no-match' | 'latched' | 'cooldown' }
  | { kind: 'waiting'; ruleId: string; remainingMs: number }
  | { kind: 'fire'; rule: AppRule };

export interface ForegroundSnapshot {
  app_name?: string | null;
  exe_path?: string | null;
}

const ruleKey = (r: AppRule) => JSON.stringify([r.app_name, r.exe_path ?? null, r.trigger_enabled, r.project_id ?? null]);

/** Rules whose name, path, trigger or project changed lose their cooldown, latch and candidacy. */
export function mergeAutoStartRules(s: AutoStartState, rules: AppRule[]): AutoStartState {
  const ruleKeys: Record<string, string> = {};
  const cooldowns = { ...s.cooldowns };
  let { candidate, latch } = s;
  for (const r of rules) {
    ruleKeys[r.id] = ruleKey(r);
    if (s.ruleKeys[r.id] !== undefined && s.ruleKeys[r.id] !== ruleKeys[r.id]) {
      delete cooldowns[r.id];
      if (latch === r.id) latch = null;
      if (candidate?.ruleId === r.id) candidate = null;
    }
  }
  return { ...s, ruleKeys, cooldowns, candidate, latch };
}

// The program itself and the lock and log-on screens never start tracking.
const NEVER_MATCH = /^(vantory|gnome-screensaver|xscreensaver|light-locker|lightdm|gdm|logonui|lockapp)$/i;

const baseName = (p: string) => p.replace(/\\/g, '/').split('/').pop() ?? p;
const stem = (name: string) => name.replace(/\.exe$/i, '').toLowerCase();

export function ruleMatches(rule: AppRule, fg: ForegroundSnapshot): boolean {
  const app = (fg.app_name ?? '').trim();
  const exe = (fg.exe_path ?? '').trim();
  if (!app && !exe) return false;
  if (NEVER_MATCH.test(stem(app)) || (exe && NEVER_MATCH.test(stem(baseName(exe))))) return false;
  if (rule.exe_path && exe && rule.exe_path.toLowerCase() === exe.toLowerCase()) return true;
  const name = rule.app_name.trim().toLowerCase();
  return name !== '' && (stem(app) === stem(name) || (exe !== '' && stem(baseName(exe)) === stem(name)));
}

export function decideAutoStart(
  s: AutoStartState,
  input: { nowMs: number; rules: AppRule[]; snapshot: ForegroundSnapshot | null; isTracking: boolean; surfaceActive: boolean },
): { state: AutoStartState; decision: AutoStartDecision } {
  const gap = s.lastPollAtMs === null ? 0 : input.nowMs - s.lastPollAtMs;
  let state: AutoStartState = { ...s, lastPollAtMs: input.nowMs };
  if (gap > AUTO_START_MAX_POLL_GAP_MS) state = { ...state, candidate: null };
  const idle = (reason: Extract<AutoStartDecision, { kind: 'idle' }>['reason'], clear = true) => ({
    state: clear ? { ...state, candidate: null } : state,
    decision: { kind: 'idle', reason } as AutoStartDecision,
  });
  if (input.isTracking) return idle('tracking');
  if (!input.surfaceActive) return idle('inactive-surface');
  if (!input.snapshot) return idle('no-foreground');
  const rule = input.rules.find((r) => r.trigger_enabled && ruleMatches(r, input.snapshot!));
  if (!rule) {
    // The foreground matched no rule: a latch on everything is released.
    state = { ...state, latch: null };
    return idle('no-match');
  }
  if (state.latch === '*' || state.latch === rule.id) return idle('latched');
  const until = state.cooldowns[rule.id];
  if (until !== undefined && input.nowMs < until) return idle('cooldown');
  if (!state.candidate || state.candidate.ruleId !== rule.id) state = { ...state, candidate: { ruleId: rule.id, sinceMs: input.nowMs } };
  const matched = input.nowMs - state.candidate!.sinceMs;
  if (matched >= AUTO_START_MATCH_MS) return { state, decision: { kind: 'fire', rule } };
  return { state, decision: { kind: 'waiting', ruleId: rule.id, remainingMs: AUTO_START_MATCH_MS - matched } };
}

export const autoStartTransitions = {
  clearCandidate: (s: AutoStartState): AutoStartState => ({ ...s, candidate: null }),
  latch: (s: AutoStartState, ruleId: string): AutoStartState => ({ ...s, candidate: null, latch: ruleId, autoStartedRuleId: ruleId }),
  manualStart: (s: AutoStartState): AutoStartState => ({ ...s, candidate: null, autoStartedRuleId: null }),
  manualStop: (s: AutoStartState, nowMs: number): AutoStartState => ({
    ...s,
    candidate: null,
    latch: '*',
    cooldowns: s.autoStartedRuleId ? { ...s.cooldowns, [s.autoStartedRuleId]: nowMs + AUTO_START_COOLDOWN_MS } : s.cooldowns,
    autoStartedRuleId: null,
  }),
  suspendStop: (s: AutoStartState): AutoStartState => ({ ...s, candidate: null, latch: '*' }),
};

export function resolveAutoStartProject<P extends { id: string; status: string }>(rule: AppRule, projects: P[], current: P | null): P | null {
  const own = rule.project_id ? projects.find((p) => p.id === rule.project_id && p.status === 'active') : undefined;
  return own ?? current;
}
