// The Focus page's app visits from the store's fold (get_app_visits_local)
// against the page's former computation over every raw row of the range
// (get_app_entries_range_local), on two weeks of sessions in the real
// backend: the same counts, the same top handoff and the same latest day.
import { describe, expect, it } from 'vitest';
import { hostWindow } from '../../../testing/hostWindow';
import { localData } from '../../../kit/data/localData';
import type { AppEntry, TimeEntry } from '../../../kit/data/records';
import { appIdOf } from '../../../kit/data/sessionAdapter';
import { clockReader, instantAtClockMinutes } from '../../../kit/services/clockMinutes';
import { appDisplayName } from '../../../kit/services/knownApps';
import { addDaysToKey } from '../../../kit/services/timeFormat';
import { invoke } from '../../../kit/shell';
import { UNASSIGNED_ID } from '../../../kit/data/viewModels';
import { visitFacts, type Visit } from './appVisits';

const { runs } = hostWindow('the app visits run');

// The page's former computation, from the raw rows and the range's sessions.
function formerFacts(rows: readonly AppEntry[], range: { start: string; end: string }, entries: readonly TimeEntry[]) {
  const breaks = new Set(entries.filter((e) => e.entry_type === 'break').map((e) => e.id));
  const projectOf = new Map(entries.map((e) => [e.id, e.project_id]));
  const byDay = new Map<string, Visit[]>();
  const clock = clockReader();
  const timed = rows.filter((r) => !breaks.has(r.time_entry_id)).map((r) => ({ r, ms: Date.parse(r.start_time) })).filter((t) => Number.isFinite(t.ms));
  for (const { r, ms } of timed.sort((a, b) => a.ms - b.ms)) {
    const { date, minute } = clock.at(ms);
    if (date < range.start || date > range.end) continue;
    const app = appIdOf(r.app_name);
    const context = r.project_id || projectOf.get(r.time_entry_id) || UNASSIGNED_ID;
    const day = byDay.get(date) ?? [];
    const last = day[day.length - 1];
    if (last && last.app === app && last.context === context) continue;
    day.push({ app, name: appDisplayName(app, r.app_name), iconKey: r.icon_key || undefined, context, minute: Math.max(0, Math.round(minute)), date, kind: 'start', previous: null });
    byDay.set(date, day);
  }
  const days = [...byDay.keys()].sort().map((date) => {
    const day = byDay.get(date) ?? [];
    day.forEach((v, i) => {
      v.previous = i ? day[i - 1] : null;
      v.kind = !v.previous ? 'start' : v.previous.context === v.context ? 'supporting' : 'context';
    });
    return day;
  });
  type Pair = { from: Visit; to: Visit; count: number; order: number };
  const pairs = new Map<string, Pair>();
  let met = 0;
  let contextChanges = 0;
  let appHandoffs = 0;
  for (const v of days.flat()) {
    if (v.kind === 'context') contextChanges++;
    if (v.kind !== 'supporting' || !v.previous) continue;
    appHandoffs++;
    const key = `${v.previous.app}\n${v.app}`;
    const p = pairs.get(key) ?? { from: v.previous, to: v, count: 0, order: met++ };
    p.count++;
    pairs.set(key, p);
  }
  let best: Pair | null = null;
  for (const p of pairs.values()) if (!best || p.count > best.count || (p.count === best.count && p.order < best.order)) best = p;
  const side = (v: Visit) => ({ app: v.app, name: v.name, iconKey: v.iconKey });
  return {
    contextChanges,
    appHandoffs,
    latestTrace: days.length ? days[days.length - 1] : [],
    handoff: best ? { from: side(best.from), to: side(best.to), count: best.count } : null,
  };
}

const shown = (trace: readonly Visit[]) => trace.map((v) => [v.app, v.name, v.iconKey, v.context, v.minute, v.date, v.kind]);

const FIRST = '2026-03-16';
const DAYS = 14; // over the change to summer time on the 29th
// Two names of one app, apps with and without an icon, another project's segment inside a session.
const APPS = ['Code', 'Slack', 'Visual Studio Code', 'Code', 'Terminal', 'Slack', 'Google Chrome', 'Figma', 'Slack', 'Code'];

describe.skipIf(!runs)('the Focus page app visits against vantory-host', () => {
  it('the fold of the store shows what the raw rows showed', async () => {
    const project = async (name: string) => (await invoke('create_project_local', { name, color: '#3B82F6' }) as { id: string }).id;
    const alpha = await project('Alpha');
    const beta = await project('Beta');
    for (let d = 0; d < DAYS; d++) {
      const day = addDaysToKey(FIRST, d);
      const sessions: [string | null, string, number, number][] = [
        [alpha, 'work', 8 * 60 + 50, 40],
        [null, 'work', 13 * 60, 25],
        [alpha, 'break', 12 * 60, 6],
        [d % 3 ? beta : alpha, 'work', 23 * 60 + 40, 30], // runs past midnight into the next day
      ];
      for (const [projectId, type, clock, count] of sessions) {
        const start = new Date(instantAtClockMinutes(day, clock)).toISOString();
        const entry = await localData.createTimeEntry({ project_id: projectId, entry_type: type, start_time: start });
        for (let n = 0; n < count; n++) {
          const at = instantAtClockMinutes(day, clock + n * 1.5 + (n % 4) * 0.25);
          const app = APPS[(n * 7 + d) % APPS.length];
          await localData.insertAppEntry({
            time_entry_id: entry.id,
            project_id: n % 9 === 4 ? beta : null,
            app_name: app,
            icon_key: app === 'Figma' || (app === 'Code' && n % 2) ? `${app.toLowerCase()}-${n % 3}` : null,
            start_time: new Date(at).toISOString(),
            duration: 90,
            productive_time: 90,
            idle_time: 0,
            break_time: 0,
          });
        }
      }
    }
    const ranges = [
      { start: FIRST, end: addDaysToKey(FIRST, DAYS - 1) },
      { start: addDaysToKey(FIRST, 12), end: addDaysToKey(FIRST, 13) },
      { start: addDaysToKey(FIRST, 3), end: addDaysToKey(FIRST, 3) },
      { start: addDaysToKey(FIRST, DAYS + 5), end: addDaysToKey(FIRST, DAYS + 6) },
    ];
    for (const range of ranges) {
      const q = { startDate: range.start, endDate: range.end };
      const rows = await localData.getAppEntriesRange(q);
      const entries = await localData.getTimeEntriesRange(range.start, range.end);
      const was = formerFacts(rows, range, entries);
      const now = visitFacts(await localData.getAppVisits(q));
      expect({ ...now, latestTrace: shown(now.latestTrace) }, `${range.start} to ${range.end}`).toEqual({ ...was, latestTrace: shown(was.latestTrace), hasVisits: true });
    }
    // The fixture holds what the fold has to get right.
    const all = formerFacts(await localData.getAppEntriesRange({ startDate: ranges[0].start, endDate: ranges[0].end }), ranges[0], await localData.getTimeEntriesRange(ranges[0].start, ranges[0].end));
    expect(all.contextChanges).toBeGreaterThan(0);
    expect(all.appHandoffs).toBeGreaterThan(100);
  }, 120_000);
});
