import { afterEach, describe, expect, it } from 'vitest';
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { installFakeBridge } from '../../testing/fakeBridge';
import { DashboardWindowControls } from './DashboardWindowControls';
import { DashboardTopBar } from './DashboardTopBar';

afterEach(() => {
  cleanup();
  delete window.__vantory;
});

const noop = () => {};
const bar = { rail: true, toggleRail: noop, theme: 'light' as const, changeTheme: noop, openPalette: noop, openNotifications: noop, mac: false };

describe("the dashboard's window buttons", () => {
  it('follow the window on every resize: fullscreen, maximized, and what each press asks for', async () => {
    const fake = installFakeBridge('dashboard');
    const state = { maximized: false, fullscreen: false };
    fake.handlers.set('plugin:window|is_maximized', () => state.maximized);
    fake.handlers.set('plugin:window|is_fullscreen', () => state.fullscreen);
    for (const op of ['set_fullscreen', 'minimize', 'toggle_maximize', 'close']) fake.handlers.set(`plugin:window|${op}`, () => null);
    render(<DashboardWindowControls />);
    const group = screen.getByRole('group', { name: 'Window controls' });
    expect(group.contains(screen.getByRole('button', { name: 'Minimize window' }))).toBe(true);
    await screen.findByRole('button', { name: 'Maximize window' });
    expect(screen.getByRole('button', { name: 'Enter fullscreen' }).getAttribute('title')).toBe('Fullscreen');

    state.maximized = true;
    state.fullscreen = true;
    act(() => fake.deliver('window:resized', null));
    expect((await screen.findByRole('button', { name: 'Restore window' })).getAttribute('title')).toBe('Restore down');
    await screen.findByRole('button', { name: 'Exit fullscreen' });

    // Fullscreen reads the window's state at the press and sets the opposite.
    state.fullscreen = false;
    fireEvent.click(screen.getByRole('button', { name: 'Exit fullscreen' }));
    await waitFor(() => expect(fake.calls.find((c) => c.cmd === 'plugin:window|set_fullscreen')?.args).toMatchObject({ value: true }));
    fireEvent.click(screen.getByRole('button', { name: 'Minimize window' }));
    fireEvent.click(screen.getByRole('button', { name: 'Restore window' }));
    fireEvent.click(screen.getByRole('button', { name: 'Close window' }));
    await waitFor(() => expect(fake.calls.map((c) => c.cmd).filter((c) => /minimize|toggle_maximize|close$/.test(c))).toEqual(['plugin:window|minimize', 'plugin:window|toggle_maximize', 'plugin:window|close']));
  });

  it('the top bar shows them only when asked, and is marked as having native controls otherwise', () => {
    const fake = installFakeBridge('dashboard');
    for (const op of ['is_maximized', 'is_fullscreen']) fake.handlers.set(`plugin:window|${op}`, () => false);
    const { container, rerender } = render(<DashboardTopBar {...bar} />);
    expect(container.querySelector('.nl-topbar')!.classList.contains('has-native-controls')).toBe(true);
    expect(screen.queryByRole('group', { name: 'Window controls' })).toBeNull();
    rerender(<DashboardTopBar {...bar} showWindowControls />);
    expect(container.querySelector('.nl-topbar')!.classList.contains('has-native-controls')).toBe(false);
    expect(screen.getByRole('group', { name: 'Window controls' })).toBeTruthy();
  });

  it('do nothing outside the desktop shell', () => {
    render(<DashboardWindowControls />);
    fireEvent.click(screen.getByRole('button', { name: 'Close window' }));
    expect(screen.getByRole('button', { name: 'Enter fullscreen' })).toBeTruthy();
  });
});
