// Starting tracking by itself when an application rule has matched the
// foreground for 30 s. Pure: the state goes in and comes out with the decision.
import type { AppRule } from '../../kit/data/records';
import { momentText, shortProject } from '../../kit/candle/momentText';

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

/** Rules that are new, or whose name, path, trigger or project changed, lose their cooldown, latch and candidacy. */
export function mergeAutoStartRules(s: AutoStartState, rules: AppRule[]): AutoStartState {
  const ruleKeys: Record<string, string> = {};
  const cooldowns = { ...s.cooldowns };
  let { candidate, latch } = s;
  for (const r of rules) {
    ruleKeys[r.id] = ruleKey(r);
    if (s.ruleKeys[r.id] !== ruleKeys[r.id]) {
      delete cooldowns[r.id];
      if (latch === r.id) latch = null;
      if (candidate?.ruleId === r.id) candidate = null;
    }
  }
  return { ...s, ruleKeys, cooldowns, candidate, latch };
}

// The program itself, the lock screens, the log-on screens and the
// elevation prompts never start tracking (nor release a latch): by the path's
// base name or by the app name, without .exe/.app, in lower case. The Linux
// screen lockers, greeters and authentication agents stand beside their
// Windows and macOS counterparts.
const IGNORED_STEMS = new Set([
  'vantory', 'lockapp', 'logonui', 'consent', 'winlogon',
  'xscreensaver', 'light-locker', 'gnome-screensaver', 'cinnamon-screensaver', 'mate-screensaver', 'xfce4-screensaver',
  'i3lock', 'xsecurelock', 'slock', 'xlock', 'xtrlock', 'swaylock', 'kscreenlocker_greet', 'xss-lock',
  'lightdm', 'lightdm-gtk-greeter', 'gdm', 'gdm3', 'sddm', 'sddm-greeter',
  'polkit-gnome-authentication-agent-1', 'polkit-kde-authentication-agent-1', 'lxpolkit',
]);
const IGNORED_APP_NAMES = new Set([
  'vantory', 'lockapp', 'logonui', 'loginwindow', 'window server', 'screensaverengine',
  'xscreensaver', 'light-locker', 'gnome-screensaver', 'cinnamon-screensaver', 'mate-screensaver', 'xfce4-screensaver',
  'i3lock', 'xsecurelock', 'slock', 'xlock', 'xtrlock', 'swaylock', 'kscreenlocker_greet',
  'lightdm', 'lightdm-gtk-greeter', 'gdm', 'gdm3', 'sddm', 'sddm-greeter',
]);

/** A path as rules compare it: unquoted, without a long-path or device prefix, forward slashes, lower case, no trailing slash. */
export function normalizeRulePath(raw: string | null | undefined): string {
  let p = (raw ?? '').trim().replace(/^"+|"+$/g, '').trim();
  if (/^\\\\\?\\UNC\\/i.test(p)) p = `\\\\${p.slice(8)}`;
  else p = p.replace(/^\\\\[?.]\\/, '');
  return p.replace(/\\/g, '/').toLowerCase().replace(/\/+$/, '');
}

const baseName = (p: string) => p.split('/').pop() ?? p;
const stem = (name: string) => name.trim().replace(/\.(exe|app)$/i, '').toLowerCase();

export function isIgnoredForeground(fg: ForegroundSnapshot): boolean {
  const exe = normalizeRulePath(fg.exe_path);
  return (exe !== '' && IGNORED_STEMS.has(stem(baseName(exe)))) || IGNORED_APP_NAMES.has(stem(fg.app_name ?? ''));
}

export function ruleMatches(rule: AppRule, fg: ForegroundSnapshot): boolean {
  if (!rule.trigger_enabled) return false;
  const rulePath = normalizeRulePath(rule.exe_path);
  const path = normalizeRulePath(fg.exe_path);
  if (rulePath && path) {
    if (rulePath === path || (rulePath.endsWith('.app') && path.startsWith(`${rulePath}/`))) return true;
    if (stem(baseName(rulePath)) === stem(baseName(path))) return true;
  }
  const name = stem(rule.app_name ?? '');
  return name !== '' && (name === stem(fg.app_name ?? '') || (path !== '' && name === stem(baseName(path))));
}

export function stepAutostart(
  s: AutoStartState,
  input: { nowMs: number; rules: AppRule[]; snapshot: ForegroundSnapshot | null; isTracking: boolean; surfaceActive: boolean },
): { state: AutoStartState; decision: AutoStartDecision } {
  const ruleIds = new Set(input.rules.map((r) => r.id));
  const cooldowns = Object.fromEntries(Object.entries(s.cooldowns).filter(([id, until]) => ruleIds.has(id) && until > input.nowMs));
  const gap = s.lastPollAtMs === null ? 0 : input.nowMs - s.lastPollAtMs;
  let state: AutoStartState = { ...s, cooldowns, lastPollAtMs: input.nowMs };
  if (gap > AUTO_START_MAX_POLL_GAP_MS || gap < 0) state = { ...state, candidate: null };
  const idle = (reason: Extract<AutoStartDecision, { kind: 'idle' }>['reason']) => ({
    state: { ...state, candidate: null },
    decision: { kind: 'idle', reason } as AutoStartDecision,
  });
  if (input.isTracking) return idle('tracking');
  if (!input.surfaceActive) return idle('inactive-surface');
  const snapshot = input.snapshot;
  if (!snapshot || isIgnoredForeground(snapshot)) return idle('no-foreground');
  const rule = input.rules.find((r) => ruleMatches(r, snapshot));
  // A latch holds until the foreground matches no rule, or (one rule's latch) another rule.
  if (!rule || (state.latch !== null && state.latch !== '*' && state.latch !== rule.id)) state = { ...state, latch: null };
  if (!rule) return idle('no-match');
  if (state.latch !== null) return idle('latched');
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
  suspendStop: (s: AutoStartState): AutoStartState => ({ ...s, candidate: null, latch: '*', autoStartedRuleId: null }),
};

export function resolveAutoStartProject<P extends { id: string; status: string }>(rule: AppRule, projects: P[], current: P | null): P | null {
  const own = rule.project_id ? projects.find((p) => p.id === rule.project_id && p.status === 'active') : undefined;
  return own ?? current;
}

/** The candle's line after a rule started tracking: the project cut to 16 characters, or "this project". */
export const autoStartLine = (projectName: string | null | undefined) => momentText('autostart-lit', { project: shortProject(projectName, 'this project') }, 1);
