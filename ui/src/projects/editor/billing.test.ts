import { describe, expect, it } from 'vitest';
import { amountOf, billingChange, billingProblem, isDuplicateName, nameProblem, startingRate } from './billing';
import { exportFileName, fileSlug } from '../detail/fileSlug';

describe('billingChange', () => {
  const hourly = { billing: 'hourly' as const, rate: 33.333, fee: 0 };
  const fixed = { billing: 'fixed' as const, rate: 0, fee: 4800 };
  const none = { billing: 'none' as const, rate: 0, fee: 0 };
  const untouched = { billing: false, amount: false };
  const rateTouched = { billing: false, amount: true };
  it.each([
    ['a colour-only edit of 33.333 shown as 33.33', hourly, 'hourly', 33.33, untouched, null],
    ['the rate typed again as the same value', hourly, 'hourly', 33.333, rateTouched, null],
    ['the rate edited to 60', hourly, 'hourly', 60, rateTouched, { billing_method: 'hourly', rate: 60 }],
    ['hourly to non-billable', hourly, 'none', Number.NaN, { billing: true, amount: false }, { billing_method: 'none' }],
    ['non-billable back to hourly at the old rate', { ...none, rate: 0 }, 'hourly', 33.333, { billing: true, amount: false }, { billing_method: 'hourly', rate: 33.333 }],
    ['none stays none', none, 'none', 12, { billing: true, amount: true }, null],
    ['fixed fee unchanged', fixed, 'fixed', 4800, rateTouched, null],
    ['fixed fee raised travels in rate', fixed, 'fixed', 5000, rateTouched, { billing_method: 'fixed', rate: 5000 }],
  ] as const)('%s', (_name, project, billing, amount, touched, change) => {
    expect(billingChange(project, billing, amount, touched)).toEqual(change);
  });
});

describe('editor checks', () => {
  const projects = [{ id: 'a', name: 'website' }, { id: 'b', name: 'Brand refresh' }];
  it.each([
    ['  Website ', undefined, true],
    ['website', 'a', false],
    ['Website 2', undefined, false],
    ['   ', undefined, false],
  ])('duplicate of %j (own id %j) is %j', (name, own, dup) => expect(isDuplicateName(name, projects, own)).toBe(dup));
  it('says the name problem: duplicate at once, empty only after a save attempt', () => {
    expect(nameProblem('x', true, false)).toBe('You already have a project with this name.');
    expect(nameProblem('', false, false)).toBeNull();
    expect(nameProblem(' ', false, true)).toBe('Give the project a name.');
    expect(nameProblem('x'.repeat(49), false, false)).toBe('Keep the project name to 48 characters.');
    expect(nameProblem(` ${'x'.repeat(48)} `, false, true)).toBeNull();
  });
  it.each([
    ['hourly', '0', '', 'Give the project a rate above zero.'],
    ['hourly', '', '', 'Give the project a rate above zero.'],
    ['hourly', '85,5', '', null],
    ['fixed', '85', '', 'Give the project a fee above zero.'],
    ['fixed', '', '4.800,00', null],
    ['none', '', '', null],
  ] as const)('%s rate %j fee %j', (billing, rate, fee, problem) => expect(billingProblem(billing, amountOf(billing, rate, fee))).toBe(problem));
  it('starts from the client rate, else the user rate', () => {
    expect(startingRate(120, 85)).toBe(120);
    expect(startingRate(0, 85)).toBe(85);
    expect(startingRate(0, 0)).toBe(0);
  });
});

describe('fileSlug', () => {
  it.each([
    ['Brand refresh', 'brand-refresh'],
    ['Résumé', 'resume'],
    ['  --Q4 / Launch!! ', 'q4-launch'],
    ['ﬁnance', 'finance'],
    ['日本', 'project'],
    ['', 'project'],
  ])('%j → %j', (name, slug) => expect(fileSlug(name)).toBe(slug));
  it('names the export file for the range and always ends in .csv', () => {
    expect(exportFileName('Brand refresh', { start: '2026-12-01', end: '2026-12-07' })).toBe('brand-refresh-2026-12-01-2026-12-07.csv');
  });
});
