import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { installFakeBridge, type FakeBridge } from '../../testing/fakeBridge';
import { getNotificationManager } from '../../kit/notices/notificationManager';
import { NotificationsPanel } from './NotificationsPanel';

let fake: FakeBridge;
let shownIds = 0;
beforeEach(() => {
  fake = installFakeBridge('dashboard');
  const ok = (args: Record<string, unknown>) => ({ success: true, notificationId: (args.config as { id?: string } | undefined)?.id ?? `notification-abcdefghijklmnop-${++shownIds}`, error: null });
  for (const cmd of ['show_notification', 'show_simple_notification', 'update_notification_progress', 'dismiss_notification']) fake.handlers.set(cmd, ok);
  fake.handlers.set('clear_all_notifications', () => null);
  getNotificationManager().clearEventLog();
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  fake.uninstall();
});

const callsOf = (cmd: string) => fake.calls.filter((c) => c.cmd === cmd).map((c) => c.args);

describe('the overlay notifications', () => {
  it('shows a plain one and a rule template, names the last id and logs them; Clear log empties the log', async () => {
    render(<NotificationsPanel />);
    expect(screen.getByText('No events yet')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Info' }));
    await screen.findByText(/Last ID: notification-abcdefg\.\.\. ·/);
    expect(callsOf('show_simple_notification')).toEqual([{ title: 'Info', message: 'This is an info notification', notificationType: 'info' }]);
    fireEvent.click(screen.getByRole('button', { name: 'Daily summary' }));
    await act(async () => {
      await Promise.resolve();
    });
    const [config] = callsOf('show_notification').map((a) => a.config as { title: string; message: string });
    expect([config.title, config.message]).toEqual(['Your day', '6h 20m tracked · 82% productive · 79% of your goal.']);
    expect(screen.getByRole('list', { name: 'Notification log' }).children.length).toBe(4);
    fireEvent.click(screen.getByRole('button', { name: 'Clear log' }));
    expect(screen.getByText('No events yet')).toBeTruthy();
  });

  it('fills a persistent, silent progress notification by a tenth every 500 ms, then dismisses it and says it is done', async () => {
    vi.useFakeTimers({ toFake: ['setInterval', 'clearInterval', 'Date'] });
    render(<NotificationsPanel />);
    fireEvent.click(screen.getByRole('button', { name: 'Progress' }));
    await act(async () => {
      await vi.advanceTimersByTimeAsync(0);
    });
    const [config] = callsOf('show_notification').map((a) => a.config as Record<string, unknown>);
    expect(config).toMatchObject({ title: 'Syncing Data', message: 'Uploading your time tracking data to the cloud...', notificationType: 'progress', persistent: true, sound: false, progress: 0 });
    expect(String(config.id)).toMatch(/^progress-\d+$/);
    await act(async () => {
      await vi.advanceTimersByTimeAsync(500 * 4);
    });
    expect(screen.getByText(/Progress: 40%/)).toBeTruthy();
    await act(async () => {
      await vi.advanceTimersByTimeAsync(500 * 6);
    });
    expect(callsOf('update_notification_progress').map((a) => a.progress)).toEqual([0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1]);
    expect(callsOf('dismiss_notification')).toEqual([{ notificationId: config.id }]);
    expect(callsOf('show_simple_notification')).toEqual([{ title: 'Sync Complete', message: 'All data synced successfully!', notificationType: 'success' }]);
    await act(async () => {
      await vi.advanceTimersByTimeAsync(5_000);
    });
    expect(callsOf('update_notification_progress')).toHaveLength(10);
  });
});
