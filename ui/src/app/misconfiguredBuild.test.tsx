// A build without its cloud configuration (no shell settings here) shows the
// misconfigured-build screen in every window, whatever the role.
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
    fake.handlers.set('load_onboarding_progress', () => ({ completed: true, responses: [] }));
    window.history.replaceState(null, '', `/${search}`);
    render(<Root view={view} />);
    expect(await screen.findByText('CFG-MISSING')).toBeTruthy();
    expect(screen.getByText(/packaged without its cloud configuration/)).toBeTruthy();
  });
});
