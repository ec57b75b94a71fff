// A session record for tests: an hour of active work unless told otherwise.
import type { SessionRecord } from '../kit/data/sessionRecord';

export function sessionRecord(over: Partial<SessionRecord> = {}): SessionRecord {
  return {
    id: 'r',
    entryId: over.id ?? 'r',
    date: '2026-03-04',
    projectId: 'unassigned',
    title: 't',
    start: '09:00',
    end: '10:00',
    startMs: 0,
    endMs: 0,
    duration: 60,
    active: 60,
    idle: 0,
    break: 0,
    apps: [],
    segments: [],
    entryType: 'work',
    isLive: false,
    ...over,
  };
}
