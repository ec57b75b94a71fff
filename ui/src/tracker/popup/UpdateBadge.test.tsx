// The popup's top bar per update status: the brand, "Update ready" with
// Restart, or "Updating" with its bar.
import { afterEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import type { UpdateStatus } from '../../kit/services/updater/updateStatus';
import { BrandWithUpdateBadge, useUpdateStatus } from './UpdateBadge';

afterEach(cleanup);

const draw = (status: UpdateStatus, onRestart = vi.fn()) => ({ onRestart, ...render(<BrandWithUpdateBadge live={false} status={status} onRestart={onRestart} />) });
const live = (c: HTMLElement) => c.querySelector('[aria-live="polite"]')?.textContent;

describe('the update badge', () => {
  it.each<[string, UpdateStatus]>([
    ['idle', { phase: 'idle' }],
    ['checking', { phase: 'checking' }],
    ['none', { phase: 'none' }],
    ['error', { phase: 'error', message: 'x' }],
    ['system-managed', { phase: 'system-managed', version: '9.9.9' }],
  ])('%s: the brand mark and the word Vantory, nothing spoken', (_phase, status) => {
    const { container } = draw(status);
    expect(container.querySelector('.tracker-popup__brand')?.textContent).toBe('Vantory');
    expect(screen.queryByRole('button')).toBeNull();
    expect(screen.queryByRole('progressbar')).toBeNull();
    expect(live(container)).toBe('');
  });

  it('ready: the mark, "Update ready" and Restart, which installs', () => {
    const { container, onRestart } = draw({ phase: 'ready', version: '9.9.9' });
    expect(container.querySelector('.tracker-popup__brand .candle')).not.toBeNull();
    expect(container.querySelector('.tracker-popup__update-word')?.textContent).toBe('Update ready');
    const restart = screen.getByRole('button', { name: 'Restart to install the update' });
    expect(restart.textContent).toBe('Restart');
    fireEvent.click(restart);
    expect(onRestart).toHaveBeenCalledTimes(1);
    expect(live(container)).toBe('Update ready');
  });

  it.each<[string, UpdateStatus, string, string | null, string]>([
    ['half downloaded', { phase: 'downloading', version: '9', received: 50, total: 100 }, 'Downloading the update', '50', '50%'],
    ['just started', { phase: 'downloading', version: '9', received: 1, total: 1000 }, 'Downloading the update', '0', '4%'],
    ['without a length', { phase: 'downloading', version: '9', received: 10 }, 'Downloading the update', null, ''],
    ['installing', { phase: 'installing', version: '9' }, 'Installing the update', null, ''],
  ])('%s: "Updating" with its bar', (_what, status, name, value, width) => {
    const { container } = draw(status);
    expect(container.querySelector('.tracker-popup__update-word')?.textContent).toBe('Updating');
    const bar = screen.getByRole('progressbar', { name });
    expect(bar.getAttribute('aria-valuenow')).toBe(value);
    expect(bar.classList.contains('is-moving')).toBe(value === null);
    expect((bar.firstElementChild as HTMLElement).style.width).toBe(width);
    expect(screen.queryByRole('button')).toBeNull();
    expect(live(container)).toBe(status.phase === 'installing' ? 'Installing the update' : 'Updating');
  });

  it("follows this window's status events", () => {
    function Probe() {
      return <BrandWithUpdateBadge live={false} status={useUpdateStatus()} />;
    }
    const { container } = render(<Probe />);
    expect(container.textContent).toContain('Vantory');
    act(() => void window.dispatchEvent(new CustomEvent('vantory:update-status', { detail: { phase: 'ready', version: '9.9.9' } })));
    expect(screen.getByRole('button', { name: 'Restart to install the update' })).toBeTruthy();
    act(() => void window.dispatchEvent(new CustomEvent('vantory:update-status', { detail: { phase: 'installing', version: '9.9.9' } })));
    expect(screen.getByRole('progressbar', { name: 'Installing the update' })).toBeTruthy();
  });
});
