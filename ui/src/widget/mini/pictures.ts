// The picture a message card draws under (or, for a ring, beside) its text:
// what it shows is worked out here from the message and the widget's own
// figures, and MessageView draws it.
import { appIdFromName, knownAppMark } from '../../kit/services/knownApps';
import { formatTime } from '../../kit/services/timeFormat';
import { iconFileAddress } from '../../kit/services/iconAddress';
import type { WidgetMessage } from '../../kit/notices/widgetMessages';
import { parseSuggestion, secondsOfAwayLabel, shortApp } from '../../kit/candle/momentText';
import { suggestAppName } from '../suggest/suggestRules';
import type { Tone } from './messageLook';

export interface PictureContext {
  receivedAt: number;
  project: { name: string; color: string } | null;
  projects: readonly { name: string; color?: string | null }[];
  totalSeconds: number;
  goalSeconds: number;
  /** Seconds the goal expects by now; null outside the day's work window. */
  expectedSeconds: number | null;
  activePercent: number;
  breakSeconds: number;
  sessionSeconds: number;
  timeFormat: string;
  /** Today's applications with their stored icon keys (read while an app suggestion shows). */
  appIcons?: readonly AppIconRow[];
}

export interface AppIconRow {
  app_name: string;
  icon_key?: string | null;
}

/** A planned block of the example day the calendar cards draw. */
export interface PlanRow {
  time: string;
  label: string;
  colour: string;
  state: 'done' | 'now' | 'next';
}

export type Picture =
  | { kind: 'away'; from: string; to: string; away: string; colour: string }
  | { kind: 'swap'; app: string; appIcon: string | null; appMark: string | null; appLetter: string; project: string; colour: string }
  | { kind: 'plan'; rows: PlanRow[] }
  | { kind: 'estimate'; fill: number; marker: number; caption: string }
  | { kind: 'meeting'; time: string; title: string; where: string }
  | { kind: 'ring'; label: string; tone: Tone; countdownSeconds?: number }
  | { kind: 'pace'; fill: number; marker: number | null; caption: string }
  | { kind: 'figures'; items: { value: string; label: string }[] }
  | { kind: 'week'; bars: { height: number; today: boolean; letter: string }[] };

const ACCENT = '#c77d4c';
/** Hours of the example week a sample "week" card draws. */
const EXAMPLE_WEEK = [6.5, 7.5, 5, 8, 6, 1, 0];

/** Durations in pictures: 2h 5m, 2h, or minutes, never under 1m. */
export function pictureDuration(seconds: number): string {
  const minutes = Math.max(1, Math.floor(Math.max(0, seconds) / 60));
  const h = Math.floor(minutes / 60);
  const m = minutes % 60;
  return h === 0 ? `${m}m` : m === 0 ? `${h}h` : `${h}h ${m}m`;
}

/** A project's colour by its name, or by the start of a name cut with "…"; else the accent. */
export function colourByName(name: string, projects: PictureContext['projects']): string {
  const exact = projects.find((p) => p.name === name);
  if (exact?.color) return exact.color;
  if (name.endsWith('…')) {
    const start = name.slice(0, -1);
    const cut = projects.find((p) => p.name.startsWith(start));
    if (cut?.color) return cut.color;
  }
  return ACCENT;
}

/**
 * The icon key today's usage stored for the app a suggestion names: by its
 * name as recorded, as a suggestion writes it ("code" → "Visual Studio Code")
 * or in its short form ("VS Code"); a name cut with "…" by its start.
 */
export function appIconKey(shown: string, rows: readonly AppIconRow[]): string | null {
  const wanted = shown.trim().toLowerCase();
  const cut = wanted.endsWith('…') ? wanted.slice(0, -1).trimEnd() : null;
  if (!wanted || cut === '') return null;
  for (const row of rows) {
    if (!row.icon_key) continue;
    const named = suggestAppName(row.app_name);
    const names = [row.app_name, named, named ? shortApp(named) : null].filter((n): n is string => Boolean(n)).map((n) => n.trim().toLowerCase());
    if (names.some((n) => (cut === null ? n === wanted : n.startsWith(cut)))) return row.icon_key;
  }
  return null;
}

const percent = (part: number, whole: number) => Math.min(100, Math.max(0, whole > 0 ? (part / whole) * 100 : 0));

export function messagePicture(m: Pick<WidgetMessage, 'moment' | 'text' | 'preview' | 'week'>, ctx: PictureContext): Picture | null {
  switch (m.moment) {
    case 'idle-return-offer': {
      const label = /(\d+h(?: \d+m)?|\d+m)/.exec(m.text)?.[1];
      const seconds = label ? secondsOfAwayLabel(label) : null;
      if (seconds === null) return null;
      return {
        kind: 'away', from: formatTime(ctx.receivedAt - seconds * 1000, ctx.timeFormat), to: formatTime(ctx.receivedAt, ctx.timeFormat),
        away: `${pictureDuration(seconds)} away`, colour: ctx.project?.color || ACCENT,
      };
    }
    case 'app-suggest': {
      const s = parseSuggestion(m.text);
      if (!s) return null;
      const app = s.app.trim();
      const id = appIdFromName(app.endsWith('…') ? app.slice(0, -1) : app);
      const key = appIconKey(app, ctx.appIcons ?? []);
      return { kind: 'swap', app, appIcon: key ? iconFileAddress(key) : null, appMark: knownAppMark(id) ?? null, appLetter: (app[0] ?? '?').toUpperCase(), project: s.project, colour: colourByName(s.project, ctx.projects) };
    }
    case 'goal-reached':
      return { kind: 'ring', label: pictureDuration(ctx.goalSeconds), tone: 'productive' };
    case 'break-over':
      return { kind: 'ring', label: '5s', tone: 'break', countdownSeconds: 5 };
    case 'reset':
      return { kind: 'ring', label: `${Math.max(1, Math.floor(ctx.sessionSeconds / 60))}m`, tone: 'focus' };
    case 'pacing-behind': {
      const total = pictureDuration(ctx.totalSeconds);
      if (ctx.expectedSeconds === null) return { kind: 'pace', fill: percent(ctx.totalSeconds, ctx.goalSeconds), marker: null, caption: `${total} of your ${pictureDuration(ctx.goalSeconds)} goal` };
      return {
        kind: 'pace', fill: percent(ctx.totalSeconds, ctx.goalSeconds), marker: percent(ctx.expectedSeconds, ctx.goalSeconds),
        caption: `${total} of the ${pictureDuration(ctx.expectedSeconds)} expected by now`,
      };
    }
    case 'end-of-day':
      return {
        kind: 'figures',
        items: [
          { value: pictureDuration(ctx.totalSeconds), label: 'tracked' },
          { value: `${Math.round(ctx.activePercent)}%`, label: 'active' },
          { value: pictureDuration(ctx.breakSeconds), label: 'on breaks' },
        ],
      };
    case 'week': {
      // A sample without a week of its own draws a fixed example week.
      const sample = m.preview ? EXAMPLE_WEEK.map((h) => h * 3600) : null;
      const seconds = m.week?.seconds?.length === 7 ? m.week.seconds : sample;
      if (!seconds) return null;
      const today = m.week ? m.week.today : (new Date(ctx.receivedAt).getDay() + 6) % 7;
      const letters = (m.week?.letters && m.week.letters.length >= 7 ? m.week.letters : 'MTWTFSS').slice(0, 7);
      const max = Math.max(0, ...seconds);
      return {
        kind: 'week',
        bars: seconds.map((s, i) => ({ height: Math.max(6, max > 0 ? Math.round((s / max) * 88) : 0), today: i === today, letter: letters[i] })),
      };
    }
    // The planned-day moments exist only as samples: they draw a fixed example.
    case 'block-start':
    case 'block-over': {
      if (!m.preview) return null;
      const colour = ctx.project?.color || ACCENT;
      const name = ctx.project?.name ?? 'your work';
      const at = (minutes: number) => formatTime(ctx.receivedAt + minutes * 60_000, ctx.timeFormat);
      return m.moment === 'block-start'
        ? { kind: 'plan', rows: [{ time: at(0), label: `Deep work · ${name}`, colour, state: 'now' }, { time: at(90), label: 'Review and email', colour: ACCENT, state: 'next' }] }
        : { kind: 'plan', rows: [{ time: at(-50), label: name, colour, state: 'done' }, { time: at(0), label: 'Vantory', colour: ACCENT, state: 'now' }] };
    }
    case 'estimate':
      return m.preview ? { kind: 'estimate', fill: 100, marker: 82, caption: '1h 50m of a 1h 30m estimate' } : null;
    case 'meeting':
      return m.preview ? { kind: 'meeting', time: `${formatTime(ctx.receivedAt, ctx.timeFormat)}–${formatTime(ctx.receivedAt + 30 * 60_000, ctx.timeFormat)}`, title: 'Design review', where: 'Video call' } : null;
    default:
      return null;
  }
}
