import { describe, expect, it } from 'vitest';
import { isMissingTableError, isRowDataError, redactCloudError } from './cloudErrors';

describe('failure classes', () => {
  it.each([
    ['23514', 'new row violates check constraint', true, false],
    ['22P02', 'invalid input syntax', true, false],
    ['42P01', 'relation "public.clients" does not exist', false, true],
    ['PGRST205', "Could not find the table 'public.clients' in the schema cache", false, true],
    ['PGRST204', "Could not find the 'x' column of 'projects' in the schema cache", false, true],
    ['42703', 'column projects.x does not exist', false, true],
    [null, 'relation "x" does not exist', false, true],
    ['', 'TypeError: fetch failed', false, false],
    ['42501', 'new row violates row-level security policy', false, false],
  ])('code %o, %o: row data %o, missing table %o', (code, message, rowData, missing) => {
    expect(isRowDataError({ code, message })).toBe(rowData);
    expect(isMissingTableError({ code, message })).toBe(missing);
  });
});

describe('redaction', () => {
  it('replaces every parenthesised part and cuts to 300 characters', () => {
    expect(redactCloudError('Key (user_id, app_name)=(u1, Code) already exists')).toBe('Key (…)=(…) already exists');
    expect(redactCloudError('a (b (c) d) e')).toBe('a (…) d) e');
    const long = redactCloudError(`${'x'.repeat(290)} (secret) ${'y'.repeat(50)}`);
    expect(long).toHaveLength(300);
    expect(long).not.toContain('secret');
  });

  it('never cuts a character in half', () => {
    const text = redactCloudError('😀'.repeat(400));
    expect(Array.from(text)).toHaveLength(300);
    expect(text).toBe('😀'.repeat(300));
  });
});
