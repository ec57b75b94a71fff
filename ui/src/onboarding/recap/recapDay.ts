// The day the recap sends to the timeline page, and the note above it.
import { addDays, toDateKey } from '../../services/dateRange';
import type { AppEntry, Project, TimeEntry } from '../../data/records';
import type { TimelineDay, TimelineProfile } from './timelineBridge';

export interface TimelineRecord {
  id: string;
  start: string;
  end: string;
  seconds: number;
  project_id: string | null;
  project_name: string;
  apps: { app_name: string; seconds: number }[];
}

/** One record per time entry of today, with the apps used during it. */
export function buildRecords(entries: TimeEntry[], rows: AppEntry[], projects: Project[], now: Date, today: string): TimelineRecord[] {
  const names = new Map(projects.map((p) => [p.id, p.name]));
  return entries
    .filter((e) => toDateKey(new Date(Date.parse(e.start_time))) === today)
    .map((e) => {
      const apps = new Map<string, number>();
      for (const r of rows) if (r.time_entry_id === e.id) apps.set(r.app_name, (apps.get(r.app_name) ?? 0) + (r.duration ?? 0));
      const end = e.end_time ?? now.toISOString();
      return {
        id: e.id,
        start: e.start_time,
        end,
        seconds: Math.max(0, Math.round(e.is_active ? (now.getTime() - Date.parse(e.start_time)) / 1000 : (e.duration ?? 0))),
        project_id: e.project_id ?? null,
        project_name: (e.project_id && names.get(e.project_id)) || '',
        apps: Array.from(apps, ([app_name, seconds]) => ({ app_name, seconds })),
      };
    })
    .sort((a, b) => Date.parse(a.start) - Date.parse(b.start));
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

/** The note: the last slot is the latest record and those before it with gaps of at most 5 s. */
export function recapNote(records: TimelineRecord[], practiceSeconds: number): string {
  if (records.length === 0) return 'Today’s timeline has no records yet. It fills in as you work.';
  const slot = [records[records.length - 1]];
  for (let i = records.length - 2; i >= 0; i--) {
    if (Date.parse(slot[0].start) - Date.parse(records[i].end) > 5000) break;
    slot.unshift(records[i]);
  }
  const seconds = slot.reduce((n, r) => n + r.seconds, 0) || practiceSeconds;
  const apps = new Set(slot.flatMap((r) => r.apps.map((a) => a.app_name))).size;
  return `The last slot is your practice run: ${formatLength(seconds)}, ${apps} ${apps === 1 ? 'app' : 'apps'}. Hover any slot to see inside it.`;
}
