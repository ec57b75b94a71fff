import { describe, expect, it } from 'vitest';
import { applyRounding, billableSeconds, projectEarnings, roundingRuleLabel, sumBillable } from './appVersion';

describe('rounding and earnings', () => {
  it.each([
    [180, 'nearest-6', 360],
    [179, 'nearest-6', 0],
    [1, 'up-15', 900],
    [0, 'up-15', 0],
    [451, 'nearest-15', 900],
    [449, 'nearest-15', 0],
    [361, 'up-6', 720],
    [-5, 'up-6', 0],
    [500, 'none', 500],
    [500, 'weird', 500],
    [500, undefined, 500],
  ])('applyRounding(%s, %s) = %s', (s, rule, out) => expect(applyRounding(s, rule)).toBe(out));

  it('labels the rules', () => {
    expect(['nearest-6', 'nearest-15', 'up-6', 'up-15', 'none', 'x'].map(roundingRuleLabel)).toEqual(['Nearest 6m', 'Nearest 15m', 'Up to 6m', 'Up to 15m', 'No rounding', 'No rounding']);
  });

  it('rounds the sum once, not each entry', () => {
    const e = { productive_time: 200, idle_time: 0, break_time: 0 };
    expect(sumBillable([e, e], 60, false, 'nearest-6')).toEqual({ seconds: 360, amount: 6 });
  });

  it.each([
    [false, 1000],
    [true, 1300],
  ])('idle counts: %s → %s billable seconds', (includeIdle, seconds) => {
    expect(billableSeconds({ productive_time: 1000, idle_time: 300, break_time: 50 }, includeIdle)).toBe(seconds);
    expect(billableSeconds({ productive: 1000, idle: 300, breakTime: 50, total: 1350 }, { includeIdle })).toBe(seconds);
  });

  it.each([
    [{ billing_method: 'none', rate: 50 }, null],
    [{ billing_method: 'fixed', rate: 500 }, { seconds: 3600, amount: 500 }],
    [{ billing_method: 'hourly' }, { seconds: 3600, amount: 0 }],
    [{ billing_method: 'hourly', rate: 30 }, { seconds: 3600, amount: 30 }],
  ])('earnings of %o', (project, out) => {
    expect(projectEarnings(project, [{ productive_time: 3590 }], false, 'nearest-6')).toEqual(out);
  });
});
