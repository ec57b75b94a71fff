// The workbook's texts: its 24-hour clock, its durations, the note time a
// form stands for, and the timesheet CSV.
import { guardFormula } from '../../kit/export/sessionsCsv';
import { parseDateKeyNoon } from '../../kit/services/timeFormat';
import type { TimesheetRow, WorkbookDay } from './workbookDay';

const pad = (n: number) => String(n).padStart(2, '0');

/** The most characters a note keeps (Unicode scalar values, as the store counts them). */
export const NOTE_BODY_MAX = 2000;

/** Characters as the store counts them: an emoji is one, not two. */
export function noteLength(body: string): number {
  let n = 0;
  for (const _ of body.trim()) n += 1;
  return n;
}

/**
 * Why a note body cannot be saved as it is, or the empty text. A longer body is
 * refused with its length rather than cut: the store would keep only its first
 * 2,000 characters, and the rest would be lost without a word.
 */
export function noteBodyProblem(body: string): string {
  const n = noteLength(body);
  if (n <= NOTE_BODY_MAX) return '';
  return `This note has ${n.toLocaleString('en-US')} characters; a note keeps at most ${NOTE_BODY_MAX.toLocaleString('en-US')}. Shorten it to save.`;
}

/** 24-hour local hours and minutes, whatever the user's clock setting. */
export function formatClock(ms: number): string {
  const d = new Date(ms);
  return `${pad(d.getHours())}:${pad(d.getMinutes())}`;
}

export function formatSeconds(seconds: number): string {
  const s = Math.max(0, Math.round(Number.isFinite(seconds) ? seconds : 0));
  const h = Math.floor(s / 3600);
  const m = Math.floor((s - h * 3600) / 60);
  if (h > 0) return `${h}h ${m}m`;
  if (m > 0) return `${m}m`;
  return `${s}s`;
}

/**
 * The instant the clock shows `time` ("HH:MM") on the local day `day`, or null
 * when no such instant exists: a malformed text, or a time inside the hour a
 * spring-forward change skips (the date would silently move by an hour).
 */
export function noteInstant(day: string, time: string): number | null {
  const m = /^(\d{2}):(\d{2})$/.exec(time.trim());
  if (!m || !/^\d{4}-\d{2}-\d{2}$/.test(day)) return null;
  const hours = Number(m[1]);
  const minutes = Number(m[2]);
  if (hours > 23 || minutes > 59) return null;
  const noon = parseDateKeyNoon(day);
  const at = new Date(noon.getFullYear(), noon.getMonth(), noon.getDate(), hours, minutes);
  if (Number.isNaN(at.getTime()) || at.getHours() !== hours || at.getMinutes() !== minutes || at.getDate() !== noon.getDate()) return null;
  return at.getTime();
}

export const FUTURE_SLACK_MS = 60_000;

/** "Pick a valid time.", "That time hasn't happened yet." or the instant. */
export function checkNoteTime(day: string, time: string, nowMs: number): { ok: true; ms: number } | { ok: false; error: string } {
  const ms = noteInstant(day, time);
  if (ms === null) return { ok: false, error: 'Pick a valid time.' };
  if (ms > nowMs + FUTURE_SLACK_MS) return { ok: false, error: "That time hasn't happened yet." };
  return { ok: true, ms };
}

export function defaultNoteTime(day: string, today: string, nowMs: number, model: WorkbookDay): string {
  if (day === today) return formatClock(nowMs);
  const finished = model.blocks.filter((b) => !b.isLive && b.endMs !== null);
  return finished.length ? formatClock(finished[finished.length - 1].endMs as number) : '12:00';
}

const HEADER = ['date', 'time', 'period_start', 'period_end', 'period_minutes_in_session', 'project', 'source', 'note', 'note_time_utc'];

const cell = (text: string) => (/[",\n\r]/.test(text) ? `"${text.replace(/"/g, '""')}"` : text);

export function timesheetCsv(day: string, rows: readonly TimesheetRow[], projectName: (id: string) => string | null): string {
  const lines = rows.map((r) =>
    [
      day,
      formatClock(r.atMs),
      r.periodStartMs === null ? '' : formatClock(r.periodStartMs),
      r.periodEndMs === null ? '' : formatClock(r.periodEndMs),
      r.periodSeconds === null ? '' : String(Math.round(r.periodSeconds / 60)),
      guardFormula((r.projectId && projectName(r.projectId)) || ''),
      r.source,
      guardFormula(r.body),
      r.noteTimeUtc,
    ]
      .map(cell)
      .join(','),
  );
  return `\uFEFF${[HEADER.join(','), ...lines].join('\n')}\n`;
}
