// The day the recap sends to the timeline page, and the note above it.
import { addDays, toDateKey } from '../../kit/services/dateRange';
import type { AppEntry, Project, TimeEntry } from '../../kit/data/records';
import { entriesToSessions } from '../../kit/data/sessionAdapter';
import type { SessionRecord } from '../../kit/data/sessionRecord';
import type { TimelineDay, TimelineProfile } from './timelineBridge';

/** Today's sessions, built as the dashboard builds its day timeline's records. */
export function buildRecords(entries: TimeEntry[], rows: AppEntry[], projects: Project[], now: Date, today: string): SessionRecord[] {
  const names = new Map(projects.map((p) => [p.id, p.name]));
  return entriesToSessions(entries, rows, { nowMs: now.getTime(), projectName: (id) => names.get(id) ?? '' })
    .filter((r) => r.date === today)
    .sort((a, b) => a.startMs - b.startMs);
}

export interface RecapSources {
  stopPractice(): Promise<void>;
  guard(): void;
  entries(day: string): Promise<TimeEntry[]>;
  appRows(from: string, to: string): Promise<AppEntry[]>;
  iconsDir(): Promise<string | null>;
  projects(): Project[];
  profile(): Partial<TimelineProfile> & Record<string, unknown>;
  assetPrefix(): string | null;
  now?: () => Date;
}

export async function loadRecapDay(src: RecapSources): Promise<TimelineDay> {
  try {
    await src.stopPractice();
  } catch (err) {
    console.error("[ONBOARDING] Couldn't stop the practice for the recap:", err);
  }
  src.guard();
  const now = (src.now ?? (() => new Date()))();
  const today = toDateKey(now);
  const [entries, rows, iconsDir] = await Promise.all([
    src.entries(today),
    src.appRows(toDateKey(addDays(now, -1)), toDateKey(addDays(now, 1))),
    src.iconsDir().catch(() => null),
  ]);
  src.guard();
  const p = src.profile();
  return {
    today,
    records: buildRecords(entries, rows, src.projects(), now, today),
    rows,
    projects: src.projects(),
    profile: {
      work_schedule: p.work_schedule ?? null,
      time_format: typeof p.time_format === 'string' ? p.time_format : '',
      daily_goal_hours: typeof p.daily_goal_hours === 'number' ? p.daily_goal_hours : 8,
      currency: typeof p.currency === 'string' ? p.currency : 'USD',
      display_name: typeof p.display_name === 'string' ? p.display_name : '',
      email: typeof p.email === 'string' ? p.email : null,
      first_day_of_week: typeof p.first_day_of_week === 'string' ? p.first_day_of_week : 'monday',
    },
    iconsDir,
    assetPrefix: src.assetPrefix(),
  };
}

/** Seconds as 45s, 2m 05s or 1h 02m. */
export function formatLength(seconds: number): string {
  const s = Math.max(0, Math.round(seconds));
  if (s < 60) return `${s}s`;
  if (s < 3600) return `${Math.floor(s / 60)}m ${String(s % 60).padStart(2, '0')}s`;
  return `${Math.floor(s / 3600)}h ${String(Math.floor((s % 3600) / 60)).padStart(2, '0')}m`;
}

/**
 * The note: the last slot is the latest record and those before it with gaps of at most 5 s. The apps
 * are counted only when the slot has some: the lesson's sample apps are never stored, and "0 apps"
 * beside a lesson that said "Tracking your time in Slack" reads as a fault.
 */
export function recapNote(records: readonly SessionRecord[], practiceSeconds: number): string {
  if (records.length === 0) return 'Today’s timeline has no records yet. It fills in as you work.';
  const slot = [records[records.length - 1]];
  for (let i = records.length - 2; i >= 0; i--) {
    if (slot[0].startMs - records[i].endMs > 5000) break;
    slot.unshift(records[i]);
  }
  const seconds = Math.round(slot.reduce((n, r) => n + r.duration * 60, 0)) || practiceSeconds;
  const apps = new Set(slot.flatMap((r) => r.apps.map((a) => a.name))).size;
  const appText = apps > 0 ? `, ${apps} ${apps === 1 ? 'app' : 'apps'}` : '';
  return `The last slot is your practice run: ${formatLength(seconds)}${appText}. Hover any slot to see inside it.`;
}
