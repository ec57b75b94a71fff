import { describe, expect, it } from 'vitest';
import { activityEventRows, ageText, cooldownLeft, hms, unitDuration } from './debuggerFigures';

describe('the tracking debugger figures', () => {
  it.each([
    [0, '0s', '00:00:00'],
    [7, '7s', '00:00:07'],
    [120, '2m 0s', '00:02:00'],
    [3605, '1h 0m 5s', '01:00:05'],
    [90061, '25h 1m 1s', '25:01:01'],
    [-3, '0s', '00:00:00'],
    [Number.NaN, '0s', '00:00:00'],
  ])('%s s reads %s and %s', (s, units, clock) => {
    expect(unitDuration(s)).toBe(units);
    expect(hms(s)).toBe(clock);
  });

  it('lists the newest twelve activity events, newest first, with their age', () => {
    const events = Array.from({ length: 15 }, (_, i) => ({ type: 'keydown' as const, timestamp: 1_000_000 + i * 1000, label: `k${i}` }));
    const rows = activityEventRows([...events].reverse(), 1_020_000);
    expect(rows).toHaveLength(12);
    expect(rows.map((r) => r.label)).toEqual(['k14', 'k13', 'k12', 'k11', 'k10', 'k9', 'k8', 'k7', 'k6', 'k5', 'k4', 'k3']);
    expect(rows[0].age).toBe('6s ago');
  });

  it('counts the switch cooldown down from 10 s and never below 0', () => {
    expect(cooldownLeft(null, 50_000, 10)).toBe(0);
    expect(cooldownLeft(47_000, 50_000, 10)).toBe(7);
    expect(cooldownLeft(10_000, 50_000, 10)).toBe(0);
    expect(ageText(null, 5)).toBe('--');
    expect(ageText(2_000, 9_500)).toBe('7s ago');
  });
});
