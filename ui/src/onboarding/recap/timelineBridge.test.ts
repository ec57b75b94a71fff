import { describe, expect, it } from 'vitest';
import { assetUrl, fromExpectedWindow, isReady, normalizeTheme, readDay, readSize, TIMELINE_DAY, TIMELINE_SIZE } from './timelineBridge';

const day = { today: '2026-12-16', records: [], rows: [], projects: [], profile: {}, iconsDir: null, assetPrefix: null };

describe('timeline bridge', () => {
  it.each<[unknown, number | null]>([
    [{ type: TIMELINE_SIZE, height: 320 }, 320],
    [{ type: TIMELINE_SIZE, height: 5000 }, 2000],
    [{ type: TIMELINE_SIZE, height: -1 }, null],
    [{ type: TIMELINE_SIZE, height: '300' }, null],
    [{ type: TIMELINE_SIZE, height: Number.NaN }, null],
    [[{ type: TIMELINE_SIZE, height: 10 }], null],
    [{ type: 'other', height: 10 }, null],
  ])('size %j reads as %s', (msg, height) => expect(readSize(msg)).toBe(height));

  it('reads a day and rejects one without a profile or with records that are not a list', () => {
    expect(readDay({ type: TIMELINE_DAY, day, theme: 'system', minSessionMs: -5 })).toMatchObject({ theme: 'light', minSessionMs: 60_000 });
    expect(readDay({ type: TIMELINE_DAY, day, theme: 'dark', minSessionMs: 1000 })).toMatchObject({ theme: 'dark', minSessionMs: 1000 });
    expect(readDay({ type: TIMELINE_DAY, day: { ...day, profile: undefined } })).toBeNull();
    expect(readDay({ type: TIMELINE_DAY, day: { ...day, records: {} } })).toBeNull();
  });

  it('checks origin and window', () => {
    const frame = {};
    expect(fromExpectedWindow({ origin: 'app://localhost', source: frame as Window }, { origin: 'app://localhost', source: frame })).toBe(true);
    expect(fromExpectedWindow({ origin: 'https://evil', source: frame as Window }, { origin: 'app://localhost', source: frame })).toBe(false);
    expect(fromExpectedWindow({ origin: 'app://localhost', source: {} as Window }, { origin: 'app://localhost', source: frame })).toBe(false);
    expect(fromExpectedWindow({ origin: 'app://localhost', source: null }, { origin: 'app://localhost', source: null })).toBe(false);
  });

  it('normalises themes, reads ready and builds asset addresses', () => {
    expect([normalizeTheme('dark'), normalizeTheme('system'), normalizeTheme(undefined)]).toEqual(['dark', 'light', 'light']);
    expect(isReady({ type: 'vantory-onboarding-timeline:ready' })).toBe(true);
    expect(assetUrl('file://', '/icons/a b.png')).toBe('file:///icons/a%20b.png');
  });
});
