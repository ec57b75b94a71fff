import { afterEach, describe, expect, it } from 'vitest';
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { installFakeBridge } from '../testing/fakeBridge';
import { WindowControls } from './WindowControls';

afterEach(() => {
  cleanup();
  delete window.__vantory;
});

describe('WindowControls', () => {
  it('double-clicking a button does not toggle maximise; the strip does', () => {
    const fake = installFakeBridge('dashboard');
    for (const op of ['is_maximized', 'minimize', 'toggle_maximize']) fake.handlers.set(`plugin:window|${op}`, () => false);
    const { container } = render(<WindowControls />);
    fireEvent.doubleClick(screen.getByLabelText('Minimise'));
    expect(fake.calls.some((c) => c.cmd === 'plugin:window|toggle_maximize')).toBe(false);
    fireEvent.doubleClick(container.querySelector('.app-shell__frame')!);
    expect(fake.calls.filter((c) => c.cmd === 'plugin:window|toggle_maximize')).toHaveLength(1);
  });
  it('without maximise there is no maximise button and no double-click toggle', () => {
    const fake = installFakeBridge('dashboard');
    fake.handlers.set('plugin:window|is_maximized', () => false);
    const { container } = render(<WindowControls maximizable={false} />);
    expect(screen.queryByLabelText('Maximise')).toBeNull();
    expect(screen.getByLabelText('Close').className).toBe('is-close');
    fireEvent.doubleClick(container.querySelector('.app-shell__frame')!);
    expect(fake.calls.some((c) => c.cmd === 'plugin:window|toggle_maximize')).toBe(false);
  });
});
