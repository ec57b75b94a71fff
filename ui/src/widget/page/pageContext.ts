// What the widget page and the settings dialog's widget tab speak about: the
// project (the given one, else the first, else a stand-in), the other project,
// and the figures of the sample lines, from the dashboard's tracking view and
// the week's records.
import { FALLBACK_SESSION_S, type SampleContext } from '../moments/previewMoment';

export interface PageProject {
  id: string;
  name: string;
  color: string;
}

export const PREVIEW_PROJECT: PageProject = { id: 'preview', name: 'Your project', color: '#809de0' };
const SAMPLE_AWAY_S = 360;

export interface PageView {
  tracking: boolean;
  onBreak: boolean;
  /** The project the lines speak of, when there is a real one. */
  activeProject: PageProject | null;
  projects: PageProject[];
  totalSeconds: number;
  sessionSeconds: number;
  activePercent: number;
  goalSeconds: number;
  /** The active focus template's work block, seconds. */
  workBlockSeconds: number | null;
  week: { date: string; seconds: number }[];
  timeFormat: string;
  nowMs: number;
  /** When the last check-in was asked (the sample check-in asks about the time since). */
  checkinSinceMs?: number;
}

export interface PageContext {
  project: PageProject;
  otherProject: PageProject;
  sample: SampleContext;
}

/** The week's session records (durations in minutes) as the seconds per day the lines speak of. */
export function weekOfRecords(records: readonly { date: string; duration: number }[]): { date: string; seconds: number }[] {
  return records.map((r) => ({ date: r.date, seconds: Math.round((Number.isFinite(r.duration) ? r.duration : 0) * 60) }));
}

export function pageContext(v: PageView): PageContext {
  const project = v.activeProject ?? v.projects[0] ?? PREVIEW_PROJECT;
  const otherProject = v.projects.find((p) => p.id !== project.id) ?? project;
  const session = v.tracking ? v.sessionSeconds : v.workBlockSeconds && v.workBlockSeconds > 0 ? v.workBlockSeconds : FALLBACK_SESSION_S;
  const days = new Map<string, number>();
  for (const r of v.week) if (r.seconds > 0) days.set(r.date, (days.get(r.date) ?? 0) + r.seconds);
  const weekSeconds = [...days.values()].reduce((a, b) => a + b, 0);
  return {
    project,
    otherProject,
    sample: {
      project: project.name,
      otherProject: otherProject.name,
      totalSeconds: v.totalSeconds,
      goalSeconds: v.goalSeconds,
      sessionSeconds: session,
      activePercent: v.activePercent,
      awaySeconds: SAMPLE_AWAY_S,
      weekSeconds,
      weekDays: days.size,
      timeFormat: v.timeFormat,
      nowMs: v.nowMs,
      ...(v.checkinSinceMs === undefined ? {} : { checkinSinceMs: v.checkinSinceMs }),
    },
  };
}
