// What the home page draws again when one of its reads answers: the card of that read, not the
// whole page (a tracked day polls today's applications and the week every half minute).
import { act, cleanup, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge, type FakeBridge } from '../../../testing/fakeBridge';
import { queryCache, refreshQueries } from '../../../kit/data/cache';
import { endSharedReads } from '../../../kit/data/sharedReads';
import { ReadOnlyUserProvider } from '../../../user/ReadOnlyUserProvider';
import { HomePage } from './HomePage';

const drawn = vi.hoisted(() => ({ timeline: 0, allocation: 0, sessions: 0, apps: 0 }));
vi.mock('../../../kit/timeline/DayTimeline', async (actual) => {
  const m = await actual<typeof import('../../../kit/timeline/DayTimeline')>();
  return { ...m, DayTimeline: (p: Parameters<typeof m.DayTimeline>[0]) => (drawn.timeline++, m.DayTimeline(p)) };
});
vi.mock('../reports/DailyAllocation', async (actual) => {
  const m = await actual<typeof import('../reports/DailyAllocation')>();
  return { ...m, DailyAllocation: (p: Parameters<typeof m.DailyAllocation>[0]) => (drawn.allocation++, m.DailyAllocation(p)) };
});
vi.mock('./RecentSessions', async (actual) => {
  const m = await actual<typeof import('./RecentSessions')>();
  return { ...m, RecentSessions: (p: Parameters<typeof m.RecentSessions>[0]) => (drawn.sessions++, m.RecentSessions(p)) };
});
vi.mock('./TodayApps', async (actual) => {
  const m = await actual<typeof import('./TodayApps')>();
  return { ...m, TodayApps: (p: Parameters<typeof m.TodayApps>[0]) => (drawn.apps++, m.TodayApps(p)) };
});

type Summary = { app_name: string; productive_time: number; idle_time: number; break_time: number; duration: number };
const app = (name: string, minutes: number): Summary => ({ app_name: name, productive_time: minutes * 60, idle_time: 0, break_time: 0, duration: minutes * 60 });

describe('the home page over a read again', () => {
  let fake: FakeBridge;
  let answers: ((rows: Summary[]) => void)[];
  beforeEach(() => {
    answers = [];
    for (const k of Object.keys(drawn) as (keyof typeof drawn)[]) drawn[k] = 0;
    fake = installFakeBridge('dashboard');
    fake.handlers.set('get_app_icons_dir_local', () => '/icons');
    fake.handlers.set('get_app_entries_summary_local', () => new Promise<Summary[]>((resolve) => answers.push(resolve)));
  });
  afterEach(() => {
    cleanup();
    endSharedReads();
    queryCache.clear();
    fake.uninstall();
  });

  const appNames = () => [...document.querySelectorAll('.nl-apps .nl-row-name')].map((n) => n.textContent);
  const answer = async (list: Summary[]) => {
    await vi.waitFor(() => expect(answers.length).toBe(1));
    await act(async () => answers.shift()!(list));
  };

  it("draws today's applications again and leaves the timeline, the week and the sessions as they were", async () => {
    render(
      <ReadOnlyUserProvider user={{ id: 'p1' }}>
        <HomePage route="dashboard" navigate={() => {}} openDrawer={() => {}} openSettings={() => {}} say={() => {}} />
      </ReadOnlyUserProvider>,
    );
    await answer([app('Editor', 30)]);
    await vi.waitFor(() => expect(appNames()).toEqual(['Editor']));
    // Every read of the page has answered (the week, today's notes, the projects).
    await vi.waitFor(() => expect(queryCache.keys().filter((k) => queryCache.snapshot(k)?.loading)).toEqual([]));
    const before = { ...drawn };
    expect(before.timeline).toBeGreaterThan(0);
    expect(before.allocation).toBeGreaterThan(0);
    expect(before.sessions).toBeGreaterThan(0);

    act(() => refreshQueries('apps:'));
    await answer([app('Editor', 31), app('Terminal', 5)]);
    await vi.waitFor(() => expect(appNames()).toEqual(['Editor', 'Terminal']));
    expect(drawn.apps).toBeGreaterThan(before.apps);
    expect({ timeline: drawn.timeline, allocation: drawn.allocation, sessions: drawn.sessions }).toEqual({
      timeline: before.timeline,
      allocation: before.allocation,
      sessions: before.sessions,
    });
  });

  it('draws the cards again when the projects change (they show their names and colours)', async () => {
    let name = 'Writing';
    fake.handlers.set('get_projects_local', () => [{ id: 'p-1', name, color: '#3366cc', status: 'active', user_id: 'p1' }]);
    render(
      <ReadOnlyUserProvider user={{ id: 'p1' }}>
        <HomePage route="dashboard" navigate={() => {}} openDrawer={() => {}} openSettings={() => {}} say={() => {}} />
      </ReadOnlyUserProvider>,
    );
    await answer([app('Editor', 30)]);
    await vi.waitFor(() => expect(queryCache.snapshot<{ name: string }[]>('projects')?.data?.[0]?.name).toBe('Writing'));
    await vi.waitFor(() => expect(queryCache.keys().filter((k) => queryCache.snapshot(k)?.loading)).toEqual([]));
    const before = { ...drawn };

    name = 'Editing';
    await act(async () => void (await queryCache.load('projects')));
    expect(queryCache.snapshot<{ name: string }[]>('projects')?.data?.[0]?.name).toBe('Editing');
    expect(drawn.timeline).toBeGreaterThan(before.timeline);
    expect(drawn.allocation).toBeGreaterThan(before.allocation);
    expect(drawn.sessions).toBeGreaterThan(before.sessions);
  });
});
