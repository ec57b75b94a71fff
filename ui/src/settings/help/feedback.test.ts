import { describe, expect, test, vi } from 'vitest';
import { buildFeedbackPayload, FAILED_TEXT, feedbackDeviceId, OFFLINE_TEXT, RATE_LIMITED_TEXT, shortId, submitFeedback, syncQueueLine, validateFeedback, type FeedbackEntry } from './feedback';
import { ColumnOrder } from '../writeOrder';

const entry = (patch: Partial<FeedbackEntry> = {}): FeedbackEntry => ({ kind: 'bug', title: 'Timer stops', body: 'It stopped at noon today.', name: 'Ada', email: 'ada@example.com', ...patch });

describe('feedback checks', () => {
  test.each([
    [{ title: '   ', body: '' }, 'title', 'Give it a short title.'],
    [{ title: 'x'.repeat(121) }, 'title', 'Keep the title under 120 characters.'],
    [{ body: '  123456789  ' }, 'body', 'Say a little more, at least ten characters.'],
    [{ body: 'x'.repeat(4001) }, 'body', 'Keep it under 4000 characters.'],
    [{ name: ' ' }, 'name', 'Your name.'],
    [{ email: 'ada@example' }, 'email', 'That email does not look right.'],
    [{ email: 'a da@example.com' }, 'email', 'That email does not look right.'],
  ])('%j is refused on %s', (patch, field, message) => {
    expect(validateFeedback(entry(patch))).toEqual({ ok: false, field, message });
  });
  test('a good entry passes', () => expect(validateFeedback(entry({ body: ' 1234567890 ' }))).toEqual({ ok: true }));
});

describe('feedback payload', () => {
  test('bug on linux with the version line and the device id', () => {
    expect(buildFeedbackPayload(entry({ title: ' T ', body: ' B is long enough ' }), { platform: 'windows', appVersion: '0.4.1', osLabel: 'Linux', deviceId: 'dev-1' })).toEqual({
      board: 'bugs',
      platform: 'windows',
      title: 'T',
      body: 'B is long enough\n\nVantory 0.4.1 · Linux',
      author_name: 'Ada',
      email: 'ada@example.com',
      website: '',
      device_id: 'dev-1',
    });
  });
  test('an idea without a device id leaves the field out', () => {
    const p = buildFeedbackPayload(entry({ kind: 'idea' }), { platform: 'windows', appVersion: '1', osLabel: 'Windows', deviceId: null });
    expect(p.board).toBe('features');
    expect('device_id' in p).toBe(false);
  });
  test('the device id is made once', () => {
    const m = new Map<string, string>();
    const s = { getItem: (k: string) => m.get(k) ?? null, setItem: (k: string, v: string) => void m.set(k, v) };
    expect(feedbackDeviceId(s, () => 'u1')).toBe('u1');
    expect(feedbackDeviceId(s, () => 'u2')).toBe('u1');
    expect(feedbackDeviceId(null)).toBeNull();
    const broken = { getItem: () => { throw new Error('denied'); }, setItem: () => undefined };
    expect(feedbackDeviceId(broken)).toBeNull();
  });
});

describe('submitting', () => {
  const cloud = { url: 'http://cloud.test/', publishableKey: 'pk' };
  const payload = buildFeedbackPayload(entry(), { platform: 'windows', appVersion: '1', osLabel: 'Linux' });
  test.each([
    [200, { ok: true }],
    [204, { ok: true }],
    [429, { ok: false, message: RATE_LIMITED_TEXT }],
    [500, { ok: false, message: FAILED_TEXT }],
    [400, { ok: false, message: FAILED_TEXT }],
  ])('status %i', async (status, out) => {
    const fetcher = vi.fn(async () => new Response(null, { status }));
    expect(await submitFeedback(payload, cloud, fetcher)).toEqual(out);
    const [url, init] = fetcher.mock.calls[0] as unknown as [string, RequestInit];
    expect(url).toBe('http://cloud.test/functions/v1/feedback_submit_v2');
    expect(init.headers).toEqual({ apikey: 'pk', Authorization: 'Bearer pk', 'Content-Type': 'application/json' });
    expect(JSON.parse(init.body as string)).toEqual(payload);
  });
  test.each(['Load failed', 'Failed to fetch', 'fetch failed'])('a network failure (%s)', async (text) => {
    expect(await submitFeedback(payload, cloud, async () => Promise.reject(new TypeError(text)))).toEqual({ ok: false, message: OFFLINE_TEXT });
  });
  test('a hang is aborted at the time limit', async () => {
    vi.useFakeTimers();
    try {
      const hang = (_: unknown, init?: RequestInit) =>
        new Promise<Response>((_, reject) => init?.signal?.addEventListener('abort', () => reject(new DOMException('aborted', 'AbortError'))));
      const answer = submitFeedback(payload, cloud, hang as typeof fetch);
      await vi.advanceTimersByTimeAsync(19_999);
      let done = false;
      void answer.then(() => (done = true));
      await Promise.resolve();
      expect(done).toBe(false);
      await vi.advanceTimersByTimeAsync(1);
      expect(await answer).toEqual({ ok: false, message: OFFLINE_TEXT });
    } finally {
      vi.useRealTimers();
    }
  });
});

describe('diagnostics lines', () => {
  test.each([
    [{ pending_count: 3, deferred_count: 0, failed_count: 1, dead_count: 2 }, '3 pending · 1 retrying · 2 need attention'],
    [{ pending_count: 0, deferred_count: 2, failed_count: 0, dead_count: 0 }, '0 pending · 2 with live session · 0 retrying'],
    [{ pending: 3 }, 'unavailable'],
    [null, 'unavailable'],
  ])('%j', (s, line) => expect(syncQueueLine(s)).toBe(line));
  test('short ids', () => {
    expect(shortId('0123456789abcdef')).toBe('01234567...cdef');
    expect(shortId('')).toBe('Not linked');
  });
});

describe('write order', () => {
  test('writes of the same column wait for each other; others do not', async () => {
    const order = new ColumnOrder();
    const log: string[] = [];
    let releaseFirst!: () => void;
    const first = order.run(['work_schedule', 'daily_goal_hours'], () => new Promise<void>((r) => (releaseFirst = () => (log.push('window'), r()))));
    const other = order.run(['blur_window_titles'], async () => void log.push('blur'));
    const second = order.run(['work_schedule'], async () => void log.push('day'));
    await other;
    expect(log).toEqual(['blur']);
    releaseFirst();
    await Promise.all([first, second]);
    expect(log).toEqual(['blur', 'window', 'day']);
  });
  test('a failed write does not stop the next one', async () => {
    const order = new ColumnOrder();
    const failed = order.run(['theme'], async () => Promise.reject(new Error('locked')));
    const next = order.run(['theme'], async () => 'ok');
    await expect(failed).rejects.toThrow('locked');
    await expect(next).resolves.toBe('ok');
  });
});
