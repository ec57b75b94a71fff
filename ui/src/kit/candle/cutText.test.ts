import { afterEach, describe, expect, it, vi } from 'vitest';

import { cutText } from './momentText';

const fire = '\u{1F525}';
const flag = '\u{1F1EF}\u{1F1F5}';
const family = '\u{1F469}\u200D\u{1F469}\u200D\u{1F467}';

describe('cutText counts what a reader sees as one character', () => {
  it.each([
    ['ASCII exactly N', 'abcde', 5, 'abcde'],
    ['ASCII N + 1', 'abcdef', 5, 'abcd…'],
    ['blank before the cut dropped', 'abc def', 5, 'abc…'],
    ['astral emoji exactly N', fire.repeat(5), 5, fire.repeat(5)],
    ['astral emoji N + 1', fire.repeat(6), 5, `${fire.repeat(4)}…`],
    ['flags kept whole', flag.repeat(6), 5, `${flag.repeat(4)}…`],
    ['ZWJ family kept whole', `${family}${family} ok`, 4, `${family}${family}…`],
    ['ZWJ family exactly N', `${family}ab`, 3, `${family}ab`],
    ['CJK N + 1', '陶芸の窯焼き', 5, '陶芸の窯…'],
    ['CJK astral', '𠮷𠮷𠮷𠮷', 3, '𠮷𠮷…'],
    ['trimmed before counting', '  abcde  ', 5, 'abcde'],
  ])('%s', (_case, text, n, cut) => {
    const out = cutText(text, n);
    expect(out).toBe(cut);
    expect(out).not.toMatch(/[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/);
  });

  it('gives the fallback for blank text', () => {
    expect(cutText('   ', 5)).toBe('your work');
    expect(cutText(null, 5, '')).toBe('');
  });
});

describe('the grapheme segmenter', () => {
  const Real = Intl.Segmenter;
  const put = (made: typeof Intl.Segmenter) => Object.defineProperty(Intl, 'Segmenter', { value: made, configurable: true, writable: true });
  afterEach(() => put(Real));

  it('is made at the first cut, once, and not when the module loads', async () => {
    let made = 0;
    put(
      class extends Real {
        constructor(...args: ConstructorParameters<typeof Real>) {
          super(...args);
          made += 1;
        }
      },
    );
    vi.resetModules();
    const fresh = await import('./momentText');
    fresh.momentText('break-started');
    expect(made).toBe(0);
    expect(fresh.cutText(fire.repeat(6), 5)).toBe(`${fire.repeat(4)}…`);
    expect(fresh.cutText(`${family}${family} ok`, 4)).toBe(`${family}${family}…`);
    expect(made).toBe(1);
  });
});
