import { describe, expect, it } from 'vitest';
import { parseStoredJson } from './storedJson';

describe('a stored JSON value', () => {
  const read = { monday: { enabled: true, start: '09:00' } };
  it.each<[string, unknown, unknown]>([
    ['its text is parsed', '{"monday":{"enabled":true,"start":"09:00"}}', read],
    ['a value already read is taken as it is', read, read],
    ['text that is not JSON reads as null', '{"monday":', null],
    ['empty text is not JSON', '', null],
    ['a JSON string is parsed to its text', '"09:00"', '09:00'],
    ['a JSON number too', '42', 42],
    ['a stored null', 'null', null],
    ['no value at all stays so', undefined, undefined],
  ])('%s', (_, stored, value) => expect(parseStoredJson(stored)).toEqual(value));

  it('answers the very object it was given', () => {
    expect(parseStoredJson(read)).toBe(read);
  });
});
