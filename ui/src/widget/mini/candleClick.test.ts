import { describe, expect, it } from 'vitest';
import { acceptCandleClick, isExpanded, type CandleClick } from './candleClick';

const click = (over: Partial<CandleClick>): CandleClick => ({ now: 10_000, fromKeyboard: false, press: null, lastAcceptedAt: 0, swallowUntil: 0, ...over });

describe('a click on the candle', () => {
  it.each([
    ['pressed and released on the candle', { press: { at: 9_900, onCandle: true } }, true],
    ['pressed on the pill, released on the candle', { press: { at: 9_900, onCandle: false } }, false],
    ['pressed elsewhere 1.5 s ago exactly', { press: { at: 8_500, onCandle: false } }, false],
    ['pressed elsewhere more than 1.5 s ago', { press: { at: 8_499, onCandle: false } }, true],
    ['with no press recorded', {}, true],
    ['from the keyboard, whatever the press', { fromKeyboard: true, press: { at: 9_990, onCandle: false } }, true],
    ['400 ms after the last counted one', { press: { at: 9_990, onCandle: true }, lastAcceptedAt: 9_600 }, false],
    ['600 ms after the last counted one', { press: { at: 9_990, onCandle: true }, lastAcceptedAt: 9_400 }, true],
    ['within 400 ms of a side swipe', { press: { at: 9_990, onCandle: true }, swallowUntil: 10_100 }, false],
  ])('%s: %s', (_name, over, accepted) => {
    expect(acceptCandleClick(click(over))).toBe(accepted);
  });
});

describe('the widget expanded', () => {
  const rest = { openLatch: false, pointerOverCandleOrPill: false, keyboardInside: false, menuOpen: false };
  it.each([
    ['at rest', rest, false],
    ['the pointer over the candle or pill', { ...rest, pointerOverCandleOrPill: true }, true],
    ['the pointer over it right after a candle click', { ...rest, pointerOverCandleOrPill: true, openLatch: true }, false],
    ['the keyboard inside, latch or not', { ...rest, keyboardInside: true, openLatch: true }, true],
    ['the menu open', { ...rest, menuOpen: true, openLatch: true }, true],
  ])('%s', (_name, input, expanded) => {
    expect(isExpanded(input)).toBe(expanded);
  });
});
