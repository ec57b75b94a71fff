import { afterEach, describe, expect, it } from 'vitest';
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { ColourSwatches } from './ColourSwatches';

afterEach(cleanup);

const COLOURS = ['#e9a45a', '#60bb98', '#809de0', '#d77a61'];

function Editor({ initial }: { initial: string }) {
  const [colour, setColour] = useState(initial);
  return <ColourSwatches colours={COLOURS} value={colour} onChange={setColour} />;
}

const radios = () => screen.getAllByRole('radio');
const stops = () => radios().filter((r) => r.tabIndex === 0).map((r) => r.getAttribute('aria-label'));
const checked = () => radios().filter((r) => r.getAttribute('aria-checked') === 'true').map((r) => r.getAttribute('aria-label'));

describe('project colour swatches', () => {
  it('take one Tab stop, the chosen swatch (compared in any case)', () => {
    render(<Editor initial="#D77A61" />);
    expect(stops()).toEqual(['Colour #d77a61']);
    expect(checked()).toEqual(['Colour #d77a61']);
  });

  it('with no swatch chosen the first one is the Tab stop', () => {
    render(<Editor initial="#123456" />);
    expect(stops()).toEqual(['Colour #e9a45a']);
    expect(checked()).toEqual([]);
  });

  it.each([
    ['ArrowRight', '#809de0', 'Colour #d77a61'],
    ['ArrowDown', '#809de0', 'Colour #d77a61'],
    ['ArrowRight', '#d77a61', 'Colour #e9a45a'],
    ['ArrowLeft', '#e9a45a', 'Colour #d77a61'],
    ['ArrowUp', '#60bb98', 'Colour #e9a45a'],
    ['Home', '#809de0', 'Colour #e9a45a'],
    ['End', '#60bb98', 'Colour #d77a61'],
  ])('%s from %s chooses and focuses %s, the only Tab stop', (key, from, to) => {
    render(<Editor initial={from} />);
    const start = screen.getByRole('radio', { name: `Colour ${from}` });
    start.focus();
    expect(fireEvent.keyDown(start, { key })).toBe(false);
    expect(checked()).toEqual([to]);
    expect(document.activeElement).toBe(screen.getByRole('radio', { name: to }));
    expect(stops()).toEqual([to]);
  });

  it('other keys are left to the page (Tab moves on)', () => {
    render(<Editor initial="#60bb98" />);
    const start = screen.getByRole('radio', { name: 'Colour #60bb98' });
    start.focus();
    expect(fireEvent.keyDown(start, { key: 'Tab' })).toBe(true);
    expect(checked()).toEqual(['Colour #60bb98']);
  });

  it('a click chooses its swatch', () => {
    render(<Editor initial="#60bb98" />);
    fireEvent.click(screen.getByRole('radio', { name: 'Colour #809de0' }));
    expect(checked()).toEqual(['Colour #809de0']);
    expect(stops()).toEqual(['Colour #809de0']);
  });
});
