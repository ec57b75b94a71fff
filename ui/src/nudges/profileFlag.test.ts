import { describe, expect, it } from 'vitest';
import { profileFlag } from './profileFlag';

describe("a profile's on/off setting", () => {
  it.each<[unknown, boolean, boolean]>([
    [true, false, true],
    [1, false, true],
    [false, true, false],
    [0, true, false],
    ['1', true, false],
    ['true', true, false],
    [undefined, true, true],
    [undefined, false, false],
    [null, true, true],
    [null, false, false],
  ])('%o with the default %o reads %o', (stored, fallback, on) => expect(profileFlag(stored, fallback)).toBe(on));
});
