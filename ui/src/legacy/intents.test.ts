import { describe, expect, it } from 'vitest';
import { acceptIntent } from './intents';

describe('dashboard intents in the older shell', () => {
  it('takes an intent once, never after it expired', () => {
    const handled = new Set<string>();
    expect(acceptIntent({ id: 'a', page: 'workbook', expiresAt: 2000 }, handled, 1000)).toEqual({ id: 'a', page: 'workbook', expiresAt: 2000 });
    expect(acceptIntent({ id: 'a', page: 'workbook', expiresAt: 2000 }, handled, 1500)).toBeNull();
    expect(acceptIntent({ id: 'b', page: 'workbook', expiresAt: 900 }, handled, 1000)).toBeNull();
    expect(acceptIntent({ id: 'c', page: 'workbook', expiresAt: new Date(5000).toISOString() }, handled, 1000)?.id).toBe('c');
    expect(acceptIntent('reports', handled, 1000)).toBeNull();
  });
});
