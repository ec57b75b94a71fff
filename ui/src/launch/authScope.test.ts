import { describe, expect, it } from 'vitest';
import { leftAccount } from './authScope';

describe('leaving an account', () => {
  it.each([
    [null, 'a', false],
    ['a', 'a', false],
    ['a', 'b', true],
    ['a', null, true],
    [null, null, false],
  ])('%s → %s: %s', (previous, next, left) => expect(leftAccount(previous, next)).toBe(left));
});
