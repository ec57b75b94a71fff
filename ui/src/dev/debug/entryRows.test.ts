import { describe, expect, it } from 'vitest';
import { cloudSince, ENTRIES_REFRESH_MS, entryRow, minutesSeconds, refreshEvery, unsyncedCount, type EntryLike } from './entryRows';

const at = (iso: string) => new Date(iso).toLocaleTimeString();
const base: EntryLike = { id: 'e', entry_type: 'work', start_time: '2026-03-02T09:00:00Z', end_time: '2026-03-02T09:30:00Z', duration: 1800, productive_time: 1500, idle_time: 300, context_switches_count: 4, is_active: false, synced: 1 };
const NOW = Date.parse('2026-03-02T10:00:00Z');

describe('minutes and seconds', () => {
  it.each([
    [0, '0m 0s'],
    [59, '0m 59s'],
    [61.9, '1m 1s'],
    [3725, '62m 5s'],
    [-5, '0m 0s'],
    [Number.NaN, '0m 0s'],
  ])('%d s reads %j', (s, text) => expect(minutesSeconds(s)).toBe(text));
});

describe('an entry line', () => {
  it('a finished, synced work entry', () => {
    expect(entryRow(base, NOW)).toEqual({ id: 'e', icon: 'briefcase', type: 'work', badges: [], start: at(base.start_time), end: at(base.end_time!), duration: '30m 0s', productive: '25m 0s', idle: '5m 0s', switches: 4 });
  });

  it.each<[string, Partial<EntryLike>, Partial<ReturnType<typeof entryRow>>]>([
    ['a break', { entry_type: 'break' }, { icon: 'coffee', type: 'break' }],
    ['a meeting', { entry_type: 'meeting' }, { icon: 'users' }],
    ['no type', { entry_type: null }, { icon: 'briefcase', type: 'work' }],
    ['an unknown type', { entry_type: 'focus' }, { icon: 'timer' }],
    ['a running, unsynced one', { is_active: 1, synced: 0, end_time: null, duration: 0 }, { badges: ['ACTIVE', 'UNSYNCED'], end: '—', duration: '60m 0s' }],
    ['a hosted row (no synced column)', { is_active: true, synced: undefined }, { badges: ['ACTIVE'] }],
    ['no stored duration', { duration: null }, { duration: '30m 0s' }],
    ['an unreadable start', { start_time: 'x', duration: 0, end_time: null }, { start: '—', duration: '0m 0s' }],
    ['missing figures', { productive_time: null, idle_time: undefined, context_switches_count: null }, { productive: '0m 0s', idle: '0m 0s', switches: 0 }],
  ])('%s', (_name, change, expected) => expect(entryRow({ ...base, ...change }, NOW)).toMatchObject(expected));
});

describe('the counts and the day', () => {
  it('counts the local rows not yet synced', () => {
    expect(unsyncedCount([{ ...base, synced: 0 }, base, { ...base, synced: 0 }, { ...base, synced: undefined }])).toBe(2);
  });

  it.each([
    ['2026-03-02T00:00:00Z', '2026-03-02'],
    ['2026-03-02T23:59:59Z', '2026-03-02'],
    ['2026-12-31T23:30:00-02:00', '2027-01-01'],
  ])('hosted rows from %s are those since %s', (now, day) => expect(cloudSince(Date.parse(now))).toBe(day));
});

describe('the refresh rule', () => {
  it.each([
    [true, false, ENTRIES_REFRESH_MS],
    [true, true, null],
    [false, false, null],
    [false, true, null],
  ])('shown %s, folded %s: every %j ms', (shown, folded, every) => expect(refreshEvery(shown, folded)).toBe(every));

  it('reads again every 5 s', () => expect(ENTRIES_REFRESH_MS).toBe(5000));
});
