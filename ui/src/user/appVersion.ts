// The running version, time rounding by the profile's rule and project earnings.
import { invoke, isInsideShell } from '../kit/shell';
import { nonNegative } from '../kit/services/finite';

export const FALLBACK_VERSION = '0.4.1';
let version: Promise<string> | null = null;

export function getAppVersion(): Promise<string> {
  version ??= (async () => {
    if (!isInsideShell()) return FALLBACK_VERSION;
    try {
      const v = await invoke<string>('plugin:app|version');
      return typeof v === 'string' && v ? v : FALLBACK_VERSION;
    } catch (err) {
      console.warn('[APP_VERSION] version unavailable:', err);
      return FALLBACK_VERSION;
    }
  })();
  return version;
}

export type RoundingRule = 'none' | 'nearest-6' | 'nearest-15' | 'up-6' | 'up-15';
const RULES: Record<string, { minutes: number; mode: 'nearest' | 'up'; label: string }> = {
  'nearest-6': { minutes: 6, mode: 'nearest', label: 'Nearest 6m' },
  'nearest-15': { minutes: 15, mode: 'nearest', label: 'Nearest 15m' },
  'up-6': { minutes: 6, mode: 'up', label: 'Up to 6m' },
  'up-15': { minutes: 15, mode: 'up', label: 'Up to 15m' },
};

export const roundingRuleLabel = (rule: unknown) => (typeof rule === 'string' && RULES[rule]?.label) || 'No rounding';

export interface EntryTotals {
  productive: number;
  idle: number;
  breakTime: number;
  total: number;
}


export function entryTotals(e: { productive_time?: unknown; idle_time?: unknown; break_time?: unknown }): EntryTotals {
  const productive = nonNegative(e.productive_time);
  const idle = nonNegative(e.idle_time);
  const breakTime = nonNegative(e.break_time);
  return { productive, idle, breakTime, total: productive + idle + breakTime };
}

type EntryLike = { productive_time?: unknown; idle_time?: unknown; break_time?: unknown };

export function billableSeconds(v: EntryLike | EntryTotals, includeIdle: boolean | { includeIdle?: boolean }): number {
  const idleCounts = typeof includeIdle === 'boolean' ? includeIdle : Boolean(includeIdle?.includeIdle);
  const t = typeof (v as EntryTotals).productive === 'number' ? (v as EntryTotals) : entryTotals(v as EntryLike);
  return t.productive + (idleCounts ? t.idle : 0);
}

export function applyRounding(seconds: number, rule: unknown): number {
  const s = Math.max(0, Number.isFinite(seconds) ? seconds : 0);
  const r = typeof rule === 'string' ? RULES[rule] : undefined;
  if (!r) return s;
  const step = r.minutes * 60;
  const q = s / step;
  return Math.max(0, (r.mode === 'nearest' ? Math.floor(q + 0.5) : Math.ceil(q)) * step);
}

export interface Earnings {
  seconds: number;
  amount: number;
}

/** All billable seconds summed first, then rounded once. */
export function sumBillable(entries: EntryLike[], hourlyRate: number | null | undefined, includeIdle: boolean, rule: unknown): Earnings {
  const seconds = applyRounding(entries.reduce((sum, e) => sum + billableSeconds(e, includeIdle), 0), rule);
  const rate = typeof hourlyRate === 'number' && Number.isFinite(hourlyRate) ? hourlyRate : 0;
  return { seconds, amount: (seconds / 3600) * rate };
}

export function projectEarnings(project: { billing_method?: string; rate?: number | null }, entries: EntryLike[], includeIdle: boolean, rule: unknown): Earnings | null {
  const method = project.billing_method ?? 'none';
  if (method === 'none') return null;
  const hourly = method === 'hourly' ? project.rate : null;
  const sum = sumBillable(entries, hourly, includeIdle, rule);
  if (method === 'fixed') return { seconds: sum.seconds, amount: typeof project.rate === 'number' && Number.isFinite(project.rate) ? project.rate : 0 };
  return sum;
}

export { findReleaseNote, RELEASE_NOTES, shouldShowWhatsNew, type ReleaseChange, type ReleaseNote } from './releaseNotes';
