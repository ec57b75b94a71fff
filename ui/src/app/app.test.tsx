import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { installFakeBridge, type FakeBridge } from '../testing/fakeBridge';
import { ErrorBoundary } from './ErrorBoundary';
import { CrashCard } from './CrashCard';
import { crashDetails, toError } from './crashDetails';
import { legacyInitialPage, readEntryParams } from '../kit/shell/roles';
import { accessFromIdentity, type AccessInput } from './auxiliaryAccess';
import { suppressContextMenu } from './contextMenu';
import { Root } from './Root';

// These roles run in a build that carries its cloud configuration; the client
// itself stays the offline one, so no session is ever found.
vi.mock('../cloud/cloudClient', async (original) => ({ ...(await original<typeof import('../cloud/cloudClient')>()), isCloudConfigured: true }));

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  delete window.__vantory;
});

describe('crash details', () => {
  it.each([
    ['main', 'boom', 'Vantory 0.4.1 · main window\nError: boom'],
    ['dashboard', new TypeError('x is undefined'), 'Vantory 0.4.1 · dashboard window\nTypeError: x is undefined'],
    ['main', new Error(''), 'Vantory 0.4.1 · main window\nError: (no message)'],
    ['main', undefined, 'Vantory 0.4.1 · main window\nError: Unknown error'],
  ])('%s window, thrown %j', (scope, thrown, text) => {
    expect(crashDetails(scope, toError(thrown))).toBe(text);
  });
  it('no error at all', () => {
    expect(crashDetails('mini', null)).toBe('Vantory 0.4.1 · mini window\nNo error message.');
  });
});

function Thrower({ value }: { value: unknown }): never {
  throw value;
}

describe('error boundary and crash card', () => {
  beforeEach(() => vi.spyOn(console, 'error').mockImplementation(() => {}));

  it('a render error logs with the scope and shows the crash card; copy gives both lines', async () => {
    const writeText = vi.fn().mockResolvedValue(undefined);
    Object.defineProperty(navigator, 'clipboard', { value: { writeText }, configurable: true });
    render(
      <ErrorBoundary scope="main" fallback={(error) => <CrashCard scope="main" error={error} />}>
        <Thrower value="plain text failure" />
      </ErrorBoundary>,
    );
    expect(screen.getByRole('alert').textContent).toContain('Vantory hit a snag.');
    expect(screen.getByText('Your tracked time is safe on this device.')).toBeTruthy();
    expect(console.error).toHaveBeenCalledWith('[ERROR_BOUNDARY] main crashed:', 'plain text failure', expect.any(String));
    await act(async () => fireEvent.click(screen.getByText('Copy details')));
    expect(writeText).toHaveBeenCalledWith('Vantory 0.4.1 · main window\nError: plain text failure');
    expect(screen.getByText('Copied')).toBeTruthy();
  });

  it('falls back to the copy command and says when it failed', async () => {
    Object.defineProperty(navigator, 'clipboard', { value: { writeText: () => Promise.reject(new Error('no')) }, configurable: true });
    (document as unknown as { execCommand: () => boolean }).execCommand = () => false;
    render(<CrashCard scope="dashboard" error={new Error('x')} />);
    await act(async () => fireEvent.click(screen.getByText('Copy details')));
    expect(screen.getByText('Couldn’t copy')).toBeTruthy();
    expect(document.querySelector('textarea')).toBeNull();
  });

  it('the tracker popup floats; other windows use the canvas', () => {
    const { container, unmount } = render(<CrashCard scope="main" error={null} />);
    expect(container.querySelector('.crash--float')).toBeTruthy();
    unmount();
    const other = render(<CrashCard scope="dashboard" error={null} />);
    expect(other.container.querySelector('.crash--canvas')).toBeTruthy();
  });

  it('the widget renders nothing after a crash', () => {
    const { container } = render(
      <ErrorBoundary scope="mini">
        <Thrower value={new Error('x')} />
      </ErrorBoundary>,
    );
    expect(container.innerHTML).toBe('');
  });
});

describe('entry parameters', () => {
  it.each([
    ['', 'main'],
    ['?view=mini', 'mini'],
    ['?view=dashboard&page=reports&shell=legacy', 'dashboard'],
  ])('%s → %s', (search, view) => expect(readEntryParams(search).view).toBe(view));
  it.each([
    ['reports', 'reports'],
    ['calendar', 'dashboard'],
    ['projects/new-project', 'dashboard'],
    [undefined, 'dashboard'],
    ['candle-lab', 'candle-lab'],
  ])('legacy first page of %j is %s', (page, first) => expect(legacyInitialPage(page)).toBe(first));
});

describe('auxiliary access from identity', () => {
  const none: AccessInput = { authLoading: false, session: null, sessionStatus: 'none', userLoading: false, currentUser: null };
  const onboarded = { id: 'profile-123456789', auth_user_id: 'acct-123456789', onboarding_completed: 1 };
  it.each([
    ['linked and onboarded', { ...none, currentUser: onboarded }, 'allowed'],
    ['session of the same account', { ...none, currentUser: onboarded, session: { user: { id: 'acct-123456789' } } }, 'allowed'],
    ['session of another account, loading', { ...none, currentUser: onboarded, session: { user: { id: 'other' } }, userLoading: true }, 'checking'],
    ['still loading', { ...none, authLoading: true }, 'checking'],
    ['unconfirmed session', { ...none, session: { user: { id: 'a', email_confirmed_at: null } } }, 'denied'],
    ['nothing known', none, 'verify'],
  ] as const)('%s → %s', (_name, input, access) => {
    expect(accessFromIdentity(input as AccessInput).access).toBe(access);
  });
});

describe('context menu', () => {
  it('is kept in text fields and suppressed elsewhere', () => {
    const stop = suppressContextMenu();
    document.body.innerHTML = '<input id="field"><div id="plain"></div><div id="ed" contenteditable="true"></div>';
    const fire = (id: string) => {
      const event = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
      document.getElementById(id)!.dispatchEvent(event);
      return event.defaultPrevented;
    };
    expect(fire('field')).toBe(false);
    expect(fire('plain')).toBe(true);
    stop();
    expect(fire('plain')).toBe(false);
  });
});

describe('roles', () => {
  let fake: FakeBridge;
  const setView = (search: string) => window.history.replaceState(null, '', `/${search}`);
  beforeEach(() => {
    fake = installFakeBridge('dashboard');
    bridges.push(fake);
    fake.handlers.set('get_current_user', () => ({ id: 'p1', auth_user_id: null, onboarding_completed: 0 }));
  });
  afterEach(() => setView(''));
  // The tracker window answers the dashboard's ask for its session: none. The
  // window's borrower listens on the bridge of the test that first asked, so the
  // answer goes out on every bridge of this file.
  const bridges: FakeBridge[] = [];
  const answerSessionAsk = async () => {
    await vi.waitFor(() => expect(fake.emitted.some((e) => e.target === 'main' && e.event === 'auth:session-request')).toBe(true));
    act(() => bridges.forEach((b) => b.deliver('auth:session', { loading: false, status: 'none', session: null }, 'main')));
  };

  it('a dashboard whose saved onboarding is complete opens the legacy shell on its page', async () => {
    vi.spyOn(console, 'info').mockImplementation(() => {});
    fake.handlers.set('load_onboarding_progress', () => ({ current_screen: null, completed: true, responses: [{ question_key: 'q', response_value: null, answered_at: '2026-01-01T09:00:00Z' }] }));
    setView('?view=dashboard&shell=legacy&page=reports');
    const { container } = render(<Root view="dashboard" />);
    await answerSessionAsk();
    // The legacy shell is a large lazy chunk: under a parallel run on a crowded machine its import
    // took more than 15 s.
    await vi.waitFor(() => expect(container.querySelector('.legacy-content')?.getAttribute('data-page')).toBe('reports'), { timeout: 45_000 });
    await vi.waitFor(() => expect(container.querySelector('.legacy-content h1')?.textContent).toBe('Analytics'), { timeout: 10_000 });
  }, 60_000);

  it('a dashboard without completed onboarding asks to sign in and still signals readiness', async () => {
    vi.spyOn(console, 'info').mockImplementation(() => {});
    fake.handlers.set('load_onboarding_progress', () => ({ current_screen: null, completed: false, responses: [] }));
    setView('?view=dashboard');
    render(<Root view="dashboard" />);
    await answerSessionAsk();
    expect(await screen.findByText('Sign in to Vantory')).toBeTruthy();
    expect(screen.getByText('Your dashboard opens after you sign in and finish setup.')).toBeTruthy();
    await vi.waitFor(() => expect(fake.emitted.map((e) => e.event)).toContain('dashboard:ready'));
  });

  it('the widget shows nothing until access is allowed', async () => {
    vi.spyOn(console, 'info').mockImplementation(() => {});
    fake.handlers.set('load_onboarding_progress', () => ({ current_screen: null, completed: false, responses: [] }));
    setView('?view=mini');
    const { container } = render(<Root view="mini" />);
    await act(async () => {});
    expect(container.querySelector('.mini-root')).toBeNull();
  });
});
