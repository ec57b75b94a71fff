// The answers record of the journey: its initial value and the clean-up that
// every stored or edited record goes through.
import {
  CHANNEL_SOURCES,
  DAYS,
  DEFAULT_COLOR,
  DEFAULT_END,
  DEFAULT_PROJECT,
  DEFAULT_START,
  FRUSTRATIONS,
  INTENTS,
  MAX_PRACTICE_SECONDS,
  PLANNERS,
  PRIVACY_POLICY_VERSION,
  REASONS,
  ROLES,
  SLIPPING,
  SOURCES,
  TRACKERS,
  WEEKDAYS,
  WORK_STYLES,
  WORTH,
  type DayId,
  type Platform,
} from './journeyConstants';
import { currencyForLocale } from './currency';

export { firstNameFromAccount, isEmailLikeDisplayName, isPlaceholderName, type AccountNames } from '../firstNameFromAccount';

export type Billing = 'none' | 'hourly' | 'fixed';

export interface LessonState {
  reveal: number;
  lit: boolean;
  widget: number;
  shortcutDone: boolean;
}

export interface JourneyAnswers {
  firstName: string;
  askName: boolean;
  source: string;
  channel: string;
  intents: string[];
  role: string;
  style: string;
  tracker: string;
  reason: string;
  planner: string;
  frustrations: string[];
  privacy: '' | 'private' | 'improve';
  consent: boolean;
  consentVersion: string;
  days: DayId[];
  start: string;
  end: string;
  workspaceName: string;
  workspaceType: '' | 'personal' | 'team';
  project: string;
  client: string;
  color: string;
  projectId: string | null;
  billing: '' | Billing;
  rate: string;
  currency: string;
  practiceSeconds: number;
  lesson: LessonState;
  slipping: number;
  worth: number;
  worthSet: boolean;
}

export interface JourneyOptions {
  firstName?: string | null;
  currency?: string | null;
  platform?: Platform;
  email?: string | null;
}

type Raw = Record<string, unknown>;
const isObject = (v: unknown): v is Raw => typeof v === 'object' && v !== null && !Array.isArray(v);
const text = (v: unknown): string => (typeof v === 'string' ? v : '');
const cut = (s: string, n: number) => Array.from(s).slice(0, n).join('');
const ids = (list: readonly { id: string }[]) => list.map((c) => c.id);
const oneOf = <T extends string>(v: unknown, allowed: readonly T[]): T | '' => (allowed as readonly unknown[]).includes(v) ? (v as T) : '';
const inOrder = (v: unknown, allowed: readonly string[]): string[] =>
  Array.isArray(v) ? allowed.filter((id) => v.includes(id)) : [];

/** The trimmed first name followed by "’s workspace", or "My workspace". */
export function defaultWorkspaceName(firstName: string): string {
  const name = firstName.trim();
  return name ? `${name}’s workspace` : 'My workspace';
}

const isCurrency = (v: unknown): v is string => typeof v === 'string' && /^[A-Z]{3}$/.test(v);

export function initialAnswers(options: JourneyOptions = {}): JourneyAnswers {
  const firstName = cut((options.firstName ?? '').trim(), 60);
  return {
    firstName,
    askName: firstName === '',
    source: '',
    channel: '',
    intents: [],
    role: '',
    style: '',
    tracker: '',
    reason: '',
    planner: '',
    frustrations: [],
    privacy: '',
    consent: false,
    consentVersion: PRIVACY_POLICY_VERSION,
    days: [...WEEKDAYS],
    start: DEFAULT_START,
    end: DEFAULT_END,
    workspaceName: firstName ? defaultWorkspaceName(firstName) : '',
    workspaceType: '',
    project: DEFAULT_PROJECT,
    client: '',
    color: DEFAULT_COLOR,
    projectId: null,
    billing: '',
    rate: '',
    currency: isCurrency(options.currency) ? options.currency : currencyForLocale(undefined),
    practiceSeconds: 0,
    lesson: { reveal: 0, lit: false, widget: 0, shortcutDone: false },
    slipping: SLIPPING.initial,
    worth: WORTH.initial,
    worthSet: false,
  };
}

const DAY_IDS = DAYS.map((d) => d.id) as DayId[];

/** Day names or three-letter short names in any case, de-duplicated, Monday first. */
export function cleanDays(v: unknown): DayId[] | null {
  if (!Array.isArray(v)) return null;
  const picked = new Set<DayId>();
  for (const item of v) {
    if (typeof item !== 'string') continue;
    const lower = item.trim().toLowerCase();
    const day = DAY_IDS.find((d) => d === lower || d.slice(0, 3) === lower);
    if (day) picked.add(day);
  }
  return DAY_IDS.filter((d) => picked.has(d));
}

/** Minutes of an HH:MM text (hours 00..23, minutes 00..59), else null. */
export function minutesOf(v: unknown): number | null {
  if (typeof v !== 'string') return null;
  const m = /^(\d{2}):(\d{2})$/.exec(v.trim());
  if (!m) return null;
  const h = Number(m[1]);
  const min = Number(m[2]);
  return h <= 23 && min <= 59 ? h * 60 + min : null;
}

export const formatHHMM = (minutes: number) =>
  `${String(Math.floor(minutes / 60)).padStart(2, '0')}:${String(minutes % 60).padStart(2, '0')}`;

function cleanTime(v: unknown, fallback: string, lo: number, hi: number): string {
  const minutes = minutesOf(v);
  if (minutes === null) return fallback;
  const rounded = Math.round(minutes / 15) * 15;
  return formatHHMM(Math.min(hi, Math.max(lo, rounded)));
}

/** A rate text that reads as a number of at least 0, else null. */
export function rateNumber(v: unknown): number | null {
  if (typeof v === 'number') return Number.isFinite(v) && v >= 0 ? v : null;
  if (typeof v !== 'string') return null;
  const t = v.trim();
  if (!/^\d+(\.\d+)?$|^\.\d+$/.test(t)) return null;
  const n = Number(t);
  return Number.isFinite(n) && n >= 0 ? n : null;
}

function cleanRate(v: unknown, billing: string): string {
  if (billing === 'none') return '';
  if (typeof v === 'number') return Number.isFinite(v) && v >= 0 ? String(v) : '';
  if (typeof v !== 'string') return '';
  const t = cut(v.trim(), 12);
  return rateNumber(t) === null ? '' : t;
}

const clampInt = (v: unknown, lo: number, hi: number) => (Number.isInteger(v) && (v as number) >= lo && (v as number) <= hi ? (v as number) : 0);

export function normalizeOnboardingAnswers(raw: unknown, options: JourneyOptions = {}): JourneyAnswers {
  const base = initialAnswers(options);
  const r: Raw = isObject(raw) ? raw : {};
  const firstName = cut(text(r.firstName).trim(), 60) || base.firstName;
  const source = oneOf(r.source, ids(SOURCES));
  const tracker = oneOf(r.tracker, ids(TRACKERS));
  const billing = oneOf(r.billing, ['none', 'hourly', 'fixed'] as const);
  const practiceSeconds =
    typeof r.practiceSeconds === 'number' && Number.isFinite(r.practiceSeconds) && r.practiceSeconds >= 0 && r.practiceSeconds <= MAX_PRACTICE_SECONDS
      ? r.practiceSeconds
      : 0;
  const lesson: Raw = isObject(r.lesson) ? r.lesson : {};
  const days = cleanDays(r.days);
  const color = typeof r.color === 'string' && /^#[0-9a-fA-F]{6}$/.test(r.color) ? r.color : DEFAULT_COLOR;
  const projectId = typeof r.projectId === 'string' && r.projectId.trim() !== '' ? cut(r.projectId, 200) : null;
  const consentVersion = PRIVACY_POLICY_VERSION;
  const slipping = typeof r.slipping === 'number' && r.slipping >= SLIPPING.min && r.slipping <= SLIPPING.max && r.slipping % SLIPPING.step === 0 ? r.slipping : SLIPPING.initial;
  const worth = typeof r.worth === 'number' && Number.isFinite(r.worth) && r.worth >= 0 && r.worth <= WORTH.max ? r.worth : WORTH.initial;
  return {
    firstName,
    askName: r.askName === true || firstName === '',
    source,
    channel: CHANNEL_SOURCES.includes(source) ? cut(text(r.channel).trim(), 120) : '',
    intents: inOrder(r.intents, ids(INTENTS)),
    role: oneOf(r.role, ROLES),
    style: oneOf(r.style, WORK_STYLES),
    tracker,
    reason: tracker && tracker !== 'nothing' ? oneOf(r.reason, REASONS) : '',
    planner: oneOf(r.planner, ids(PLANNERS)),
    frustrations: inOrder(r.frustrations, ids(FRUSTRATIONS)),
    privacy: oneOf(r.privacy, ['private', 'improve'] as const),
    consent: r.consent === true && r.consentVersion === PRIVACY_POLICY_VERSION,
    consentVersion,
    days: days ?? [...WEEKDAYS],
    start: cleanTime(r.start, DEFAULT_START, 0, 23 * 60 + 30),
    end: cleanTime(r.end, DEFAULT_END, 15, 23 * 60 + 45),
    workspaceName: typeof r.workspaceName === 'string' ? cut(r.workspaceName, 60) : base.workspaceName,
    workspaceType: oneOf(r.workspaceType, ['personal', 'team'] as const),
    project: typeof r.project === 'string' ? cut(r.project, 80) : DEFAULT_PROJECT,
    client: cut(text(r.client), 80),
    color,
    projectId,
    billing,
    rate: cleanRate(r.rate, billing),
    currency: isCurrency(r.currency) ? r.currency : base.currency,
    practiceSeconds,
    lesson: {
      reveal: clampInt(lesson.reveal, 0, 4),
      lit: lesson.lit === true || practiceSeconds > 0,
      widget: clampInt(lesson.widget, 0, 3),
      shortcutDone: lesson.shortcutDone === true,
    },
    slipping,
    worth,
    worthSet: r.worthSet === true,
  };
}
