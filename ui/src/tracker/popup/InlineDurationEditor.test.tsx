import { afterEach, describe, expect, it, vi } from 'vitest';
import { cleanup, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { clampMinutes, stepMinutes } from './durationLimits';
import { InlineDurationEditor } from './InlineDurationEditor';

afterEach(cleanup);

describe('duration limits', () => {
  it.each([
    ['focus', 200, 120],
    ['focus', 2, 5],
    ['focus', 37.4, 37],
    ['break', 7, 7],
    ['break', 0, 1],
    ['break', '31', 30],
    ['break', '', null],
    ['focus', 'abc', null],
  ] as const)('%s %o → %o', (part, value, expected) => expect(clampMinutes(part, value)).toBe(expected));

  it.each([
    ['focus', 25, 1, 30],
    ['focus', 120, 1, 120],
    ['focus', 5, -1, 5],
    ['break', 5, -1, 4],
    ['break', 30, 1, 30],
  ] as const)('%s %d stepped %d → %d', (part, value, direction, expected) => expect(stepMinutes(part, value, direction)).toBe(expected));
});

function editor(part: 'focus' | 'break', minutes: number) {
  const onApply = vi.fn();
  const onClose = vi.fn();
  render(<InlineDurationEditor part={part} minutes={minutes} onApply={onApply} onClose={onClose} />);
  return { onApply, onClose, user: userEvent.setup() };
}

describe('the inline duration editor', () => {
  it('opens with the keyboard on its value, so the arrows step at once', async () => {
    const { user } = editor('break', 5);
    const value = screen.getByRole('button', { name: 'Break minutes' });
    expect(document.activeElement).toBe(value);
    await user.keyboard('{ArrowUp}');
    expect(value.textContent).toBe('6m');
  });

  it('typing "7" in the break editor and Enter applies 7 minutes', async () => {
    const { onApply, user } = editor('break', 5);
    screen.getByRole('button', { name: 'Break minutes' }).focus();
    await user.keyboard('7{Enter}');
    expect(onApply).toHaveBeenCalledWith(7);
  });

  it('typing "200" in the focus editor applies 120', async () => {
    const { onApply, user } = editor('focus', 25);
    screen.getByRole('button', { name: 'Focus minutes' }).focus();
    await user.keyboard('200');
    await user.keyboard('{Enter}');
    expect(onApply).toHaveBeenCalledWith(120);
  });

  it('steps with the arrows and the buttons, jumps with Home and End, applies with Apply, and closes on Escape', async () => {
    const { onApply, onClose, user } = editor('focus', 25);
    const value = screen.getByRole('button', { name: 'Focus minutes' });
    value.focus();
    await user.keyboard('{ArrowUp}{ArrowUp}');
    expect(value.textContent).toBe('35m');
    await user.keyboard('{End}');
    expect(screen.getByRole('button', { name: 'Increase focus minutes' })).toHaveProperty('disabled', true);
    await user.keyboard('{Home}');
    expect(value.textContent).toBe('5m');
    await user.click(screen.getByRole('button', { name: 'Increase focus minutes' }));
    await user.click(screen.getByRole('button', { name: 'Apply focus minutes' }));
    expect(onApply).toHaveBeenCalledWith(10);
    screen.getByRole('button', { name: 'Focus minutes' }).focus();
    await user.keyboard('{Escape}');
    expect(onClose).toHaveBeenCalled();
  });

  it('a click on the value gives a number field; an empty field applies nothing', async () => {
    const { onApply, user } = editor('break', 5);
    await user.click(screen.getByRole('button', { name: 'Break minutes' }));
    const field = screen.getByRole('textbox', { name: 'Break minutes' });
    await user.clear(field);
    await user.keyboard('{Enter}');
    expect(onApply).not.toHaveBeenCalled();
    await user.type(field, '12{Enter}');
    expect(onApply).toHaveBeenCalledWith(12);
  });
});
