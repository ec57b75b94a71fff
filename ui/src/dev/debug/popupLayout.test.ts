import { describe, expect, it } from 'vitest';
import { normalizePopupLayout, parsePopupLayout, popupLayoutCssVars, POPUP_LAYOUT_DEFAULTS, POPUP_LAYOUT_SLIDERS } from './popupLayout';

describe('popup layout load and clamp', () => {
  it.each<[string, string | null, Partial<typeof POPUP_LAYOUT_DEFAULTS>]>([
    ['nothing stored', null, POPUP_LAYOUT_DEFAULTS],
    ['unreadable text', '{not json', POPUP_LAYOUT_DEFAULTS],
    ['a stored width "x" reads 372', JSON.stringify({ width: 'x' }), { width: 372 }],
    ['a partial record keeps what it has', JSON.stringify({ width: 400, radius: 20 }), { width: 400, radius: 20, minHeight: 714 }],
    ['topIconBtnRadius 90 loads as 60', JSON.stringify({ topIconBtnRadius: 90 }), { topIconBtnRadius: 60 }],
    ['titlebarBtnRadius -4 loads as 0', JSON.stringify({ titlebarBtnRadius: -4 }), { titlebarBtnRadius: 0 }],
    ['other values stay outside their slider', JSON.stringify({ width: 900, topButtonsGap: 0 }), { width: 900, topButtonsGap: 0 }],
    ['debug becomes a boolean', JSON.stringify({ debug: 1 }), { debug: true }],
    ['not a number: NaN as null', JSON.stringify({ candleScale: null }), { candleScale: 1 }],
    ['an array is no record', '[1,2]', POPUP_LAYOUT_DEFAULTS],
  ])('%s', (_name, stored, expected) => {
    expect(parsePopupLayout(stored)).toMatchObject(expected);
  });

  it('every numeric field has one slider and a default', () => {
    const numeric = Object.keys(POPUP_LAYOUT_DEFAULTS).filter((k) => k !== 'debug');
    expect(POPUP_LAYOUT_SLIDERS.map((s) => s.field).sort()).toEqual(numeric.sort());
  });

  it('sets pixels, the candle scale as a factor', () => {
    const vars = popupLayoutCssVars(normalizePopupLayout({ width: 400, candleScale: 1.1 }));
    expect(vars['--tracking-popup-width']).toBe('400px');
    expect(vars['--tracking-popup-min-height']).toBe('714px');
    expect(vars['--tracking-popup-candle-scale']).toBe('1.1');
  });
});
