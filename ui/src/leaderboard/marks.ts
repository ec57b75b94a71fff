// Local marks of the leaderboard per account, in web storage: joined and the last submission.
import { readStored, writeStored } from '../kit/services/webStorage';

export const SUBMIT_EVERY_MS = 3_600_000;
export const CHECK_EVERY_MS = 60_000;

const key = (userId: string, mark: 'joined' | 'submitted-at') => `vantory:leaderboard:${userId}:${mark}`;

let version = 0;
const listeners = new Set<() => void>();
const bump = () => {
  version += 1;
  for (const l of listeners) l();
};
export const marksVersion = () => version;
export function subscribeMarks(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

export const isJoinedMark = (userId: string) => readStored(key(userId, 'joined')) === '1';
export function setJoinedMark(userId: string, joined: boolean): void {
  if (isJoinedMark(userId) === joined) return;
  writeStored(key(userId, 'joined'), joined ? '1' : null);
  bump();
}
export const submittedAt = (userId: string) => readStored(key(userId, 'submitted-at'));
export const setSubmittedAt = (userId: string, at: number) => writeStored(key(userId, 'submitted-at'), String(at));
export function clearMarks(userId: string): void {
  writeStored(key(userId, 'submitted-at'), null);
  setJoinedMark(userId, false);
}

/** Due without a valid mark, an hour after it, or when it lies in the future (clock set back). */
export function submissionDue(mark: string | null, now: number): boolean {
  const at = mark !== null && /^\d+$/.test(mark) ? Number(mark) : Number.NaN;
  if (!Number.isFinite(at)) return true;
  return at > now || now - at >= SUBMIT_EVERY_MS;
}
