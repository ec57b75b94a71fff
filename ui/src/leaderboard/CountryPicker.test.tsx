import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState } from 'react';
import { afterEach, describe, expect, it } from 'vitest';
import { CountryPicker } from './CountryPicker';

function Picker({ start = '' }: { start?: string }) {
  const [value, setValue] = useState(start);
  return (
    <>
      <span id="country-label">Country</span>
      <CountryPicker value={value} onChange={setValue} id="country" labelId="country-label" />
      <output data-testid="value">{value}</output>
    </>
  );
}

afterEach(cleanup);

const frame = () => new Promise((r) => requestAnimationFrame(() => r(null)));

describe('CountryPicker', () => {
  it('opens with a cleared, focused search; Enter picks the first match and closes', async () => {
    const user = userEvent.setup();
    render(<Picker />);
    expect(screen.getByRole('button', { name: /Country/ }).textContent).toContain("Don't show");
    await user.click(screen.getByRole('button', { name: /Country/ }));
    await frame();
    const search = screen.getByRole('textbox', { name: 'Find a country' });
    expect(document.activeElement).toBe(search);
    await user.type(search, 'germ');
    expect(screen.getAllByRole('option').map((o) => o.textContent)).toEqual(['GermanyDE']);
    await user.keyboard('{Enter}');
    expect(screen.getByTestId('value').textContent).toBe('DE');
    expect(screen.queryByRole('dialog', { name: 'Country' })).toBeNull();
    await user.click(screen.getByRole('button', { name: /Country/ }));
    await frame();
    expect((screen.getByRole('textbox', { name: 'Find a country' }) as HTMLInputElement).value).toBe('');
  });

  it('moves from the field to the list and back, jumps with Home and End, and says when nothing matches', async () => {
    const user = userEvent.setup();
    render(<Picker start="FR" />);
    await user.click(screen.getByRole('button', { name: /Country/ }));
    await frame();
    const search = screen.getByRole('textbox', { name: 'Find a country' });
    await user.type(search, 'ca');
    fireEvent.keyDown(search, { key: 'ArrowDown' });
    const options = screen.getAllByRole('option');
    expect(document.activeElement).toBe(options[0]);
    fireEvent.keyDown(options[0], { key: 'End' });
    expect(document.activeElement).toBe(options[options.length - 1]);
    fireEvent.keyDown(options[options.length - 1], { key: 'Home' });
    expect(document.activeElement).toBe(options[0]);
    fireEvent.keyDown(options[0], { key: 'ArrowUp' });
    expect(document.activeElement).toBe(search);
    await user.clear(search);
    await user.type(search, ' zzq ');
    expect(screen.getByText('No country matches “zzq”.')).toBeTruthy();
    expect(screen.getByTestId('value').textContent).toBe('FR');
  });
});
