// A build without its cloud configuration (no shell settings here) shows the
// misconfigured-build screen in every window, whatever the role; the dashboard
// window still signals that it is ready, so the tracker window shows it.
import { afterEach, describe, expect, it, vi } from 'vitest';
import { cleanup, render, screen } from '@testing-library/react';
import { installFakeBridge } from '../testing/fakeBridge';
import { Root } from './Root';

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  delete window.__vantory;
  window.history.replaceState(null, '', '/');
});

describe('a build without its cloud configuration', () => {
  it.each([
    ['main', '?view=main'],
    ['mini', '?view=mini'],
    ['dashboard', '?view=dashboard&page=reports'],
  ])('the %s window shows the misconfigured-build screen', async (view, search) => {
    vi.spyOn(console, 'info').mockImplementation(() => {});
    const fake = installFakeBridge(view);
    fake.handlers.set('get_current_user', () => ({ id: 'p1', auth_user_id: null, onboarding_completed: 1 }));
    fake.handlers.set('load_onboarding_progress', () => ({ current_screen: null, completed: true, responses: [] }));
    window.history.replaceState(null, '', `/${search}`);
    render(<Root view={view} />);
    // The tracker's frame is a lazy chunk: under a parallel run on a crowded machine its import
    // took more than 15 s.
    expect(await screen.findByText('CFG-MISSING', undefined, { timeout: 45_000 })).toBeTruthy();
    expect(screen.getByText(/packaged without its cloud configuration/)).toBeTruthy();
    if (view === 'dashboard') await vi.waitFor(() => expect(fake.emitted.map((e) => e.event)).toContain('dashboard:ready'));
  }, 60_000);
});
