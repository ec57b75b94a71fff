import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge, type FakeBridge } from '../../testing/fakeBridge';
import { NotificationManager, NotificationTemplates, type NotificationLogEntry } from './notificationManager';
import type { Platform } from '../services/platform';

const EVENTS = ['notification-shown', 'notification-updated', 'notification-dismissed', 'notifications-cleared', 'notification-action'];
let fake: FakeBridge;
const settle = () => new Promise((r) => setTimeout(r, 0));

beforeEach(() => {
  fake = installFakeBridge('main');
  vi.spyOn(console, 'info').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
  fake.uninstall();
  vi.restoreAllMocks();
});

describe('the manager subscribes to the five backend events', () => {
  it('makes all five, and logs what each one brings', async () => {
    const m = new NotificationManager('linux');
    await settle();
    expect(EVENTS.map((e) => fake.listenerCount(e))).toEqual([1, 1, 1, 1, 1]);
    fake.deliver('notification-shown', { id: 'n-1', title: 'Hi', message: 'There' });
    fake.deliver('notification-dismissed', 'n-1');
    fake.deliver('notifications-cleared', null);
    expect(m.getEventLog().map((e) => [e.type, e.source, e.notificationId, e.title])).toEqual([
      ['cleared', 'backend', undefined, undefined],
      ['dismissed', 'backend', 'n-1', undefined],
      ['shown', 'backend', 'n-1', 'Hi'],
    ]);
  });

  it.each(EVENTS)('one that cannot be made (%s) is logged and leaves the other four working', async (failing) => {
    const listen = fake.bridge.listen.bind(fake.bridge);
    fake.bridge.listen = (event, handler) => (event === failing ? Promise.reject(new Error('no bus')) : listen(event, handler));
    const m = new NotificationManager('linux');
    await settle();
    expect(EVENTS.filter((e) => fake.listenerCount(e) === 1)).toEqual(EVENTS.filter((e) => e !== failing));
    expect(m.getEventLog().map((e) => [e.type, e.source, e.status, e.detail])).toEqual([['error', 'system', 'failure', 'Listener init failed: no bus']]);
    expect(console.error).toHaveBeenCalledWith('[NOTIFICATIONS] Failed to initialize listeners:', expect.any(Error));
  });

  it('takes these events from the backend only, not from a window', async () => {
    const m = new NotificationManager('linux');
    const heard = vi.fn();
    m.onAction(heard);
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    await settle();
    fake.deliver('notification-action', { notificationId: 'n-1', actionId: 'nudge-start' }, 'dashboard');
    expect([heard.mock.calls.length, m.getEventLog().length]).toEqual([0, 0]);
  });
});

describe('toast activations', () => {
  it.each([
    ['a button', { notificationId: 'demo-1', actionId: 'checkin-yes', arguments: 'action=checkin-yes&notificationId=demo-1' }, 'action:checkin-yes'],
    ['the body', { notificationId: 'demo-1', actionId: null, arguments: 'notificationId=demo-1' }, 'action:activate'],
    ['a missing payload', null, 'action:activate'],
  ])('%s: logged as a decision and passed to every listener', async (_n, payload, detail) => {
    const m = new NotificationManager('linux');
    const first = vi.fn();
    const second = vi.fn();
    m.onAction(first);
    const off = m.onAction(second);
    await settle();
    fake.deliver('notification-action', payload);
    off();
    fake.deliver('notification-action', payload);
    expect([first.mock.calls.length, second.mock.calls.length]).toEqual([2, 1]);
    expect(first.mock.calls[0][0]).toEqual(payload ?? {});
    expect(m.getEventLog()[0]).toMatchObject({ type: 'decision', source: 'backend', status: 'success', detail });
  });
});

describe('the event log', () => {
  it('keeps the newest 60 of 61 entries, and tells its listeners each time', () => {
    const m = new NotificationManager('linux');
    const updates: NotificationLogEntry[][] = [];
    m.onLogUpdate((log) => updates.push(log));
    for (let i = 1; i <= 61; i += 1) m.logDecision(`d-${i}`);
    const log = m.getEventLog();
    expect([log.length, log[0].detail, log[59].detail]).toEqual([60, 'd-61', 'd-2']);
    expect([updates.length, updates[0].length, updates[61].length]).toEqual([62, 0, 60]);
  });

  it('calls a new log listener at once with the log so far, and Clear empties it', () => {
    const m = new NotificationManager('linux');
    m.logDecision('first', { status: 'skipped', notificationId: 'n-2' });
    const seen: NotificationLogEntry[][] = [];
    m.onLogUpdate((log) => seen.push(log));
    m.clearEventLog();
    expect(seen.map((l) => l.map((e) => [e.type, e.source, e.status, e.notificationId, e.detail]))).toEqual([[['decision', 'system', 'skipped', 'n-2', 'first']], []]);
    expect(m.getEventLog()).toEqual([]);
  });
});

describe('desktop mode and permission', () => {
  it.each<[Platform, string, string, string, string]>([
    ['windows', 'native-backend', 'granted', 'success', 'desktop-permission:native-backend'],
    ['macos', 'native-backend', 'granted', 'success', 'desktop-permission:native-backend'],
    ['linux', 'unsupported', 'unsupported', 'skipped', 'desktop-permission:unsupported'],
    ['unknown', 'unsupported', 'unsupported', 'skipped', 'desktop-permission:unsupported'],
  ])('on %s: %s, %s, logged %s', async (platform, mode, permission, status, detail) => {
    const m = new NotificationManager(platform);
    expect([m.getDesktopDeliveryMode(), m.getDesktopPermissionStatus(), await m.requestDesktopPermission()]).toEqual([mode, permission, permission]);
    expect(m.getEventLog()[0]).toMatchObject({ type: 'decision', source: 'system', status, detail });
  });

  it('still shows a toast on Linux, where the mode reads unsupported', async () => {
    fake.handlers.set('show_notification', (a) => ({ success: true, notificationId: (a.config as { id: string }).id, error: null }));
    const m = new NotificationManager('linux', () => 1_700_000_000_000);
    const reply = await m.showFromTemplate(NotificationTemplates.SCHEDULE_NOT_TRACKING());
    expect(reply).toEqual({ success: true, notificationId: 'notification-1700000000000', error: null });
    expect(fake.calls.map((c) => c.cmd)).toEqual(['show_notification']);
  });
});

describe('showFromTemplate', () => {
  it.each([
    ['without sound or actions', { title: 'T', message: 'M', type: 'info' as const }, { sound: true, actions: [] }],
    ['silent, with a button', { title: 'T', message: 'M', type: 'info' as const, sound: false, actions: [{ id: 'nudge-start', label: 'Start' }] }, { sound: false, actions: [{ id: 'nudge-start', label: 'Start' }] }],
  ])('%s', async (_n, template, want) => {
    fake.handlers.set('show_notification', () => ({ success: true, notificationId: 'notification-5', error: null }));
    const m = new NotificationManager('linux', () => 5);
    await m.showFromTemplate(template);
    expect(fake.calls[0].args.config).toEqual({ id: 'notification-5', title: 'T', message: 'M', notificationType: 'info', persistent: false, timeoutMs: 5000, ...want });
  });

  it('reports a refusal of the backend as a failed result with its text', async () => {
    fake.handlers.set('show_notification', () => ({ success: false, notificationId: 'notification-5', error: 'notifier_show: no service' }));
    const m = new NotificationManager('linux', () => 5);
    expect(await m.showFromTemplate(NotificationTemplates.FOCUS_SESSION_COMPLETE())).toEqual({ success: false, notificationId: 'notification-5', error: 'notifier_show: no service' });
    expect(m.getEventLog()[0]).toMatchObject({ type: 'result', status: 'failure', detail: 'error:notifier_show: no service' });
  });
});
