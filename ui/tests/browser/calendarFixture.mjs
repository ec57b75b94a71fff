// A tracked day for the calendar suites, in the stores' row shapes: a long
// session with four applications, a check-in and a manual note; a second
// session with no note; a run of four two-minute sessions (one with a note);
// and a session the day before, for the Week view. Times are UTC: the suites
// open their pages in the UTC time zone with the clock at DAY 17:00.
export const DAY = '2026-12-16';
export const YESTERDAY = '2026-12-15';
export const PAGE_NOW = new Date(`${DAY}T17:00:00.000Z`);

const at = (day, clock) => `${day}T${clock}:00.000Z`;

function entry(id, day, from, minutes, project, note = '') {
  const start = at(day, from);
  const seconds = minutes * 60;
  const end = new Date(Date.parse(start) + seconds * 1000).toISOString();
  return { id, user_id: 'u', project_id: project, entry_type: 'work', date_local: day, start_time: start, end_time: end, productive_time: seconds - 60 * Math.min(5, Math.floor(minutes / 10)), idle_time: 60 * Math.min(5, Math.floor(minutes / 10)), break_time: 0, duration: seconds, is_active: false, note, context_switches_count: 0, created_at: '', updated_at: '', synced: 1, sync_version: 1 };
}

function apps(e, parts) {
  let t = Date.parse(e.start_time);
  return parts.map(([name, minutes], i) => {
    const s = new Date(t).toISOString();
    t += minutes * 60_000;
    return { id: `${e.id}-a${i}`, user_id: 'u', time_entry_id: e.id, app_name: name, icon_key: '', start_time: s, end_time: new Date(t).toISOString(), duration: minutes * 60, productive_time: minutes * 60, idle_time: 0, break_time: 0 };
  });
}

const note = (id, entryId, day, clock, body, source = 'manual') => ({ id, user_id: 'u', note_time: at(day, clock), date_local: day, body, source, time_entry_id: entryId, project_id: 'p1', created_at: '', updated_at: '' });

export function trackedDay() {
  const long = entry('e1', DAY, '09:00', 95, 'p1');
  const quiet = entry('e2', DAY, '11:00', 50, 'p2');
  const shorts = ['13:00', '13:05', '13:10', '13:15'].map((c, i) => entry(`s${i + 1}`, DAY, c, 2, i < 2 ? 'p1' : 'p2'));
  const before = entry('y1', YESTERDAY, '10:00', 70, 'p2', 'Store screenshots');
  const entries = [long, quiet, ...shorts, before];
  const appRows = [
    ...apps(long, [['Code', 40], ['Firefox', 30], ['Slack', 15], ['Terminal', 10]]),
    ...apps(quiet, [['Code', 50]]),
    ...shorts.flatMap((s) => apps(s, [['Firefox', 2]])),
    ...apps(before, [['Figma', 70]]),
  ];
  const notes = [
    note('n1', 'e1', DAY, '09:30', 'Drafted the pricing header', 'check_in'),
    note('n2', 'e1', DAY, '10:10', 'Called Sam about the copy'),
    note('n3', 's2', DAY, '13:06', 'Fixed the footer link'),
  ];
  return { entries, apps: appRows, notes };
}
