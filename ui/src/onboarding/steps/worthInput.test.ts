import { describe, expect, it } from 'vitest';
import { cleanWorthText, worthOfText } from './worthInput';

describe('the own hourly value', () => {
  it.each([
    ['45', '45'],
    ['4a5', '45'],
    ['12.345', '12.34'],
    ['1.2.3', '1.23'],
    ['12345678901', '1234567890'],
    ['-5', '5'],
    ['.5', '.5'],
  ])('%s is kept as %s', (typed, kept) => expect(cleanWorthText(typed)).toBe(kept));
  it.each([
    ['', 0],
    ['0', 0],
    ['2500000', 1_000_000],
    ['42.5', 42.5],
  ])('%s is worth %f', (text, worth) => expect(worthOfText(text)).toBe(worth));
});
