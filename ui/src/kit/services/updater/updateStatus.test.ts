import { describe, expect, it } from 'vitest';
import { afterDownloadEvent, badgeFor, statusAfterFailure, updateStatusText, type UpdateStatus } from './updateStatus';

describe('update status', () => {
  it.each<[UpdateStatus, string]>([
    [{ phase: 'idle' }, ''],
    [{ phase: 'checking' }, 'Checking…'],
    [{ phase: 'downloading', version: '0.5.0', received: 50, total: 200 }, 'Updating… 25%'],
    [{ phase: 'downloading', version: '0.5.0', received: 50 }, 'Updating…'],
    [{ phase: 'ready', version: '0.5.0' }, 'Update ready'],
    [{ phase: 'installing', version: '0.5.0' }, 'Restarting…'],
    [{ phase: 'none' }, 'Up to date · 0.4.1'],
    [{ phase: 'system-managed', version: '0.5.0' }, "Vantory 0.5.0 is available · your system's package manager updates it"],
    [{ phase: 'error', message: 'x', version: '0.5.0' }, 'The update didn’t install. Try again later.'],
    [{ phase: 'error', message: 'x' }, 'Couldn’t check for updates. Try again later.'],
  ])('%o reads %s', (s, text) => expect(updateStatusText(s, '0.4.1')).toBe(text));

  it.each<[UpdateStatus, object]>([
    [{ phase: 'downloading', version: 'v', received: 300, total: 200 }, { kind: 'updating', percent: 100 }],
    [{ phase: 'downloading', version: 'v', received: 1, total: 0 }, { kind: 'updating', percent: null }],
    [{ phase: 'installing', version: 'v' }, { kind: 'updating', percent: null, installing: true }],
    [{ phase: 'ready', version: 'v' }, { kind: 'ready' }],
    [{ phase: 'system-managed', version: 'v' }, { kind: 'hidden' }],
  ])('badge of %o', (s, badge) => expect(badgeFor(s)).toEqual(badge));

  it.each([
    ['TypeError: Load failed', false, 'idle'],
    ['Failed to fetch', false, 'idle'],
    ['Connection refused', true, 'error'],
    ['bad signature', false, 'error'],
  ])('failure %s (manual %s) → %s', (message, manual, phase) => expect(statusAfterFailure(message, manual).phase).toBe(phase));
});

describe('download events', () => {
  const start: UpdateStatus = { phase: 'downloading', version: '0.5.0', received: 0 };
  const run = (events: unknown[], from: UpdateStatus = start) => events.reduce<UpdateStatus>((s, e) => afterDownloadEvent(s, e), from);

  it.each<[string, unknown[], string]>([
    ['a length, then half of it', [{ event: 'Started', contentLength: 1000 }, { event: 'Progress', chunkLength: 300 }, { event: 'Progress', chunkLength: 200 }], 'Updating… 50%'],
    ['no length announced', [{ event: 'Started' }, { event: 'Progress', chunkLength: 300 }], 'Updating…'],
    ['all of it', [{ event: 'Started', contentLength: 10 }, { event: 'Progress', chunkLength: 10 }, { event: 'Finished' }], 'Updating… 100%'],
    ['nonsense dropped', [{ event: 'Started', contentLength: -5 }, { event: 'Progress', chunkLength: 'x' }, null, 'Progress'], 'Updating…'],
  ])('%s → %s', (_name, events, text) => expect(updateStatusText(run(events), '0.4.1')).toBe(text));

  it('leaves any other phase alone', () => {
    const ready: UpdateStatus = { phase: 'ready', version: '0.5.0' };
    expect(afterDownloadEvent(ready, { event: 'Progress', chunkLength: 5 })).toBe(ready);
  });

  it('moves the badge with the bytes', () => {
    expect(badgeFor(run([{ event: 'Started', contentLength: 400 }, { event: 'Progress', chunkLength: 100 }]))).toEqual({ kind: 'updating', percent: 25 });
  });
});
