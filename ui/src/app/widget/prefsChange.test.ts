import { describe, expect, it } from 'vitest';
import { prefsChange } from './prefsChange';

const on = { enabled: true, side: 'left' as const };
const off = { enabled: false, side: 'left' as const };

describe('prefsChange', () => {
  it.each([
    ['switched on, the tracker popup hidden: opened at once', off, on, false, { close: false, open: true, replace: false }],
    ['switched on, the tracker popup up: left to the next upkeep', off, on, true, { close: false, open: false, replace: false }],
    ['switched off: closed, whatever the popup', on, off, true, { close: true, open: false, replace: false }],
    ['switched off with the popup hidden', on, off, false, { close: true, open: false, replace: false }],
    ['a new side alone: re-placed', on, { ...on, side: 'right' as const }, false, { close: false, open: false, replace: true }],
    ['nothing that matters here changed', on, on, false, { close: false, open: false, replace: false }],
  ])('%s', (_, last, next, trackerVisible, want) => {
    expect(prefsChange(last, next, trackerVisible)).toEqual(want);
  });
});
