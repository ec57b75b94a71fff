// Check-ins asked today or yesterday that went unanswered, from the tracker
// window's record of asked check-ins in web storage.
import { addDaysToKey, formatDateKey, formatTime } from '../../../kit/services/timeFormat';

interface Ask {
  id?: string;
  askedAt?: string;
  expiresAt?: string;
  outcome?: string;
}

const DEFAULT_EXPIRY_MS = 15 * 60_000;

export function missedCheckIns(userId: string | null, nowMs: number, format: string) {
  if (!userId) return [];
  const today = formatDateKey(nowMs);
  const yesterday = addDaysToKey(today, -1);
  const out: { id: string; question: string; time: string; atMs: number }[] = [];
  for (const day of [today, yesterday]) {
    let asks: Ask[] = [];
    try {
      const raw = window.localStorage.getItem(`vantory:check-ins:${userId}:asks:${day}`);
      asks = raw ? (JSON.parse(raw) as Ask[]) : [];
    } catch {
      asks = [];
    }
    if (!Array.isArray(asks)) continue;
    for (const a of asks) {
      const at = Date.parse(a.askedAt ?? '');
      if (!Number.isFinite(at)) continue;
      const expires = Date.parse(a.expiresAt ?? '') || at + DEFAULT_EXPIRY_MS;
      const missed = a.outcome === 'missed' || ((a.outcome ?? 'asked') === 'asked' && expires < nowMs);
      if (!missed) continue;
      const clock = formatTime(at, format);
      out.push({ id: a.id ?? `${day}:${at}`, question: `What did you do since ${clock}?`, time: day === yesterday ? `Yesterday · ${clock}` : clock, atMs: at });
    }
  }
  return out.sort((a, b) => b.atMs - a.atMs);
}
