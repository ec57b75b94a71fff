import { describe, expect, it } from 'vitest';
import { clientFieldProblems, hasClientProblem } from './clientFields';

const fine = { name: 'Acme Co', contact: '', email: '' };

describe('clientFieldProblems', () => {
  it.each([
    ['a plain name', fine, false, { name: null, contact: null, email: null }],
    ['a blank name before a save', { ...fine, name: '  ' }, false, { name: null, contact: null, email: null }],
    ['a blank name after a save', { ...fine, name: '  ' }, true, { name: 'Give the client a name.', contact: null, email: null }],
    ['48 characters with spaces around', { ...fine, name: ` ${'x'.repeat(48)} ` }, true, { name: null, contact: null, email: null }],
    ['49 characters', { ...fine, name: 'x'.repeat(49) }, false, { name: 'Keep the client name to 48 characters.', contact: null, email: null }],
    ['48 two-unit characters', { ...fine, name: '𝒜'.repeat(48) }, true, { name: null, contact: null, email: null }],
    ['a long contact', { ...fine, contact: 'y'.repeat(49) }, true, { name: null, contact: 'Keep the contact to 48 characters.', email: null }],
    ['an address', { ...fine, email: ' billing@acme.example ' }, true, { name: null, contact: null, email: null }],
    ['an address half typed, before a save', { ...fine, email: 'billing@' }, false, { name: null, contact: null, email: null }],
    ['text that is no address', { ...fine, email: 'not-an-email' }, true, { name: null, contact: null, email: 'Enter an email address, like name@example.com.' }],
    ['an address with a space', { ...fine, email: 'a b@acme.example' }, true, { name: null, contact: null, email: 'Enter an email address, like name@example.com.' }],
    ['a long address', { ...fine, email: `${'a'.repeat(60)}@acme.example` }, true, { name: null, contact: null, email: 'Keep the email to 64 characters.' }],
  ])('%s', (_, fields, submitted, expected) => {
    const problems = clientFieldProblems(fields, submitted);
    expect(problems).toEqual(expected);
    expect(hasClientProblem(problems)).toBe(!!(expected.name || expected.contact || expected.email));
  });
});
