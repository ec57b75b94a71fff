import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { cleanup, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { dashboardState, resetDashboardStores } from '../../kit/data/dashboardStores';
import type { PageProps } from '../../kit/nav/drawerRequest';
import { WIDGET_PREFS_KEY } from '../protocol/prefs';
import type { PageTryResult } from './tryFromPage';

const viewer = vi.hoisted(() => ({ user: { notifications_enabled: true } as Record<string, unknown> }));
vi.mock('../../kit/data/hooks', () => ({
  useViewer: () => ({ user: viewer.user, timeFormat: '24h', loading: false }),
  useReportRecords: () => ({ records: [], hours: {}, loading: false, error: null, refresh: async () => undefined }),
}));
const tries = vi.hoisted(() => ({ calls: [] as string[], answer: null as null | ((r: PageTryResult) => void) }));
vi.mock('./tryFromPage', () => ({
  tryMomentFromPage: (key: string) => {
    tries.calls.push(key);
    return new Promise<PageTryResult>((resolve) => (tries.answer = resolve));
  },
}));

const { WidgetPage } = await import('./WidgetPage');

const props = (over: Partial<PageProps> = {}): PageProps => ({ route: 'widget', navigate: vi.fn(), openDrawer: vi.fn(), openSettings: vi.fn(), say: vi.fn(), ...over });
const momentButton = (key: string) => document.querySelector<HTMLButtonElement>(`[data-moment="${key}"]`)!;
const momentButtons = () => [...document.querySelectorAll<HTMLButtonElement>('[data-moment]')];

beforeEach(() => {
  resetDashboardStores();
  localStorage.removeItem(WIDGET_PREFS_KEY);
  viewer.user = { notifications_enabled: true };
  tries.calls = [];
  tries.answer = null;
});
afterEach(cleanup);

describe('the widget page', () => {
  it('with notifications off and the widget on offers Open Notifications and disables every moment', async () => {
    viewer.user = { notifications_enabled: false };
    const p = props();
    render(<WidgetPage {...p} />);
    expect(screen.getByText('Notifications are off, so the candle keeps quiet.')).toBeTruthy();
    expect(momentButtons().length).toBe(22);
    expect(momentButtons().every((b) => b.disabled)).toBe(true);
    await userEvent.click(screen.getByRole('button', { name: 'Open Notifications' }));
    expect(p.openSettings).toHaveBeenCalledWith('notifications');
  });

  it('with the widget switched off offers to show it, which turns it on', async () => {
    localStorage.setItem(WIDGET_PREFS_KEY, JSON.stringify({ enabled: false }));
    render(<WidgetPage {...props()} />);
    expect(screen.getByText('The widget is switched off, so it cannot speak.')).toBeTruthy();
    await userEvent.click(screen.getByRole('button', { name: 'Show the widget' }));
    await screen.findByText('Tap a moment. The candle says it on your desktop.');
    expect(screen.queryByText('The widget is switched off, so it cannot speak.')).toBeNull();
    expect(JSON.parse(localStorage.getItem(WIDGET_PREFS_KEY)!).enabled).toBe(true);
    expect(momentButton('idle').disabled).toBe(false);
  });

  it('during a try of idle disables every other moment, ignores a second press, then shows the answer', async () => {
    const p = props();
    render(<WidgetPage {...p} />);
    await userEvent.click(momentButton('idle'));
    expect(screen.getByText('Asking the candle…')).toBeTruthy();
    expect(momentButtons().filter((b) => !b.disabled).map((b) => b.dataset.moment)).toEqual(['idle']);
    await userEvent.click(momentButton('idle'));
    expect(tries.calls).toEqual(['idle']);
    tries.answer!({ delivered: true, text: 'The candle is saying it on your desktop' });
    await screen.findByText('The candle is saying it on your desktop');
    expect(p.say).toHaveBeenCalledWith('The candle is saying it on your desktop');
    expect(momentButtons().every((b) => !b.disabled)).toBe(true);
    expect(momentButton('idle').getAttribute('aria-pressed')).toBe('true');
  });

  it('an undelivered try keeps no speaking mark', async () => {
    render(<WidgetPage {...props()} />);
    await userEvent.click(momentButton('goal-reached'));
    tries.answer!({ delivered: false, text: 'The candle could not be reached. Try again.' });
    await screen.findByText('The candle could not be reached. Try again.');
    expect(momentButton('goal-reached').getAttribute('aria-pressed')).toBe('false');
  });

  it('with no projects speaks of "Your project" and draws it in #809de0', () => {
    render(<WidgetPage {...props()} />);
    expect(momentButton('autostart-lit').title).toMatch(/Your project/);
    const rest = document.querySelector('[data-still="rest"]')!;
    expect(within(rest as HTMLElement).getByText('Your project')).toBeTruthy();
    expect((rest.querySelector('.mini-pill .mini-dot') as HTMLElement).style.background).toBe('rgb(128, 157, 224)');
  });

  it('shows three later moments, nine stills and the tracking note', () => {
    render(<WidgetPage {...props()} />);
    expect(within(screen.getByRole('group', { name: 'Later' })).getAllByRole('button').map((b) => b.textContent)).toEqual([
      expect.stringContaining('A planned block starts'), expect.stringContaining('Block over, next one'), expect.stringContaining('Past the estimate'),
    ]);
    expect(document.querySelectorAll('[data-still]').length).toBe(9);
    expect(screen.getByText('Not tracking. Start here, or light the candle from the widget.')).toBeTruthy();
    expect((document.querySelector('.wp-status') as HTMLElement).dataset.paused).toBe('true');
  });

  it('while tracking names the project in the status and the note', () => {
    const alpha = { ...dashboardState.get().project, id: 'a', name: 'Alpha', color: '#EF4444', real: true, status: 'Active' as const };
    dashboardState.update({ tracking: true, project: alpha, projectId: 'a', projects: [alpha] });
    render(<WidgetPage {...props()} />);
    expect(screen.getByText('Tracking Alpha').dataset.paused).toBe('false');
    expect(screen.getByText('Counting on Alpha.')).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Alpha' }).getAttribute('aria-pressed')).toBe('true');
    expect(screen.getByRole('button', { name: 'Alpha' }).title).toBe('Switch to Alpha');
  });

  it.each([
    ['a user who never chose: on, every 15 minutes', { id: 'u1', notifications_enabled: true }, 'Ask me every 15 minutes', 'true'],
    ['the user\'s own choice and interval', { id: 'u2', notifications_enabled: true, project_check_in_enabled: 0, project_check_in_choice_at: '2026-03-01T09:00:00Z', project_check_in_interval_minutes: 30 },
      'Ask me every 30 minutes', 'false'],
  ])('the Switch project still has the check-in switch: %s', (_name, user, label, checked) => {
    viewer.user = user;
    render(<WidgetPage {...props()} />);
    const menu = document.querySelector('[data-still="switch"] .mini-menu') as HTMLElement;
    const row = menu.querySelector('[role="menuitemcheckbox"]') as HTMLElement;
    expect([row.textContent, row.getAttribute('aria-checked')]).toEqual([label, checked]);
    // The switch row comes first, then the projects.
    expect(menu.firstElementChild).toBe(row);
  });

  it('draws each still card with its picture, as the widget does', () => {
    render(<WidgetPage {...props()} />);
    const picture = (still: string, selector: string) => document.querySelector(`[data-still="${still}"] ${selector}`)?.textContent ?? null;
    expect(picture('away', '.mini-away')).toMatch(/6m away/);
    expect(picture('suggest', '.mini-swap')).toMatch(/^VS Code/);
    expect(picture('goal', '.mini-ring')).toBe('8h');
  });
});
