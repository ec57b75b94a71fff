// Coming back after a long absence during a work entry: the away time was
// counted as idle, and the user may keep it or drop it.
import type { LiveStatus } from '../live/liveCounters';

export const MIN_AWAY_SECONDS = 300;
export const OFFER_LIFETIME_MS = 300_000;
export const IDLE_NOTICE_TTL_MS = 8_000;
export const MIC_HOLD_WINDOW_MS = 7_000;

export type IdleReturnMode = 'ask' | 'off' | 'keep';
export type IdleChoice = 'keep' | 'discard';
export type IdleOrigin = 'widget' | 'popup' | 'auto';

export interface IdleReturnOffer {
  id: string;
  entryId: string;
  idleSeconds: number;
  baselineIdleSeconds: number;
  leftAtMs: number;
  returnedAtMs: number;
  expiresAtMs: number;
}

export interface Observation {
  status: LiveStatus;
  nowMs: number;
  idleTotalSeconds: number;
  tracking: boolean;
  entryId: string | null;
  entryType: string | null;
  templateBreakActive: boolean;
  pendingOffer: IdleReturnOffer | null;
}

interface Departure {
  entryId: string;
  baselineIdleSeconds: number;
  leftAtMs: number;
}

const truthy = (v: unknown) => v === true || v === 1 || v === '1';

export function idlePromptModeFromProfile(p: Record<string, unknown> | null | undefined): IdleReturnMode {
  if (truthy(p?.prompt_discard_idle)) return 'ask';
  if (truthy(p?.auto_pause_on_idle)) return 'off';
  return 'keep';
}

export function idlePromptModeToProfile(mode: string): { prompt_discard_idle: boolean; auto_pause_on_idle: boolean } {
  if (mode === 'ask') return { prompt_discard_idle: true, auto_pause_on_idle: false };
  if (mode === 'off') return { prompt_discard_idle: false, auto_pause_on_idle: true };
  return { prompt_discard_idle: false, auto_pause_on_idle: false };
}

/**
 *   status:  active ─ idle … away ─ active
 *   offer:                          └ when idle grew by ≥ 300 s since leaving
 */
export function createIdleReturnObserver() {
  let departure: Departure | null = null;
  return {
    observe(o: Observation): IdleReturnOffer | null {
      if (!o.tracking || !o.entryId) {
        departure = null;
        return null;
      }
      if (departure && departure.entryId !== o.entryId) departure = null;
      if (departure && departure.baselineIdleSeconds > o.idleTotalSeconds) {
        departure = null;
        if (o.status !== 'active') return null;
      }
      if (o.status !== 'active') {
        if (!departure) {
          const pending = o.pendingOffer && o.pendingOffer.entryId === o.entryId ? o.pendingOffer : null;
          departure = pending
            ? { entryId: o.entryId, baselineIdleSeconds: pending.baselineIdleSeconds, leftAtMs: pending.leftAtMs }
            : { entryId: o.entryId, baselineIdleSeconds: o.idleTotalSeconds, leftAtMs: o.nowMs };
        }
        return null;
      }
      if (!departure) return null;
      const d = departure;
      departure = null;
      if (o.entryType !== 'work' || o.templateBreakActive) return null;
      const away = Math.max(0, o.idleTotalSeconds - d.baselineIdleSeconds);
      if (away < MIN_AWAY_SECONDS) return null;
      return {
        id: `${o.entryId}:${o.nowMs}`,
        entryId: o.entryId,
        idleSeconds: away,
        baselineIdleSeconds: d.baselineIdleSeconds,
        leftAtMs: d.leftAtMs,
        returnedAtMs: o.nowMs,
        expiresAtMs: o.nowMs + OFFER_LIFETIME_MS,
      };
    },
    reset() {
      departure = null;
    },
  };
}

export function idleOfferStillValid(offer: IdleReturnOffer, s: { nowMs: number; tracking: boolean; entryId: string | null; templateBreakActive: boolean }): boolean {
  return s.nowMs < offer.expiresAtMs && s.tracking && s.entryId === offer.entryId && !s.templateBreakActive;
}

export type DiscardResult = 'failed' | 'discarded-stopped' | 'discarded-restart-failed' | 'discarded-resumed';

export async function discardIdleAndResume(
  ops: { stopWithDiscard(seconds: number, sinceMs: number): Promise<boolean>; start(): Promise<boolean>; shouldResume(): boolean },
  offer: IdleReturnOffer,
): Promise<DiscardResult> {
  let stopped: boolean;
  try {
    stopped = await ops.stopWithDiscard(offer.idleSeconds, offer.leftAtMs);
  } catch {
    return 'failed';
  }
  if (!stopped) return 'failed';
  if (!ops.shouldResume()) return 'discarded-stopped';
  try {
    return (await ops.start()) ? 'discarded-resumed' : 'discarded-restart-failed';
  } catch {
    return 'discarded-restart-failed';
  }
}

/** Whole minutes: 45m, 2h, 2h 5m. */
export function formatShortDuration(seconds: number): string {
  const minutes = Math.max(0, Math.floor((Number.isFinite(seconds) ? seconds : 0) / 60));
  const h = Math.floor(minutes / 60);
  const m = minutes % 60;
  if (h === 0) return `${m}m`;
  return m === 0 ? `${h}h` : `${h}h ${m}m`;
}

export const micHeldRecently = (heldAtMs: number, nowMs: number) => heldAtMs > 0 && nowMs - heldAtMs <= MIC_HOLD_WINDOW_MS;
