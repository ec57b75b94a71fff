import { describe, expect, it } from 'vitest';
import { saveErrorText } from './saveError';

describe("an editor's failed save", () => {
  it.each<[string, unknown, string]>([
    ['an error says its message', new Error('A project named Website already exists'), 'A project named Website already exists'],
    ['a refusal in text says it', 'name must not be empty', 'name must not be empty'],
    ['an error with no message gives the fallback', new Error(''), 'The client could not be saved.'],
    ['empty text gives the fallback', '', 'The client could not be saved.'],
    ['anything else gives the fallback', { code: 5 }, 'The client could not be saved.'],
    ['nothing at all gives the fallback', undefined, 'The client could not be saved.'],
  ])('%s', (_, error, text) => expect(saveErrorText(error, 'The client could not be saved.')).toBe(text));
});
