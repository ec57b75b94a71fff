// Figures for the rhythm page over a heavy 28 days (12 sessions a day, each
// with 120 segments and 8 apps): the facts, the pattern choice and the week
// recomputed when a poll brings today's records again, and the all-time
// tracked days over a heavy year of entries, read once per day.
// Run: npm run bench:rhythm (prints figures; nothing is asserted).
import { rec } from '../src/dashboard/pages/testRecords';
import { rhythmFacts } from '../src/dashboard/pages/rhythm/rhythmFacts';
import { choosePattern } from '../src/dashboard/pages/rhythm/rhythmPatterns';
import { trackedDayKeys } from '../src/dashboard/pages/rhythm/trackedDays';
import { weekGlance } from '../src/dashboard/pages/rhythm/weekGlance';
import { addDaysToKey } from '../src/kit/services/timeFormat';
import type { SessionRecord } from '../src/kit/data/sessionRecord';

const today = '2026-10-25';
const APPS = ['code', 'chrome', 'slack', 'figma', 'Terminal', 'notion', 'Files', 'Spotify'];

function heavyDay(date: string): SessionRecord[] {
  return Array.from({ length: 12 }, (_, e) => {
    const start = 7 * 60 + e * 50;
    const r = rec(date, `${String(Math.floor(start / 60)).padStart(2, '0')}:${String(start % 60).padStart(2, '0')}`, 45, {
      projectId: `p${e % 3}`,
      appMinutes: APPS.map((a, i) => [a, 45 / 8 + i * 0.01]),
    });
    r.segments = Array.from({ length: 120 }, (_, s) => ({ start: start + s * 0.375, minutes: 0.375, type: s % 6 === 5 ? ('idle' as const) : ('active' as const) }));
    return r;
  });
}

const records = Array.from({ length: 28 }, (_, i) => heavyDay(addDaysToKey(today, -i))).flat();
const trackedAll = Array.from({ length: 365 }, (_, i) => addDaysToKey(today, -364 + i));
// One warm-up round, then the average of five.
rhythmFacts({ records, today, trackedAll });
let t = performance.now();
for (let i = 0; i < 5; i++) {
  const facts = rhythmFacts({ records, today, trackedAll });
  choosePattern(facts);
  weekGlance(records, today);
}
const pollMs = (performance.now() - t) / 5;

const entries = Array.from({ length: 365 * 12 }, (_, i) => ({
  date_local: addDaysToKey(today, -Math.floor(i / 12)),
  start_time: '2026-01-01T08:00:00Z',
  productive_time: 2400,
  idle_time: 300,
  break_time: 0,
  duration: 2700,
}));
t = performance.now();
const days = trackedDayKeys(JSON.parse(JSON.stringify(entries)));
const yearMs = performance.now() - t;
console.log(
  `[rhythm bench] a poll's recompute over 28 heavy days (${records.length} sessions, ${records.length * 120} segments): ${pollMs.toFixed(1)} ms; ` +
    `tracked days over a year of ${entries.length} entries (parse included, read once a day): ${yearMs.toFixed(1)} ms, ${days.length} days`,
);
