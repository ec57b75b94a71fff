// The Help tab's feedback through the app's own request (submitFeedback) against the local
// service: a report the app builds is kept and shown on the service's feedback page, escaped; a
// payload outside the form's rules is refused; too many reports answer 429, which the tab words as
// its own; nobody reads the reports through the row interface.
import { describe, expect, it } from 'vitest';

import { buildFeedbackPayload, RATE_LIMITED_TEXT, submitFeedback, FAILED_TEXT, type FeedbackPayload } from '../../src/settings/help/feedback';
import { cloudClient, signedIn } from './client';
import { fileService } from './service';

const cloud = fileService();

interface Sent {
  board: string;
  platform: string;
  title: string;
  body: string;
  author_name: string;
  email: string;
  device_id: string | null;
}

const payload = (over: Partial<FeedbackPayload> = {}): FeedbackPayload => ({
  ...buildFeedbackPayload(
    { kind: 'bug', title: '  Timer <b>stops</b> at midnight  ', body: '  It stops & restarts — every night.  ', name: ' Ann ', email: 'ann@example.com', device_id: 'device-1' },
    { platform: 'linux', appVersion: '0.4.1', osLabel: 'Linux' },
  ),
  ...over,
});
const send = (p: unknown) =>
  fetch(`${cloud().url}/functions/v1/feedback_submit_v2`, {
    method: 'POST',
    headers: { apikey: cloud().key, Authorization: `Bearer ${cloud().key}`, 'Content-Type': 'application/json' },
    body: JSON.stringify(p),
  });

describe('feedback_submit_v2', () => {
  it('keeps what the app sends and shows it, escaped, on the feedback page', async () => {
    expect(await submitFeedback(payload(), { url: cloud().url, publishableKey: cloud().key })).toEqual({ ok: true });
    const idea = buildFeedbackPayload(
      { kind: 'idea', title: 'Weekly totals', body: 'A line with the week’s total, please 🙂', name: 'Bob', email: 'bob@example.org' },
      { platform: 'windows', appVersion: '0.4.1', osLabel: 'Windows' },
    );
    expect(await submitFeedback(idea, { url: cloud().url, publishableKey: cloud().key })).toEqual({ ok: true });

    const sent = await cloud().test<Sent[]>('GET', '/feedback');
    expect(sent.map(({ board, platform, title, body, author_name, email, device_id }) => ({ board, platform, title, body, author_name, email, device_id }))).toEqual([
      { board: 'bugs', platform: 'linux', title: 'Timer <b>stops</b> at midnight', body: 'It stops & restarts — every night.\n\nVantory 0.4.1 · Linux', author_name: 'Ann', email: 'ann@example.com', device_id: 'device-1' },
      { board: 'features', platform: 'windows', title: 'Weekly totals', body: 'A line with the week’s total, please 🙂\n\nVantory 0.4.1 · Windows', author_name: 'Bob', email: 'bob@example.org', device_id: null },
    ]);

    const page = await (await fetch(`${cloud().url}/feedback`)).text();
    expect(page).toContain('Timer &lt;b&gt;stops&lt;/b&gt; at midnight');
    expect(page).not.toContain('<b>stops</b>');
    expect(page).toContain('It stops &amp; restarts');
    expect(page.indexOf('Weekly totals')).toBeLessThan(page.indexOf('Timer &lt;b&gt;'));
    expect(await (await fetch(`${cloud().url}/mailbox`)).text()).toContain('href="/feedback"');
  });

  it('refuses a payload outside the form’s rules with 400, which the tab words as a failure, and keeps nothing', async () => {
    const refused: [string, unknown][] = [
      ['no title', payload({ title: '   ' })],
      ['a long title', payload({ title: 't'.repeat(121) })],
      ['a short body', payload({ body: ' 123456789 ' })],
      ['a long body', payload({ body: 'b'.repeat(4300) })],
      ['no name', payload({ author_name: ' ' })],
      ['a bad email', payload({ email: 'ann@example' })],
      ['another board', payload({ board: 'ideas' as FeedbackPayload['board'] })],
      ['another platform', payload({ platform: 'beos' as FeedbackPayload['platform'] })],
      ['a filled website', payload({ website: 'http://spam.example' as '' })],
      ['a number for a title', { ...payload(), title: 42 }],
      ['a NUL in the body', payload({ body: 'ten chars\u0000 or more' })],
      ['not an object', [payload()]],
    ];
    for (const [what, body] of refused) {
      const res = await send(body);
      expect(res.status, what).toBe(400);
      expect((await res.json()).ok, what).toBe(false);
    }
    expect(await submitFeedback(payload({ title: '' }), { url: cloud().url, publishableKey: cloud().key })).toEqual({ ok: false, message: FAILED_TEXT });
    // A title of 120 UTF-16 units (60 characters beyond the first plane) is within the limit.
    expect((await send(payload({ title: '🙂'.repeat(60) }))).status).toBe(200);
    expect((await send(payload({ title: '🙂'.repeat(61) }))).status).toBe(400);
    expect(await cloud().test<Sent[]>('GET', '/feedback')).toHaveLength(1);
    // Without the key, nothing is taken.
    const keyless = await fetch(`${cloud().url}/functions/v1/feedback_submit_v2`, { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(payload()) });
    expect(keyless.status).toBe(401);
  });

  it('answers 429 after ten reports from one device within the hour, worded by the tab', async () => {
    for (let i = 0; i < 10; i += 1) {
      expect(await submitFeedback(payload({ title: `Report ${i}` }), { url: cloud().url, publishableKey: cloud().key })).toEqual({ ok: true });
    }
    expect(await submitFeedback(payload({ title: 'One too many' }), { url: cloud().url, publishableKey: cloud().key })).toEqual({ ok: false, message: RATE_LIMITED_TEXT });
    expect(await cloud().test<Sent[]>('GET', '/feedback')).toHaveLength(10);
  });

  it('is read by nobody through the row interface', async () => {
    await send(payload());
    await cloud().createUser({ email: 'eve@example.com', password: 'password123' });
    const eve = await signedIn(cloud(), 'eve@example.com');
    for (const client of [eve.client, cloudClient(cloud())]) {
      const { data, error } = await client.from('feedback').select('*');
      expect(data).toBeNull();
      expect(error?.code).toBe('PGRST205');
    }
    const schemaPath = await fetch(`${cloud().url}/rest/v1/feedback?select=*`, {
      headers: { apikey: cloud().key, Authorization: `Bearer ${eve.session!.access_token}`, 'Accept-Profile': 'service' },
    });
    expect(schemaPath.status).toBe(404);
  });
});
