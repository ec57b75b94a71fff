import { afterEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, render } from '@testing-library/react';
import { LayerFade } from './LayerFade';
import { measureShapes } from './useClickThrough';

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const layers = (root: HTMLElement) => [...root.querySelectorAll('.mini-layer')].map((l) => [l.textContent, l.classList.contains('mini-layer--leaving')]);

describe('the slot layers', () => {
  it('fade the old one out over 200 ms beside the new one, which alone takes the pointer', () => {
    vi.useFakeTimers();
    const slot = (key: string | null, text: string) => (
      <div className="mini"><LayerFade layerKey={key}>{key ? <div data-region="popover">{text}</div> : null}</LayerFade></div>
    );
    const { container, rerender } = render(slot('card:a', 'Away 6m'));
    expect(layers(container)).toEqual([['Away 6m', false]]);
    rerender(slot('chip:kept', 'Kept. Back to it.'));
    expect(layers(container)).toEqual([['Kept. Back to it.', false], ['Away 6m', true]]);
    expect(container.querySelector('.mini-layer--leaving')?.hasAttribute('inert')).toBe(true);
    // The leaving card is no shape of the widget's: the click-through region is the new one's.
    vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockImplementation(function (this: HTMLElement) {
      return { left: 0, top: 0, width: this.textContent === 'Away 6m' ? 300 : 120, height: 40, right: 0, bottom: 0, x: 0, y: 0, toJSON: () => ({}) } as DOMRect;
    });
    expect(measureShapes(container.firstElementChild as HTMLElement).find((r) => r.name === 'popover')?.rect?.width).toBe(120);
    // A render in between (the widget's second) keeps the fade going.
    rerender(slot('chip:kept', 'Kept. Back to it.'));
    act(() => void vi.advanceTimersByTime(199));
    expect(layers(container)).toHaveLength(2);
    act(() => void vi.advanceTimersByTime(1));
    expect(layers(container)).toEqual([['Kept. Back to it.', false]]);
    // Nothing to show: the last layer fades and goes.
    rerender(slot(null, ''));
    expect(layers(container)).toEqual([['Kept. Back to it.', true]]);
    act(() => void vi.advanceTimersByTime(200));
    expect(layers(container)).toEqual([]);
  });
});
