// Bug reports and ideas: the checks, the payload and the one request to the
// hosted backend's feedback function.

export type FeedbackKind = 'bug' | 'idea';
export interface FeedbackEntry {
  kind: FeedbackKind;
  title: string;
  body: string;
  name: string;
  email: string;
}
export type FeedbackField = 'title' | 'body' | 'name' | 'email';
export type FeedbackPlatform = 'macos' | 'windows';

export const TITLE_LIMIT = 120;
export const BODY_MIN = 10;
export const BODY_LIMIT = 4000;
export const FEEDBACK_TIMEOUT_MS = 20_000;
const EMAIL = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;

export function validateFeedback(e: FeedbackEntry): { ok: true } | { ok: false; field: FeedbackField; message: string } {
  const title = e.title.trim();
  const body = e.body.trim();
  if (!title) return { ok: false, field: 'title', message: 'Give it a short title.' };
  if (title.length > TITLE_LIMIT) return { ok: false, field: 'title', message: `Keep the title under ${TITLE_LIMIT} characters.` };
  if (body.length < BODY_MIN) return { ok: false, field: 'body', message: 'Say a little more, at least ten characters.' };
  if (body.length > BODY_LIMIT) return { ok: false, field: 'body', message: `Keep it under ${BODY_LIMIT} characters.` };
  if (!e.name.trim()) return { ok: false, field: 'name', message: 'Your name.' };
  if (!EMAIL.test(e.email.trim())) return { ok: false, field: 'email', message: 'That email does not look right.' };
  return { ok: true };
}

export interface FeedbackPayload {
  board: 'bugs' | 'features';
  platform: FeedbackPlatform;
  title: string;
  body: string;
  author_name: string;
  email: string;
  website: '';
  device_id?: string;
}

export function buildFeedbackPayload(
  e: FeedbackEntry & { device_id?: string },
  ctx: { platform: FeedbackPlatform; appVersion: string; osLabel: string; deviceId?: string | null },
): FeedbackPayload {
  const payload: FeedbackPayload = {
    board: e.kind === 'idea' ? 'features' : 'bugs',
    platform: ctx.platform,
    title: e.title.trim(),
    body: `${e.body.trim()}\n\nVantory ${ctx.appVersion} · ${ctx.osLabel}`,
    author_name: e.name.trim(),
    email: e.email.trim(),
    website: '',
  };
  const device = e.device_id || ctx.deviceId;
  if (device) payload.device_id = device;
  return payload;
}

export const DEVICE_ID_KEY = 'vantory:feedback-device';

/** This device's feedback id, made on first use; none when storage is unusable. */
export function feedbackDeviceId(storage: Pick<Storage, 'getItem' | 'setItem'> | null, makeId: () => string = () => crypto.randomUUID()): string | null {
  if (!storage) return null;
  try {
    const have = storage.getItem(DEVICE_ID_KEY);
    if (have) return have;
    const id = makeId();
    storage.setItem(DEVICE_ID_KEY, id);
    return id;
  } catch {
    return null;
  }
}

export const SENT_TEXT = 'Sent. It appears on the board once it has been reviewed.';
export const RATE_LIMITED_TEXT = 'Too many reports for now. Try again in an hour.';
export const FAILED_TEXT = 'Could not send it. Try again in a moment.';
export const OFFLINE_TEXT = 'No connection. Try again when you are back online.';

/** Never throws: every failure is one of the three messages. */
export async function submitFeedback(
  payload: FeedbackPayload,
  cloud: { url: string; publishableKey: string },
  fetcher: typeof fetch = fetch,
  timeoutMs = FEEDBACK_TIMEOUT_MS,
): Promise<{ ok: true } | { ok: false; message: string }> {
  if (!cloud.url || !cloud.publishableKey) return { ok: false, message: OFFLINE_TEXT };
  const controller = new AbortController();
  const timer = setTimeout(() => controller.abort(), timeoutMs);
  try {
    const res = await fetcher(`${cloud.url.replace(/\/+$/, '')}/functions/v1/feedback_submit_v2`, {
      method: 'POST',
      headers: { apikey: cloud.publishableKey, Authorization: `Bearer ${cloud.publishableKey}`, 'Content-Type': 'application/json' },
      body: JSON.stringify(payload),
      signal: controller.signal,
    });
    if (res.ok) return { ok: true };
    return { ok: false, message: res.status === 429 ? RATE_LIMITED_TEXT : FAILED_TEXT };
  } catch {
    return { ok: false, message: OFFLINE_TEXT };
  } finally {
    clearTimeout(timer);
  }
}

/** "3 pending · 1 retrying · 2 need attention", or "unavailable". */
export function syncQueueLine(status: unknown): string {
  const s = (status && typeof status === 'object' ? status : {}) as Record<string, unknown>;
  if (typeof s.pending_count !== 'number') return 'unavailable';
  const count = (v: unknown) => (typeof v === 'number' ? v : 0);
  let line = `${s.pending_count} pending`;
  if (count(s.deferred_count) > 0) line += ` · ${count(s.deferred_count)} with live session`;
  line += ` · ${count(s.failed_count)} retrying`;
  if (count(s.dead_count) > 0) line += ` · ${count(s.dead_count)} need attention`;
  return line;
}

/** "12345678...cdef"; "Not linked" for none. */
export const shortId = (id: unknown) => (typeof id === 'string' && id ? `${id.slice(0, 8)}...${id.slice(-4)}` : 'Not linked');
