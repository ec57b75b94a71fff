import { describe, expect, it } from 'vitest';
import { errorMessage } from './errorMessage';

describe('the text of a caught failure', () => {
  it.each<[string, unknown, string]>([
    ["an Error's message", new Error('database is locked'), 'database is locked'],
    ["a TypeError's too, without its name", new TypeError('x is not a function'), 'x is not a function'],
    ['an Error with no message is empty', new Error(), ''],
    ['a thrown text as it is', 'Command get_user not found', 'Command get_user not found'],
    ['a number in its text form', 503, '503'],
    ['nothing thrown', undefined, 'undefined'],
    ['a plain object in its text form', { message: 'not read' }, '[object Object]'],
  ])('%s', (_, err, text) => expect(errorMessage(err)).toBe(text));
});
