// The candle's exact lines per kind, the variant walk, shortening, duration
// labels and the parsers that read lines back for their parts.

export interface LineValues {
  project?: string;
  totalLabel?: string;
  hours?: number;
  minutesLeft?: number;
  app?: string;
  awayLabel?: string;
}

type Line = (v: Required<LineValues>) => string;

const LINES: Record<string, Line[]> = {
  'working-glance': [(v) => `${v.totalLabel} on ${v.project}. Nice pace.`, (v) => `${v.totalLabel} in on ${v.project}. Keep going.`, (v) => `Still on ${v.project} — ${v.totalLabel} today.`],
  'session-hour': [(v) => `${v.hours}h deep. Focused.`, (v) => `${v.hours} solid hours on ${v.project}.`, (v) => `${v.hours}h in. You're in the zone.`],
  'break-started': [() => 'Break started. Breathe.', () => 'On a break — you earned it.', () => 'Resting. Good call.'],
  'break-left': [(v) => `${v.minutesLeft} min of break left.`, (v) => `${v.minutesLeft} min to recharge.`],
  'break-over': [() => "Break's over. Ready?", (v) => `Back to it — ${v.project} awaits.`, () => "Rested up? Let's go."],
  idle: [() => 'Quiet here — still counting.', () => 'No input for a while. Still on the clock.', () => "Idle — the clock's still running."],
  'goal-halfway': [() => 'Halfway to your goal. Strong.', () => '50% there. Keep the rhythm.'],
  'goal-reached': [(v) => `Goal reached — ${v.totalLabel} today. Well done.`, (v) => `${v.totalLabel} in. Goal hit.`],
  'goal-exceeded': [() => 'Past your goal. Machine.', () => 'Over the line — extra credit today.'],
  'pacing-behind': [() => 'A bit behind today. No rush.', () => "Slower start — you've got time."],
  'not-tracking-nudge': [() => 'Ready when you are.', () => 'Light the candle when you start.'],
  'autostart-lit': [(v) => `${v.project} opened — candle lit.`, (v) => `Started on ${v.project}.`],
  'check-in': [(v) => `Still on ${v.project}?`, (v) => `${v.project} — still the one?`],
  'app-suggest': [(v) => `${v.app} usually means ${v.project}. Switch?`],
  'idle-return-offer': [(v) => `Away ${v.awayLabel}. Keep it or drop it?`],
  'idle-return-kept': [() => 'Kept. Back to it.', () => 'Kept — carry on.'],
  'idle-return-discarded': [(v) => `Dropped ${v.awayLabel}.`],
  'schedule-not-tracking': [() => "Your day started. Light it when you're ready.", () => "Workday's on — candle's not."],
};

export type LineKind = keyof typeof LINES;

export function momentText(kind: string, values: LineValues = {}, variant = 0): string {
  const lines = LINES[kind];
  if (!lines) return '';
  const n = Number.isFinite(variant) ? Math.trunc(variant) : 0;
  const full: Required<LineValues> = { project: 'your work', totalLabel: '0m', hours: 1, minutesLeft: 1, app: '', awayLabel: '0m', ...values };
  return lines[Math.abs(n) % lines.length](full);
}

/** One count per kind for this window's run: each call returns the count and adds one. */
export function createVariantCounter() {
  const counts = new Map<string, number>();
  return (kind: string) => {
    const n = counts.get(kind) ?? 0;
    counts.set(kind, n + 1);
    return n;
  };
}

// Made at the first cut, not when the module loads: making a segmenter loads the engine's
// break rules, a cost no window's first frame should pay for a text it may never cut.
let graphemes: Intl.Segmenter | null | undefined;
const graphemeSegmenter = () =>
  (graphemes ??= typeof Intl !== 'undefined' && 'Segmenter' in Intl ? new Intl.Segmenter(undefined, { granularity: 'grapheme' }) : null);

/** The characters a reader sees: grapheme clusters where the engine knows them, else whole code points. */
function characters(text: string): string[] {
  const segmenter = graphemeSegmenter();
  return segmenter ? Array.from(segmenter.segment(text), (s) => s.segment) : Array.from(text);
}

/** Trimmed; when longer than n characters, the first n − 1 with trailing blanks dropped and "…" after. */
export function cutText(text: string | null | undefined, n: number, fallback = 'your work'): string {
  const t = (text ?? '').trim();
  if (!t) return fallback;
  const chars = characters(t);
  if (chars.length <= n) return t;
  return `${chars.slice(0, n - 1).join('').trimEnd()}…`;
}

export const shortProject = (name: string | null | undefined, fallback = 'your work') => cutText(name, 16, fallback);

const APP_SHORT: Record<string, string> = {
  'visual studio code': 'VS Code', 'vs code insiders': 'VS Code', 'google chrome': 'Chrome', 'microsoft edge': 'Edge',
  'brave browser': 'Brave', 'file explorer': 'Explorer', 'microsoft teams': 'Teams', 'adobe photoshop': 'Photoshop',
};

export function shortApp(name: string | null | undefined): string {
  const t = (name ?? '').trim();
  return cutText(APP_SHORT[t.toLowerCase()] ?? t, 12);
}

const whole = (s: number) => (Number.isFinite(s) && s > 0 ? s : 0);

export function totalLabel(seconds: number): string {
  const s = whole(seconds);
  const h = Math.floor(s / 3600);
  const m = Math.floor((s % 3600) / 60);
  return h > 0 ? `${h}h ${m}m` : `${m}m`;
}

export function goalLabel(seconds: number): string {
  const s = Math.round(whole(seconds));
  const h = Math.floor(s / 3600);
  const m = Math.floor((s % 3600) / 60);
  if (h > 0) return m === 0 ? `${h}h` : `${h}h ${m}m`;
  return `${Math.max(1, m)}m`;
}

export function awayLabel(seconds: number): string {
  const s = whole(seconds);
  const h = Math.floor(s / 3600);
  const m = Math.floor((s % 3600) / 60);
  if (h > 0) return m === 0 ? `${h}h` : `${h}h ${m}m`;
  return `${m}m`;
}

const escape = (s: string) => s.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

function pattern(template: string): RegExp {
  const parts = template.split('{}').map(escape);
  const body = parts.reduce((acc, part, i) => acc + (i === 1 ? '(.+?)' : i > 1 ? '(.+)' : '') + part, '');
  return new RegExp(`^${body}$`);
}

const OFFER = pattern('Away {}. Keep it or drop it?');
const DISCARD = pattern('Dropped {}.');
const SUGGEST = pattern('{} usually means {}. Switch?');

export const parseOfferAway = (text: string) => OFFER.exec(text.trim())?.[1] ?? null;
export const parseDiscardAway = (text: string) => DISCARD.exec(text.trim())?.[1] ?? null;
export function parseSuggestion(text: string): { app: string; project: string } | null {
  const m = SUGGEST.exec(text.trim());
  return m ? { app: m[1], project: m[2] } : null;
}

export function secondsOfAwayLabel(label: string): number | null {
  const m = /^(?:(\d+)h(?: (\d+)m)?|(\d+)m)$/.exec(label.trim());
  if (!m) return null;
  const h = m[1] ? Number(m[1]) : 0;
  const min = m[2] ? Number(m[2]) : m[3] ? Number(m[3]) : 0;
  return (60 * h + min) * 60;
}
