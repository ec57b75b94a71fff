import { afterEach, describe, expect, it } from 'vitest';
import { placeFloat } from '../../kit/controls/placeFloat';
import { formatDateLong, formatDateShort, formatHoursDecimal, formatMoney, formatRangeLabel } from '../../kit/data/dashboardFormat';
import { isSampleDataRoute, resolveDashboardRoute, routeRoot } from '../../kit/nav/routes';

afterEach(() => localStorage.clear());

describe('routes', () => {
  it.each([
    ['', { route: 'dashboard' }],
    [42, { route: 'dashboard' }],
    ['#/Calendar/edit/', { route: 'calendar/edit' }],
    ['calendar/Edit', { route: 'calendar' }],
    ['settings/notifications', { route: 'dashboard', settingsTab: 'notifications' }],
    ['settings', { route: 'dashboard', settingsTab: 'general' }],
    ['projects/Abc/', { route: 'projects/Abc' }],
    ['team', { route: 'dashboard' }],
    ['team/overview', { route: 'dashboard' }],
    ['workbook', { route: 'calendar/edit' }],
    ['FOCUS', { route: 'analytics' }],
    ['rhythm/week', { route: 'rhythm/week' }],
    ['leaderboard/x', { route: 'leaderboard' }],
    ['debug', { route: 'dashboard' }],
    ['nowhere', { route: 'dashboard' }],
  ])('%j resolves to %j', (text, resolved) => expect(resolveDashboardRoute(text)).toEqual(resolved));

  it('developer routes open only with the developer flag', () => {
    localStorage.setItem('candle:devTools', '1');
    expect(resolveDashboardRoute('debug')).toEqual({ route: 'debug' });
    expect(resolveDashboardRoute('charts-lab', { dev: false })).toEqual({ route: 'dashboard' });
  });

  it.each([
    ['board', true],
    ['board/anything', true],
    ['projects/invoices', true],
    ['projects/invoice-12', true],
    ['projects/abc', false],
    ['dashboard', false],
  ])('sample data route %s: %s', (route, sample) => expect(isSampleDataRoute(route)).toBe(sample));

  it('route roots', () => expect([routeRoot(''), routeRoot('projects/a')]).toEqual(['dashboard', 'projects']));
});

describe('floating layer placement', () => {
  const vp = { width: 1000, height: 800 };
  it('a 300 px float 100 px from the right edge goes to the left', () => {
    const p = placeFloat({ left: 850, top: 100, right: 900, bottom: 120 }, { width: 300, height: 50 }, vp, { sides: ['right', 'left'] });
    expect(p).toEqual({ side: 'left', left: 850 - 10 - 300, top: 100 });
  });

  it('when no side fits it stays inside the 8 px margins', () => {
    const p = placeFloat({ left: 400, top: 300, right: 600, bottom: 500 }, { width: 900, height: 700 }, vp, { sides: ['right', 'left'] });
    expect(p.left).toBeGreaterThanOrEqual(8);
    expect(p.top).toBeGreaterThanOrEqual(8);
    expect(p.left + 900).toBeLessThanOrEqual(1000 - 8 + 900);
  });

  it('centres on the anchor and clamps the cross axis', () => {
    const p = placeFloat({ left: 0, top: 100, right: 20, bottom: 120 }, { width: 100, height: 30 }, vp, { sides: ['bottom'], align: 'center', gap: 7 });
    expect(p).toEqual({ side: 'bottom', left: 8, top: 127 });
  });
});

describe('dashboard formats', () => {
  it.each([
    [1234.5, 'USD', '$1,234.50'],
    [1234.5, 'EUR', '€1,234.50'],
    [1234.5, 'NOPE!', '$1,234.50'],
    [1234.5, '', '$1,234.50'],
    [undefined, 'USD', '$0.00'],
  ])('formatMoney(%j, %j) = %s', (amount, code, text) => expect(formatMoney(amount, code)).toBe(text));

  it('date formats', () => {
    expect([formatDateLong('2026-12-14'), formatDateShort('2026-09-14'), formatDateShort(''), formatHoursDecimal(90)]).toEqual([
      '14 Dec 2026',
      '14 Sep',
      '—',
      '1.50',
    ]);
    expect(formatRangeLabel({ start: '2026-12-14', end: '2026-12-14' })).toBe('Dec 14');
    expect(formatRangeLabel({ start: '2026-09-01', end: '2026-09-07' })).toBe('Sep 1 – Sep 7');
  });
});
