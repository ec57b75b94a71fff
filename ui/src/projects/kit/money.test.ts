import { describe, expect, it } from 'vitest';
import { currencySymbol, moneyDigits, parseMoneyInput, parseMoneyValue } from './money';
import { isBillableProject, projectSubtitleParts } from './projectFacts';
import { UNASSIGNED_PROJECT } from '../../kit/data/viewModels';

describe('parseMoneyInput', () => {
  it.each([
    ['1.234,50', '1234.50'],
    ['1,234.50', '1234.50'],
    [' 1 234,50 ', '1234.50'],
    ['85,5', '85.5'],
    ['1,234', '1234'],
    ['12,345,678', '12345678'],
    ['85', '85'],
    ['0,05', '0.05'],
  ])('%j → %j', (typed, plain) => expect(parseMoneyInput(typed)).toBe(plain));
});

describe('parseMoneyValue', () => {
  it.each([
    ['1.234,50', 1234.5],
    ['85,5', 85.5],
    ['0', 0],
    ['60', 60],
  ])('%j → %d', (typed, value) => expect(parseMoneyValue(typed)).toBe(value));
  it.each(['', 'abc', '.', '1.2.3', '-5'])('%j is not a number', (typed) => expect(parseMoneyValue(typed)).toBeNaN());
});

describe('moneyDigits and currencySymbol', () => {
  it('keeps digits and separators and cuts to the length', () => {
    expect(moneyDigits('$ 1,234.567 89', 8)).toBe('1,234.56');
    expect(moneyDigits('abc', 8)).toBe('');
  });
  it.each([
    ['USD', '$'],
    ['EUR', '€'],
    ['GBP', '£'],
    ['', '$'],
    ['NOPE1', 'NOPE1'],
  ])('%j → %j', (code, symbol) => expect(currencySymbol(code)).toBe(symbol));
});

describe('project facts', () => {
  const base = { id: 'p', billing: 'none' as const, rate: 0, fee: 0, real: true, client: null as string | null };
  it.each([
    [{ ...base, billing: 'hourly' as const, rate: 85.5 }, true],
    [{ ...base, billing: 'hourly' as const, rate: 0 }, false],
    [{ ...base, billing: 'fixed' as const, fee: 4800 }, true],
    [{ ...base, billing: 'fixed' as const, fee: 0 }, false],
    [{ ...base, rate: 85 }, false],
  ])('billable %#', (p, billable) => expect(isBillableProject(p)).toBe(billable));
  it('names the client, no client, the pseudo project, a private and a sample project', () => {
    expect(projectSubtitleParts({ ...base, client: 'Acme' })).toEqual(['Acme']);
    expect(projectSubtitleParts(base)).toEqual(['No client']);
    expect(projectSubtitleParts(UNASSIGNED_PROJECT)).toEqual(['Time without a project']);
    expect(projectSubtitleParts({ ...base, private: true })).toEqual(['Private']);
    expect(projectSubtitleParts({ ...base, real: false, org: 'Studio' })).toEqual(['Internal', 'Studio']);
  });
});

describe('parseProjectsRoute', async () => {
  const { parseProjectsRoute } = await import('../ProjectsRoute');
  it.each([
    ['', { kind: 'workspace', segment: '' }],
    ['clients', { kind: 'workspace', segment: 'clients' }],
    ['new-client', { kind: 'workspace', segment: 'new-client' }],
    ['invoices', { kind: 'stray' }],
    ['invoice-new', { kind: 'stray' }],
    ['client-c1', { kind: 'client', id: 'c1' }],
    ['unassigned', { kind: 'project', id: 'unassigned' }],
    ['p1/extra', { kind: 'project', id: 'p1/extra' }],
  ])('%j', (rest, kind) => expect(parseProjectsRoute(rest)).toEqual(kind));
});
