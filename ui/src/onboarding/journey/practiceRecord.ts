// The practice record: which time entry the lessons' practice owns, and the
// seconds it has already finished. Read leniently; written as {entryId, seconds}.
import { MAX_PRACTICE_SECONDS } from '../model/journeyConstants';

export interface PracticeRecord {
  entryId: string | null;
  seconds: number;
}

export function readPracticeRecord(raw: unknown): PracticeRecord {
  let value: unknown = raw;
  if (typeof raw === 'string') {
    const plain = { entryId: raw.trim() ? raw : null, seconds: 0 };
    try {
      value = JSON.parse(raw);
    } catch {
      return plain;
    }
    if (typeof value === 'string') return plain;
  }
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return { entryId: null, seconds: 0 };
  const r = value as Record<string, unknown>;
  const entryId = typeof r.entryId === 'string' && r.entryId.trim() ? r.entryId : null;
  const seconds = typeof r.seconds === 'number' && Number.isFinite(r.seconds) && r.seconds >= 0 ? Math.min(MAX_PRACTICE_SECONDS, Math.round(r.seconds)) : 0;
  return { entryId, seconds };
}
