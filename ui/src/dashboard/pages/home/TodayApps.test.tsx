// The home page's Applications card over the window's real query cache: a read
// of data already on screen keeps the card as it was until the answer is in.
import { act, cleanup, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge, type FakeBridge } from '../../../testing/fakeBridge';
import { queryCache, refreshQueries } from '../../../kit/data/cache';
import { useAppUsage } from '../../../kit/data/hooks';
import { endSharedReads } from '../../../kit/data/sharedReads';
import { ReadOnlyUserProvider } from '../../../user/ReadOnlyUserProvider';
import { TodayApps } from './TodayApps';

type Summary = { app_name: string; productive_time: number; idle_time: number; break_time: number; duration: number };
const app = (name: string, minutes: number): Summary => ({ app_name: name, productive_time: minutes * 60, idle_time: 0, break_time: 0, duration: minutes * 60 });

function Apps() {
  const apps = useAppUsage('today');
  return <TodayApps apps={apps.apps} loading={apps.loading} iconsDir={apps.iconsDir} openApps={() => {}} />;
}
const Card = () => (
  <ReadOnlyUserProvider user={{ id: 'p1' }}>
    <Apps />
  </ReadOnlyUserProvider>
);

describe('the Applications card while its data is read', () => {
  let fake: FakeBridge;
  // Each read of today's applications waits here until the test answers it.
  let answers: ((rows: Summary[]) => void)[];
  beforeEach(() => {
    answers = [];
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

  const foot = () => document.querySelector('.nl-card-foot')?.textContent ?? '';
  const body = () => document.querySelector('.nl-apps')?.textContent ?? '';
  const rows = () => [...document.querySelectorAll('.nl-row-name')].map((n) => n.textContent);
  const answer = async (list: Summary[]) => {
    await vi.waitFor(() => expect(answers.length).toBe(1));
    await act(async () => answers.shift()!(list));
  };
  const readAgain = () => act(() => refreshQueries('apps:'));

  it('does not call the day empty before the first answer', async () => {
    render(<Card />);
    await vi.waitFor(() => expect(answers.length).toBe(1));
    expect(foot()).not.toContain('No applications yet today');
    expect(body()).not.toContain('Apps you use while tracking will show here.');
    await answer([]);
    expect(foot()).toBe('No applications yet today');
  });

  it.each<[string, Summary[], Summary[], string, string[]]>([
    ['an empty day read again stays empty, then shows what came in', [], [app('Editor', 12)], '1 application todayAll applications', ['Editor']],
    ['an empty day read again to the same answer', [], [], 'No applications yet today', []],
    ['a listed day read again keeps its rows and count', [app('Editor', 12), app('Browser', 5)], [app('Editor', 13), app('Browser', 5), app('Mail', 2)], '3 applications todayAll applications', ['Editor', 'Browser', 'Mail']],
  ])('%s', async (_, first, second, finalFoot, finalRows) => {
    render(<Card />);
    await answer(first);
    const shownFoot = foot();
    const shownBody = body();
    expect(shownFoot).not.toMatch(/^0 applications/);

    readAgain();
    await vi.waitFor(() => expect(answers.length).toBe(1));
    // The read runs: the card is as it was.
    expect(foot()).toBe(shownFoot);
    expect(body()).toBe(shownBody);

    await answer(second);
    expect(foot()).toBe(finalFoot);
    expect(rows()).toEqual(finalRows);
  });
});
