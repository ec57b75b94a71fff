import { afterEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge } from '../../testing/fakeBridge';
import { DATA_CHANGED_EVENT, DATA_KINDS, broadcastDataChanged, listenDataChanged } from './dataChanged';

afterEach(() => {
  delete window.__vantory;
});

const settle = () => new Promise((r) => setTimeout(r, 0));

describe('data-changed bus', () => {
  it('DATA_KINDS is exactly time-entries then projects', () => {
    expect(DATA_KINDS).toEqual(['time-entries', 'projects']);
  });

  it.each([
    [['projects'], { kind: 'clients' }, []],
    [['projects'], { kind: 'projects' }, ['projects']],
    [['time-entries'], {}, ['time-entries']],
    [['time-entries'], null, ['time-entries']],
    [undefined, { kind: 'plan' }, ['plan']],
  ] as const)('filter %j, payload %j → %j', async (kinds, payload, expected) => {
    const fake = installFakeBridge();
    const seen: string[] = [];
    listenDataChanged((k) => seen.push(k), kinds as never);
    await settle();
    fake.deliver(DATA_CHANGED_EVENT, payload);
    expect(seen).toEqual(expected);
  });

  it('a broadcast reaches the sending window too, one event per call', async () => {
    const fake = installFakeBridge();
    const seen: string[] = [];
    listenDataChanged((k) => seen.push(k));
    await settle();
    broadcastDataChanged('projects');
    broadcastDataChanged('projects');
    expect(fake.emitted).toEqual([
      { target: '*', event: DATA_CHANGED_EVENT, payload: { kind: 'projects' } },
      { target: '*', event: DATA_CHANGED_EVENT, payload: { kind: 'projects' } },
    ]);
    expect(seen).toEqual(['projects', 'projects']);
  });

  it('unsubscribing before the shell confirmed leaves no listener behind', async () => {
    const fake = installFakeBridge();
    fake.holdListens = true;
    const callback = vi.fn();
    const unsubscribe = listenDataChanged(callback);
    unsubscribe();
    fake.releaseListens();
    await settle();
    expect(fake.listenerCount(DATA_CHANGED_EVENT)).toBe(0);
    fake.deliver(DATA_CHANGED_EVENT, { kind: 'projects' });
    expect(callback).not.toHaveBeenCalled();
  });

  it('unsubscribing after confirmation releases the handle', async () => {
    const fake = installFakeBridge();
    const unsubscribe = listenDataChanged(() => {});
    await settle();
    expect(fake.listenerCount(DATA_CHANGED_EVENT)).toBe(1);
    unsubscribe();
    expect(fake.listenerCount(DATA_CHANGED_EVENT)).toBe(0);
  });

  it('a failing emit or subscription is swallowed', async () => {
    const fake = installFakeBridge();
    fake.bridge.emit = () => Promise.reject(new Error('gone'));
    fake.bridge.listen = () => Promise.reject(new Error('gone'));
    expect(() => broadcastDataChanged('profile')).not.toThrow();
    const unsubscribe = listenDataChanged(() => {});
    await settle();
    expect(() => unsubscribe()).not.toThrow();
  });

  it('outside the shell both are harmless no-ops', () => {
    expect(() => broadcastDataChanged('projects')).not.toThrow();
    const unsubscribe = listenDataChanged(() => {});
    expect(typeof unsubscribe).toBe('function');
    expect(() => unsubscribe()).not.toThrow();
  });
});
