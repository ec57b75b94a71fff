// The messages between the recap step (the parent) and the timeline page in its
// frame. Both sides accept only their own origin and the one expected window.

export const TIMELINE_PAGE_PATH = 'src/onboarding-timeline.html';
export const timelineFrameUrl = () => `/${TIMELINE_PAGE_PATH}`;

export const TIMELINE_READY = 'vantory-onboarding-timeline:ready';
export const TIMELINE_SIZE = 'vantory-onboarding-timeline:size';
export const TIMELINE_DAY = 'vantory-onboarding-timeline:day';

export const MAX_FRAME_HEIGHT = 2000;
export const DEFAULT_MIN_SESSION_MS = 60_000;

export interface TimelineProfile {
  work_schedule: unknown;
  time_format: string;
  daily_goal_hours: number;
  currency: string;
  display_name: string;
  email: string | null;
  first_day_of_week: string;
}

export interface TimelineDay {
  today: string;
  records: unknown[];
  rows: unknown[];
  projects: unknown[];
  profile: TimelineProfile;
  iconsDir: string | null;
  assetPrefix: string | null;
}

export interface TimelineDayMessage {
  type: typeof TIMELINE_DAY;
  day: TimelineDay;
  theme: 'light' | 'dark';
  minSessionMs: number;
}

type Raw = Record<string, unknown>;
const isObject = (v: unknown): v is Raw => typeof v === 'object' && v !== null && !Array.isArray(v);

export const normalizeTheme = (v: unknown): 'light' | 'dark' => (v === 'dark' ? 'dark' : 'light');

export function readSize(data: unknown): number | null {
  if (!isObject(data) || data.type !== TIMELINE_SIZE) return null;
  const h = data.height;
  if (typeof h !== 'number' || !Number.isFinite(h) || h < 0) return null;
  return Math.min(MAX_FRAME_HEIGHT, h);
}

export const isReady = (data: unknown): boolean => isObject(data) && data.type === TIMELINE_READY;

export function readDay(data: unknown): TimelineDayMessage | null {
  if (!isObject(data) || data.type !== TIMELINE_DAY || !isObject(data.day)) return null;
  const d = data.day;
  if (typeof d.today !== 'string' || !Array.isArray(d.records) || !Array.isArray(d.rows) || !Array.isArray(d.projects) || !isObject(d.profile)) return null;
  const min = data.minSessionMs;
  return {
    type: TIMELINE_DAY,
    day: d as unknown as TimelineDay,
    theme: normalizeTheme(data.theme),
    minSessionMs: typeof min === 'number' && Number.isFinite(min) && min >= 0 ? min : DEFAULT_MIN_SESSION_MS,
  };
}

/** Whether a message comes from this origin and from the one window expected to send it. */
export function fromExpectedWindow(event: Pick<MessageEvent, 'origin' | 'source'>, expected: { origin: string; source: unknown }): boolean {
  return event.origin === expected.origin && event.source != null && event.source === expected.source;
}

export const assetUrl = (prefix: string, path: string) => `${prefix}${encodeURIComponent(path).replace(/%2F/gi, '/')}`;
