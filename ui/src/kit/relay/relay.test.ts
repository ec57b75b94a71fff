import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge, type FakeBridge } from '../../testing/fakeBridge';
import { noteRow } from '../../testing/plannedRows';
import { setProjectsCache, projectById } from '../data/viewModels';
import { addNote, say, start, stop, switchProject, toggleBreak, toggleTracking, pushNotification, markAllRead } from '../data/dashboardActions';
import { dashboardState, resetDashboardStores } from '../data/dashboardStores';
import { computeLive } from './liveModel';
import { IDLE_SNAPSHOT, type TrackingSnapshot } from './trackingSource';

const PROJECTS = [
  { id: 'p1', name: 'Website', color: '#e9a45a', billing_method: 'none', status: 'active' },
  { id: 'p2', name: 'Mobile app', color: '#60bb98', billing_method: 'none', status: 'active' },
];

let fake: FakeBridge;
beforeEach(() => {
  setProjectsCache(PROJECTS);
  resetDashboardStores();
  fake = installFakeBridge('dashboard');
  fake.handlers.set('create_workbook_note_local', (a) => noteRow({ id: 'n1', body: String(a.body), note_time: '2026-03-04T09:00:00.000Z', source: String(a.source) }));
});
afterEach(() => {
  fake.uninstall();
  vi.useRealTimers();
});

const tracking = (over: Partial<ReturnType<typeof dashboardState.get>> = {}) =>
  dashboardState.update({ tracking: true, project: projectById('p1'), projectId: 'p1', entryId: 'e1', ...over });
const sent = () => fake.emitted.map((e) => [e.target, e.event, e.payload]);

describe('tracking relay', () => {
  it('start without a project while tracking the current one does nothing and says nothing', async () => {
    tracking();
    expect(await start()).toBe(false);
    expect([sent(), dashboardState.get().toast]).toEqual([[], '']);
  });

  it('start with a project while not tracking sends a project switch, not a toggle', async () => {
    await start('p2');
    expect(sent()).toEqual([['main', 'tracking:request-project-switch', { source: 'dashboard', projectId: 'p2' }]]);
    expect(dashboardState.get().toast).toBe('Tracking Mobile app');
  });

  it('toggle while not tracking asks for a toggle; stop while tracking too', async () => {
    await toggleTracking();
    tracking();
    await stop();
    expect(sent().map((s) => s[1])).toEqual(['tracking:request-toggle', 'tracking:request-toggle']);
    expect(dashboardState.get().toast).toBe('Tracking stopped');
  });

  it.each([
    ['switching to the unassigned project', () => switchProject('unassigned')],
    ['switching to the current project', () => switchProject('p1')],
  ])('%s while tracking does nothing', async (_n, act) => {
    tracking();
    expect(await act()).toBe(false);
    expect(sent()).toEqual([]);
  });

  it('a break request needs tracking', async () => {
    expect(await toggleBreak()).toBe(false);
    tracking();
    await toggleBreak();
    expect(dashboardState.get().toast).toBe('Break started');
    await toggleBreak({ via: 'tray' });
    expect(sent()).toHaveLength(2);
  });

  it('during a break stop and switch are relayed without a success toast', async () => {
    tracking({ onBreak: true });
    await stop();
    await switchProject('p2');
    expect(sent()).toHaveLength(2);
    expect(dashboardState.get().toast).toBe('');
  });

  it('a request that could not be delivered says nothing', async () => {
    fake.bridge.emitTo = () => Promise.reject(new Error('window main is gone'));
    vi.spyOn(console, 'error').mockImplementation(() => {});
    expect(await start('p2')).toBe(false);
    expect(dashboardState.get().toast).toBe('');
    expect(console.error).toHaveBeenCalledWith('[NEW_LOOK] tracking:request-project-switch did not reach the main window', expect.any(Error));
  });

  it('the second of two toasts a second apart lasts its full 2,600 ms', () => {
    vi.useFakeTimers();
    say('one');
    vi.advanceTimersByTime(1000);
    say('two');
    vi.advanceTimersByTime(2599);
    expect(dashboardState.get().toast).toBe('two');
    vi.advanceTimersByTime(1);
    expect(dashboardState.get().toast).toBe('');
  });

  it.each([
    ['a live entry still called live-entry', { entryId: 'live-entry' }, null, 'p1'],
    ['a stored entry', { entryId: 'e9' }, 'e9', 'p1'],
  ])('a note while tracking %s', async (_n, over, entry, project) => {
    tracking(over);
    expect(await addNote('  wrote the intro  ', { from: 'check-in' })).toBe(true);
    expect(fake.calls.find((c) => c.cmd === 'create_workbook_note_local')!.args).toEqual({
      body: 'wrote the intro',
      noteTime: null,
      source: 'check_in',
      timeEntryId: entry,
      projectId: project,
    });
    expect(dashboardState.get().toast).toBe('Note saved');
  });

  it('a note that cannot be written says so and resolves false', async () => {
    fake.handlers.set('create_workbook_note_local', () => {
      throw new Error('disk full');
    });
    vi.spyOn(console, 'error').mockImplementation(() => {});
    expect(await addNote('x')).toBe(false);
    expect(await addNote('   ')).toBe(false);
    expect(dashboardState.get().toast).toBe('The note could not be saved');
  });

  it('notifications count unread and mark all read', () => {
    pushNotification({ title: 'a' });
    pushNotification({ title: 'b', id: 'x', time: 'Today' });
    expect(dashboardState.get().unread).toBe(2);
    expect(dashboardState.get().notifications[0]).toMatchObject({ id: 'x', time: 'Today', unread: true });
    markAllRead();
    expect(dashboardState.get().unread).toBe(0);
  });
});

describe('live model', () => {
  const NOW = Date.parse('2026-03-04T09:00:00.000Z');
  const snap = (over: Partial<TrackingSnapshot>): TrackingSnapshot => ({ ...IDLE_SNAPSHOT, ...over });
  const live = (over: Partial<TrackingSnapshot>) =>
    computeLive({ snapshot: snap(over), activeProjects: [projectById('p1'), projectById('p2')], todayRecords: [], notes: [], nowMs: NOW });

  it('without a work length or focus session the block is the day goal', () => {
    const { counters } = live({ isTracking: true, currentEntry: { id: 'e', project_id: 'p1' }, todayTotalSeconds: 4 * 3600, liveSessionSeconds: 600 });
    expect([counters.blockSeconds, counters.blockLeft, counters.blockPct, counters.goalPct]).toEqual([28_800, 14_400, 50, 50]);
  });

  it('with a 25-minute work length a 60-minute session has 15 minutes left in its block', () => {
    const { counters, state } = live({
      isTracking: true,
      currentEntry: { id: 'e', project_id: 'p1' },
      liveSessionSeconds: 3600,
      template: { id: 't', name: '25 / 5', workMinutes: 25, breakMinutes: 5 },
    });
    expect(counters.blockLeft).toBe(15 * 60);
    expect(state.technique?.label).toBe('25 / 5');
  });

  it('while tracking an entry with no project it tracks the unassigned project, not the first active one', () => {
    const { state, counters } = live({ isTracking: true, currentEntry: { id: 'e', project_id: null }, activeProjectId: 'p2', liveSessionSeconds: 60 });
    expect([state.projectId, state.project?.real]).toEqual(['unassigned', false]);
    expect(counters.projectTotals).toEqual({ unassigned: 60 });
  });

  it('not tracking falls back to the active project, then the first active one', () => {
    expect(live({ activeProjectId: 'p2' }).state.projectId).toBe('p2');
    expect(live({}).state.projectId).toBe('p1');
    expect(live({}).state.sessionTitle).toBe('Untitled session');
  });

  it('a break entry shows the break time and the break label', () => {
    const { state, counters } = live({ isTracking: true, currentEntry: { id: 'e', project_id: 'p1', entry_type: 'break' }, liveSessionSeconds: 125 });
    expect([state.onBreak, counters.sessionSeconds, counters.breakSeconds, counters.breakLabel]).toEqual([true, 0, 125, 'On a break']);
  });

  it('away time and the context texts', () => {
    const { counters } = live({ activityStatus: 'away', idleAnchorMs: NOW - 3900_000, todayTotalSeconds: 3900 });
    expect([counters.awaySeconds, counters.context.total, counters.context.away, counters.clock]).toEqual([3900, '1h 5m', '1h 5m', '10:00']);
  });
});
