// Candle tuning: where the wick and flame artwork sit on the candle. Stored
// locally under a format version, mirrored into the user profile.

import { DEFAULT_CANDLE_TUNING, type CandleTuning } from '../kit/candle/candleArt';
import { readStored, writeStored } from '../kit/services/webStorage';

export { DEFAULT_CANDLE_TUNING, type CandleTuning };

export type StageTuningMap = Record<string, Record<string, CandleTuning>>;

export const CANDLE_TUNING_VERSION = '2026-02-01';
export const CANDLE_TUNING_VERSION_KEY = 'candle:tuning:version';
export const CANDLE_TUNING_GLOBAL_KEY = 'candle:tuning:global';
export const CANDLE_TUNING_KEY = 'candle:tuning';

const ZERO: CandleTuning = { combinedOffset: 0, wickOffset: 0, flameOffset: 0 };

const asNumber = (v: unknown): number => {
  const n = typeof v === 'number' ? v : Number(v);
  return Number.isFinite(n) ? n : 0;
};

function normalizeWith(value: unknown, base: CandleTuning): CandleTuning {
  const rec = value && typeof value === 'object' ? (value as Record<string, unknown>) : {};
  const field = (k: keyof CandleTuning) => asNumber(rec[k] === undefined ? base[k] : rec[k]);
  return { combinedOffset: field('combinedOffset'), wickOffset: field('wickOffset'), flameOffset: field('flameOffset') };
}

export const normalizeTuning = (value: unknown) => normalizeWith(value, DEFAULT_CANDLE_TUNING);

const allZero = (t: CandleTuning) => t.combinedOffset === 0 && t.wickOffset === 0 && t.flameOffset === 0;

/** Discards tuning of another format version; true when it was current. */
function versionIsCurrent(): boolean {
  if (readStored(CANDLE_TUNING_VERSION_KEY) === CANDLE_TUNING_VERSION) return true;
  writeStored(CANDLE_TUNING_VERSION_KEY, CANDLE_TUNING_VERSION);
  try {
    window.localStorage.removeItem(CANDLE_TUNING_KEY);
    window.localStorage.removeItem(CANDLE_TUNING_GLOBAL_KEY);
  } catch {
    // Ignored.
  }
  return false;
}

export function parseGlobalTuning(raw: string | null): CandleTuning {
  if (!raw) return { ...DEFAULT_CANDLE_TUNING };
  try {
    const tuning = normalizeTuning(JSON.parse(raw));
    return allZero(tuning) ? { ...DEFAULT_CANDLE_TUNING } : tuning;
  } catch {
    return { ...DEFAULT_CANDLE_TUNING };
  }
}

export function parseStageTuning(raw: string | null): StageTuningMap {
  if (!raw) return {};
  try {
    const parsed: unknown = JSON.parse(raw);
    if (!parsed || typeof parsed !== 'object' || Array.isArray(parsed)) return {};
    const out: StageTuningMap = {};
    for (const [key, stages] of Object.entries(parsed as Record<string, unknown>)) {
      if (!stages || typeof stages !== 'object') continue;
      out[key] = {};
      for (const [stage, tuning] of Object.entries(stages as Record<string, unknown>)) out[key][stage] = normalizeWith(tuning, ZERO);
    }
    return out;
  } catch {
    return {};
  }
}

export function loadGlobalTuning(): CandleTuning {
  return versionIsCurrent() ? parseGlobalTuning(readStored(CANDLE_TUNING_GLOBAL_KEY)) : { ...DEFAULT_CANDLE_TUNING };
}

export function loadStageTuning(): StageTuningMap {
  return versionIsCurrent() ? parseStageTuning(readStored(CANDLE_TUNING_KEY)) : {};
}

function save(key: string, value: unknown): void {
  writeStored(CANDLE_TUNING_VERSION_KEY, CANDLE_TUNING_VERSION);
  const text = JSON.stringify(value);
  if (readStored(key) !== text) writeStored(key, text);
}

export const saveGlobalTuning = (t: CandleTuning) => save(CANDLE_TUNING_GLOBAL_KEY, t);
export const saveStageTuning = (m: StageTuningMap) => save(CANDLE_TUNING_KEY, m);

export function mergeStageTuning(map: StageTuningMap, key: string, stage: number, partial: Partial<CandleTuning>): StageTuningMap {
  if (!key || !Number.isFinite(stage)) return map;
  const stages = map[key] ?? {};
  const current = stages[String(stage)] ?? ZERO;
  return { ...map, [key]: { ...stages, [String(stage)]: normalizeWith({ ...current, ...partial }, ZERO) } };
}

export function removeStageTuning(map: StageTuningMap, key: string, stage?: number): StageTuningMap {
  if (!(key in map)) return map;
  const next = { ...map };
  if (typeof stage !== 'number') {
    delete next[key];
    return next;
  }
  const stages = { ...next[key] };
  delete stages[String(stage)];
  next[key] = stages;
  return next;
}

/** The profile's three candle columns, when all are finite numbers. */
export function profileTuning(profile: Record<string, unknown> | null | undefined): CandleTuning | null {
  if (!profile) return null;
  const c = profile.candle_global_combined_offset;
  const w = profile.candle_global_wick_offset;
  const f = profile.candle_global_flame_offset;
  const finite = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v);
  return finite(c) && finite(w) && finite(f) ? { combinedOffset: c, wickOffset: w, flameOffset: f } : null;
}

export const sameTuning = (a: CandleTuning, b: CandleTuning) =>
  a.combinedOffset === b.combinedOffset && a.wickOffset === b.wickOffset && a.flameOffset === b.flameOffset;
