// Session records for the pages' tests, placed at clock times of a day.
import { instantAtClockMinutes } from '../../kit/services/clockMinutes';
import type { SessionApp, SessionRecord } from '../../kit/data/sessionRecord';

let n = 0;

export function rec(date: string, clock: string, minutes: number, extra: Partial<SessionRecord> & { appMinutes?: [string, number][] } = {}): SessionRecord {
  const [h, m] = clock.split(':').map(Number);
  const start = h * 60 + m;
  const startMs = instantAtClockMinutes(date, start);
  const active = extra.active ?? minutes;
  const apps: SessionApp[] = (extra.appMinutes ?? []).map(([id, mins]) => ({ id, name: id, minutes: mins, tracked: mins }));
  const id = extra.id ?? `r${++n}`;
  return {
    id,
    entryId: id,
    date,
    projectId: 'unassigned',
    title: 'Session',
    start: clock,
    end: '',
    startMs,
    endMs: startMs + minutes * 60_000,
    duration: minutes,
    active,
    idle: minutes - active,
    break: 0,
    apps,
    segments: [
      { start, minutes: active, type: 'active' as const },
      ...(minutes > active ? [{ start: start + active, minutes: minutes - active, type: 'idle' as const }] : []),
    ],
    entryType: 'work',
    isLive: false,
    ...extra,
  };
}
