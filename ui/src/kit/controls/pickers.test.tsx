import { afterEach, describe, expect, it } from 'vitest';
import { cleanup, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState } from 'react';
import { DatePicker } from './DatePicker';
import { RangePicker } from './RangePicker';
import { monthGrid, moveFocus } from './calendarMonth';

afterEach(cleanup);

function Harness({ initial = '2026-01-31', today = '2026-01-20' }: { initial?: string; today?: string }) {
  const [value, setValue] = useState(initial);
  return (
    <>
      <DatePicker value={value} onChange={setValue} today={today} label="Day to edit" />
      <output data-testid="value">{value}</output>
    </>
  );
}

describe('date picker', () => {
  it.each([
    ['2026-01-31', 'PageDown', '2026-02-01'],
    ['2026-03-15', 'PageUp', '2026-02-01'],
    ['2026-01-31', 'ArrowRight', '2026-02-01'],
    ['2026-01-07', 'ArrowUp', '2025-12-31'],
    ['2026-01-07', 'Home', '2026-01-05'],
    ['2026-01-07', 'End', '2026-01-11'],
  ])('from %s, %s lands on %s', (from, key, to) => expect(moveFocus(from, key)).toBe(to));

  it('shows six weeks from the Monday on or before the 1st', () => {
    const grid = monthGrid('2026-03-10');
    expect([grid.length, grid[0], grid[41]]).toEqual([42, '2026-02-23', '2026-04-05']);
  });

  it('opens on the value, moves by keys across months and chooses with Enter', async () => {
    const user = userEvent.setup();
    render(<Harness />);
    await user.click(screen.getByRole('button', { name: /Sat 31 Jan/ }));
    const dialog = screen.getByRole('dialog', { name: 'Day to edit' });
    expect(dialog.textContent).toContain('January 2026');
    expect(document.activeElement?.getAttribute('aria-label')).toMatch(/^Saturday,? 31 January 2026$/);
    expect(screen.getByRole('button', { name: /^Tuesday,? 20 January 2026$/ }).getAttribute('aria-current')).toBe('date');
    await user.keyboard('{PageDown}');
    expect(dialog.textContent).toContain('February 2026');
    expect(document.activeElement?.getAttribute('aria-label')).toMatch(/^Sunday,? 1 February 2026$/);
    expect(document.activeElement?.getAttribute('tabindex')).toBe('0');
    await user.keyboard('{ArrowLeft}{Enter}');
    expect(screen.getByTestId('value').textContent).toBe('2026-01-31');
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('the Today button chooses today; Escape closes and gives focus back', async () => {
    const user = userEvent.setup();
    render(<Harness />);
    const trigger = screen.getByRole('button', { name: /Sat 31 Jan/ });
    await user.click(trigger);
    expect(screen.getByText('Today · Jan 20')).toBeTruthy();
    await user.click(screen.getByRole('button', { name: 'Today' }));
    expect(screen.getByTestId('value').textContent).toBe('2026-01-20');
    await user.click(screen.getByRole('button', { name: /Tue 20 Jan/ }));
    await user.keyboard('{Escape}');
    expect(screen.queryByRole('dialog')).toBeNull();
    await new Promise((r) => requestAnimationFrame(r));
    expect(document.activeElement?.textContent).toContain('Tue 20 Jan');
  });
});

describe('range picker', () => {
  it('lists the presets with their days and chooses by keys', async () => {
    const user = userEvent.setup();
    let chosen = 'last7';
    render(<RangePicker value="last7" onChange={(k) => (chosen = k)} getRange={(k) => ({ ...(k === 'today' ? { start: '2026-09-14', end: '2026-09-14' } : { start: '2026-09-08', end: '2026-09-14' }), key: k, label: k, days: [] })} />);
    // The button reads as its label and the chosen preset, the words it shows.
    await user.click(screen.getByRole('button', { name: 'Date range: Last 7 days' }));
    const items = screen.getAllByRole('menuitemradio');
    expect(items.map((i) => i.textContent)).toEqual([
      'Last 7 days8 Sep – 14 Sep',
      'Last 28 days8 Sep – 14 Sep',
      'This week8 Sep – 14 Sep',
      'This month8 Sep – 14 Sep',
      'Today14 Sep',
    ]);
    expect(screen.getByText('Through Sep 14, 2026')).toBeTruthy();
    expect(document.activeElement).toBe(items[0]);
    await user.keyboard('{ArrowUp}');
    expect(document.activeElement).toBe(items[4]);
    await user.keyboard('{Home}{ArrowDown}{Enter}');
    expect(chosen).toBe('last28');
    expect(screen.queryByRole('menu')).toBeNull();
  });
});
