import { afterEach, describe, expect, it } from 'vitest';
import { act, cleanup, fireEvent, render, renderHook, screen, waitFor } from '@testing-library/react';
import { installFakeBridge } from '../../testing/fakeBridge';
import { useLiveChrome, WindowControls } from './WindowControls';

afterEach(() => {
  cleanup();
  delete window.__vantory;
});

describe('WindowControls', () => {
  it('double-clicking a button does not toggle maximise; the strip does', () => {
    const fake = installFakeBridge('dashboard');
    for (const op of ['is_maximized', 'minimize', 'toggle_maximize']) fake.handlers.set(`plugin:window|${op}`, () => false);
    const { container } = render(<WindowControls />);
    fireEvent.doubleClick(screen.getByLabelText('Minimize'));
    expect(fake.calls.some((c) => c.cmd === 'plugin:window|toggle_maximize')).toBe(false);
    fireEvent.doubleClick(container.querySelector('.app-shell__frame')!);
    expect(fake.calls.filter((c) => c.cmd === 'plugin:window|toggle_maximize')).toHaveLength(1);
  });
  it('without maximise there is no maximise button and no double-click toggle', () => {
    const fake = installFakeBridge('dashboard');
    fake.handlers.set('plugin:window|is_maximized', () => false);
    const { container } = render(<WindowControls maximizable={false} />);
    expect(screen.queryByLabelText('Maximize')).toBeNull();
    expect(screen.getByLabelText('Close').className).toBe('is-close');
    fireEvent.doubleClick(container.querySelector('.app-shell__frame')!);
    expect(fake.calls.some((c) => c.cmd === 'plugin:window|toggle_maximize')).toBe(false);
  });
});

describe('the window state, read again on every resize', () => {
  it('the maximise button follows the window, and a strip that is gone stops listening', async () => {
    const fake = installFakeBridge('dashboard');
    let maximized = false;
    fake.handlers.set('plugin:window|is_maximized', () => maximized);
    const { unmount } = render(<WindowControls />);
    await screen.findByLabelText('Maximize');
    maximized = true;
    act(() => fake.deliver('window:resized', null));
    await screen.findByLabelText('Restore');
    expect(fake.listenerCount('window:resized')).toBe(1);
    unmount();
    expect(fake.listenerCount('window:resized')).toBe(0);
  });

  it('a subscription that lands after the strip is gone is dropped as it lands', async () => {
    const fake = installFakeBridge('dashboard');
    fake.handlers.set('plugin:window|is_maximized', () => false);
    fake.holdListens = true;
    const { unmount } = render(<WindowControls />);
    unmount();
    fake.releaseListens();
    await act(async () => {});
    expect(fake.listenerCount('window:resized')).toBe(0);
  });

  it('the live chrome is read again after a resize', async () => {
    const fake = installFakeBridge('main');
    let maximizable = true;
    fake.handlers.set('plugin:window|is_decorated', () => false);
    fake.handlers.set('plugin:window|is_maximizable', () => maximizable);
    const { result } = renderHook(() => useLiveChrome());
    await waitFor(() => expect(result.current.maximizable).toBe(true));
    maximizable = false;
    act(() => fake.deliver('window:resized', null));
    await waitFor(() => expect(result.current.maximizable).toBe(false));
  });
});
