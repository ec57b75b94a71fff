import { afterEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge } from '../../testing/fakeBridge';
import { FROM_OWN_WINDOWS, FROM_WIDGET, eventSource, listenFrom, senderAllowed } from './senders';

afterEach(() => {
  delete window.__vantory;
  vi.restoreAllMocks();
});

const settle = () => new Promise((r) => setTimeout(r, 0));

describe('sender checks', () => {
  it.each([
    ['widget message from the widget', FROM_WIDGET, 'mini', true],
    ['widget message from the tracker window', FROM_WIDGET, 'main', false],
    ['widget message from the dashboard', FROM_WIDGET, 'dashboard', false],
    ['widget message from the backend', FROM_WIDGET, null, false],
    ['tracking request from the tracker window', FROM_OWN_WINDOWS, 'main', true],
    ['tracking request from the widget', FROM_OWN_WINDOWS, 'mini', true],
    ['tracking request from the dashboard', FROM_OWN_WINDOWS, 'dashboard', true],
    ['tracking request from the tray or shortcut (backend)', FROM_OWN_WINDOWS, null, true],
    ['tracking request from a foreign window', FROM_OWN_WINDOWS, 'intruder', false],
    ['tracking request from a look-alike label', FROM_OWN_WINDOWS, 'main ', false],
  ] as const)('%s', (_name, rule, source, taken) => {
    expect(senderAllowed({ event: 'e', source }, rule)).toBe(taken);
  });

  it('reads only a string source; anything else is the backend', () => {
    expect(eventSource({ event: 'e', source: 'mini' })).toBe('mini');
    expect(eventSource({ event: 'e', source: 7 })).toBeNull();
    expect(eventSource(undefined)).toBeNull();
    expect(senderAllowed(undefined, FROM_WIDGET)).toBe(false);
  });

  it('listenFrom passes on the allowed senders only, with their stamp, and warns about the rest', async () => {
    const fake = installFakeBridge('main');
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const seen: unknown[] = [];
    const unlisten = await listenFrom('widget:action', FROM_WIDGET, (payload, meta) => seen.push([payload, meta?.source]));
    fake.deliver('widget:action', { id: 'a' }, 'mini');
    fake.deliver('widget:action', { id: 'b' }, 'dashboard');
    fake.deliver('widget:action', { id: 'c' }, null);
    await fake.bridge.emit('widget:action', { id: 'd' }); // this window is "main": not the widget
    expect(seen).toEqual([[{ id: 'a' }, 'mini']]);
    expect(warn.mock.calls.map((c) => c[0])).toEqual([
      '[bridge] ignored widget:action from window "dashboard"',
      '[bridge] ignored widget:action from the backend',
      '[bridge] ignored widget:action from window "main"',
    ]);
    unlisten();
    fake.deliver('widget:action', { id: 'e' }, 'mini');
    expect(seen).toHaveLength(1);
  });

  it('tracking requests from the backend and our windows arrive', async () => {
    const fake = installFakeBridge('main');
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    const seen: unknown[] = [];
    await listenFrom('tracking:request-toggle', FROM_OWN_WINDOWS, (payload) => seen.push(payload));
    await settle();
    fake.deliver('tracking:request-toggle', { source: 'tray' }, null);
    fake.deliver('tracking:request-toggle', { source: 'widget' }, 'mini');
    fake.deliver('tracking:request-toggle', { source: 'x' }, 'intruder');
    expect(seen).toEqual([{ source: 'tray' }, { source: 'widget' }]);
  });
});
