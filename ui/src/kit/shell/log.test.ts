import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge, type FakeBridge } from '../../testing/fakeBridge';
import { LOG_LINE_LIMIT, createLogRing, installLog, logLine } from './log';

describe('a log ring', () => {
  it('keeps the last lines, stamped, each cut to the line limit', () => {
    const ring = createLogRing(2);
    ring.append('[APP] one', 0);
    ring.append('[APP] two', 1000);
    ring.append('x'.repeat(LOG_LINE_LIMIT + 5), 2000);
    expect(ring.entries()).toEqual(['1970-01-01T00:00:01.000Z [APP] two', `1970-01-01T00:00:02.000Z ${'x'.repeat(LOG_LINE_LIMIT)}…`]);
  });
});

describe('logLine', () => {
  it.each([
    ['an error', ['[AUTH] Keychain store failed:', new TypeError('Load failed')], '[AUTH] Keychain store failed: TypeError: Load failed'],
    ['values', ['[SYNC_PUSH] batch', { rows: 2 }, 3, null, undefined], '[SYNC_PUSH] batch {"rows":2} 3 null undefined'],
    ['a long part', ['[APP] long', 'y'.repeat(600)], `[APP] long ${'y'.repeat(500)}…`],
  ])('%s', (_name, parts, line) => {
    expect(logLine(parts)).toBe(line);
  });

  it('writes a value it cannot serialise as text', () => {
    const loop: Record<string, unknown> = {};
    loop.self = loop;
    expect(logLine(['[APP]', loop])).toBe('[APP] [object Object]');
  });
});

describe('installLog', () => {
  let fake: FakeBridge;
  beforeEach(() => {
    fake = installFakeBridge();
  });
  afterEach(() => fake.uninstall());

  it('writes warnings and errors to the console as they were and hands them to the app log; other levels stay in the console', async () => {
    const written: unknown[][] = [];
    const target = {
      warn: (...parts: unknown[]) => void written.push(['warn', ...parts]),
      error: (...parts: unknown[]) => void written.push(['error', ...parts]),
      info: vi.fn(),
    };
    fake.handlers.set('append_interface_log', () => null);
    installLog(target);
    installLog(target);
    target.warn('[TIME_TRACKER] Checkpoint failed:', new Error('busy'));
    target.error('[AUTH] Keychain read failed:', 'no keyring');
    target.info('[APP] ready');
    await Promise.resolve();
    expect(written).toEqual([
      ['warn', '[TIME_TRACKER] Checkpoint failed:', new Error('busy')],
      ['error', '[AUTH] Keychain read failed:', 'no keyring'],
    ]);
    expect(fake.calls).toEqual([
      { cmd: 'append_interface_log', args: { level: 'warn', line: '[TIME_TRACKER] Checkpoint failed: Error: busy' } },
      { cmd: 'append_interface_log', args: { level: 'error', line: '[AUTH] Keychain read failed: no keyring' } },
    ]);
  });

  it('drops a line the backend refuses, without logging again', async () => {
    const error = vi.fn();
    const target = { warn: vi.fn(), error };
    installLog(target);
    target.error('[APP] x');
    await new Promise((r) => setTimeout(r, 0));
    expect(error).toHaveBeenCalledTimes(1);
    expect(fake.calls.map((c) => c.cmd)).toEqual(['append_interface_log']);
  });
});
