import { describe, expect, it } from 'vitest';
import { initialAnswers, type JourneyAnswers } from '../model/journeyAnswers';
import { formatMoney } from '../model/currency';
import { isPaletteColour, projectTag } from './projectTag';

const usd = (n: number, d = 0) => formatMoney(n, 'USD', d);

const with_ = (patch: Partial<JourneyAnswers>) => ({ ...initialAnswers({ platform: 'linux', currency: 'USD' }), currency: 'USD', ...patch });

describe('the project tag', () => {
  it.each([
    [{ billing: 'none' as const }, 'Non-billable'],
    [{ billing: 'hourly' as const, rate: '' }, 'Hourly'],
    [{ billing: 'hourly' as const, rate: '45' }, `${usd(45)}/h`],
    [{ billing: 'hourly' as const, rate: '42.5' }, `${usd(42.5, 2)}/h`],
    [{ billing: 'fixed' as const, rate: '1200' }, `Fixed · ${usd(1200)}`],
  ])('%o reads %s', (patch, want) => expect(projectTag(with_(patch))).toBe(want));
  it('writes amounts with the currency’s narrow symbol', () => expect(usd(45)).toMatch(/\$/));
  it('takes the palette in any case and nothing else', () => {
    expect(isPaletteColour('#51d982')).toBe(true);
    expect(isPaletteColour('#123456')).toBe(false);
  });
});
