import { afterEach, describe, expect, it } from 'vitest';
import { cleanup, render } from '@testing-library/react';
import { BrandStrip } from './BrandStrip';

afterEach(cleanup);

describe('the brand strip', () => {
  it.each([
    { live: true, lit: 'true', flame: 'candle--lit' },
    { live: false, lit: 'false', flame: 'candle--out' },
  ])('live $live: a still stage-4 candle, lit $lit, then the name', ({ live, lit, flame }) => {
    const { container } = render(<BrandStrip live={live} />);
    const strip = container.querySelector('.tracker-popup__brand')!;
    const mark = strip.firstElementChild as HTMLElement;
    expect(mark.classList.contains('tracker-popup__brand-mark')).toBe(true);
    expect(mark.dataset.stage).toBe('4');
    expect(mark.dataset.lit).toBe(lit);
    expect(mark.classList.contains(flame)).toBe(true);
    // Never swaying: a strip that is always in view costs nothing while the session runs.
    expect(mark.classList.contains('candle--animate')).toBe(false);
    expect(mark.getAttribute('aria-hidden')).toBe('true');
    expect(mark.querySelector('.candle__body')?.getAttribute('src')).toBe('/Candles/4.svg');
    expect(strip.textContent).toBe('Vantory');
  });
});
