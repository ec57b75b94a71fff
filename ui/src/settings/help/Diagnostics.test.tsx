// The diagnostics list over outbox status reads held open by the test: each
// opening reads the status once and shows only its own read's figures.
import { afterEach, expect, test, vi } from 'vitest';
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import type { TabProps } from '../tabs/tabParts';

const reads: { resolve: (status: unknown) => void; reject: (error: unknown) => void }[] = [];
vi.mock('../../kit/shell', async (original) => ({
  ...(await original<typeof import('../../kit/shell')>()),
  isInsideShell: () => true,
  invoke: (cmd: string) =>
    cmd === 'get_sync_outbox_status' ? new Promise((resolve, reject) => reads.push({ resolve, reject })) : Promise.reject(new Error(`unexpected ${cmd}`)),
}));

const { Diagnostics } = await import('./Diagnostics');
// jsdom lays nothing out; the opened list scrolls itself into sight.
Element.prototype.scrollIntoView = () => undefined;

const model = { currentUser: { id: 'profile-1234-5678', auth_user_id: null, onboarding_completed: true } } as unknown as TabProps['model'];
const status = (pending: number, failed: number) => ({ pending_count: pending, deferred_count: 0, failed_count: failed, dead_count: 0, oldest_pending_at: null });
const press = (name: string) => fireEvent.click(screen.getByRole('button', { name }));
const line = () => screen.getByText('Sync queue').nextElementSibling?.textContent;

afterEach(() => {
  cleanup();
  reads.length = 0;
});

test('a reopened list shows none of the earlier opening’s figures while its own read is out', async () => {
  render(<Diagnostics model={model} />);
  press('Show');
  await act(async () => reads[0].resolve(status(0, 5)));
  expect(line()).toBe('0 pending · 5 retrying');

  // The queue moved while the list was shut; the next opening reads it again.
  press('Hide');
  press('Show');
  expect(reads).toHaveLength(2);
  expect(line()).toBe('unavailable');
  await act(async () => reads[1].resolve(status(0, 2)));
  expect(line()).toBe('0 pending · 2 retrying');
});

test('an answer to an earlier opening, or a failed read, never shows as the open list’s figures', async () => {
  render(<Diagnostics model={model} />);
  press('Show');
  press('Hide');
  press('Show');
  await act(async () => reads[0].resolve(status(7, 7)));
  expect(line()).toBe('unavailable');
  await act(async () => reads[1].resolve(status(1, 0)));
  expect(line()).toBe('1 pending · 0 retrying');

  press('Hide');
  press('Show');
  await act(async () => reads[2].reject(new Error('sync outbox status task failed: gone')));
  expect(line()).toBe('unavailable');
  expect(reads).toHaveLength(3);
});
