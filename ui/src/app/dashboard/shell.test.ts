import { describe, expect, it, vi } from 'vitest';
import { UNASSIGNED_PROJECT, type ProjectView } from '../../kit/data/viewModels';
import { FREEFORM } from '../../kit/data/dashboardStores';
import { filterCommands, paletteCommands, type PaletteActions } from './paletteCommands';
import { candleStage, techniqueLong, techniqueShort, timeLeftText } from './railTexts';
import { toastTone } from './ToastView';
import { releaseTimeText } from './whatsNew';
import { drawerIntent, parseDashboardIntent } from '../../kit/relay/intents';

const project = (id: string, name: string): ProjectView => ({ ...UNASSIGNED_PROJECT, id, name, real: true, appStatus: 'active' });
const actions: PaletteActions = { toggleTracking: vi.fn(), toggleBreak: vi.fn(), switchProject: vi.fn(), openNote: vi.fn(), navigate: vi.fn(), changeTheme: vi.fn(), openSettings: vi.fn() };
const list = (over: Partial<{ tracking: boolean; onBreak: boolean }>, env: { theme: 'light' | 'dark'; mac: boolean; dev: boolean } = { theme: 'dark', mac: false, dev: false }) =>
  paletteCommands({ tracking: false, onBreak: false, project: project('a', 'Alpha'), projects: [project('a', 'Alpha'), project('b', 'Beta')], ...over }, actions, env);

describe('palette commands', () => {
  it('no break command while not tracking; "End the break" on a break, and no switches then', () => {
    expect(list({}).some((c) => c.label === 'Take a break')).toBe(false);
    const onBreak = list({ tracking: true, onBreak: true });
    expect(onBreak.map((c) => c.label)).toContain('End the break');
    expect(onBreak.some((c) => c.group === 'Switch project')).toBe(false);
    expect(list({ tracking: true })[0].label).toBe('Stop tracking Alpha');
  });

  it.each([
    ['go', ['Dashboard', 'Calendar', 'Time reports', 'Focus & productivity', 'Your rhythm', 'Projects', 'Leaderboard', 'Desktop widget']],
    ['switch', ['Switch to Beta', 'Switch to light']],
    ['  HELP ', ['Send feedback', "What's new"]],
  ])('filtering %j', (q, labels) => expect(filterCommands(list({}), q).map((c) => c.label)).toEqual(labels));

  it('developer pages only with the developer flag; mac hints', () => {
    expect(list({}, { theme: 'light', mac: true, dev: true }).slice(-3).map((c) => c.label)).toEqual(['Diagnostics', 'Charts Lab', 'Vantory Lab']);
    expect(list({}, { theme: 'light', mac: true, dev: false })[0].hint).toBe('⌥ ⇧ ⌘ L');
  });

  it('settings commands open their tabs', () => {
    list({}).find((c) => c.label === 'Send feedback')!.run();
    expect(actions.openSettings).toHaveBeenCalledWith('help#feedback');
  });
});

describe('rail texts', () => {
  const t = (work: number | null, brk: number | null, name = '25 / 5') => ({ ...FREEFORM, name, workSeconds: work, breakSeconds: brk });
  it.each([
    [4 * 3600, 7],
    [5 * 3600 + 20 * 60, 9],
    [0, 1],
  ])('with an 8 h goal and %d s tracked the candle stage is %d', (total, stage) => expect(candleStage(total, 28_800)).toBe(stage));

  it('technique texts', () => {
    expect(techniqueShort(t(1500, 300), false)).toBe('25m focus · 5m break');
    expect(techniqueLong(t(1500, 300))).toBe('25 min focus, 5 min break');
    expect(techniqueLong(t(1500, 300, 'Deep work'))).toBe('Deep work: 25 min focus, 5 min break');
    expect(techniqueShort(FREEFORM, false)).toBe('Freeform');
    expect(timeLeftText(3900, FREEFORM, false)).toBe('1h 5m to goal');
    expect(timeLeftText(30, t(1500, 300), false)).toBe('1m left');
  });
});

describe('toasts and intents', () => {
  it.each([
    ['The note could not be saved', 'failure'],
    ["Couldn’t reach the tracker", 'failure'],
    ['Note saved', 'done'],
    ['Back to work', 'done'],
    ['Tracking Website', 'done'],
    ['Entries can be edited up to today.', 'notice'],
  ])('%j is a %s toast', (text, tone) => expect(toastTone(text)).toBe(tone));

  const intent = { id: 'i', kind: 'checkin-note', page: 'workbook', expiresAt: 2000, note: { source: 'check_in', notedAt: 'x', dateLocal: 'd', projectId: '', timeEntryId: '' } };
  it.each([
    ['valid', intent, true],
    ['expired', { ...intent, expiresAt: 1000 }, false],
    ['handled before', { ...intent, id: 'seen' }, false],
    ['a check-in without its note', { ...intent, note: undefined }, false],
    ['not an object', 'note', false],
  ])('an intent that is %s', (_n, value, ok) => expect(parseDashboardIntent(value, 1500, new Set(['seen'])) !== null).toBe(ok));

  it('the drawer takes both intent shapes', () => {
    expect(drawerIntent({ intent })).toEqual(intent);
    expect(drawerIntent(intent)).toEqual(intent);
    expect(drawerIntent({ ...intent, note: { notedAt: 5 } })?.note).toEqual({ source: 'check_in', notedAt: '', dateLocal: '', projectId: '', timeEntryId: '' });
    expect(drawerIntent({ kind: 'note' })).toBeNull();
    expect(drawerIntent(null)).toBeNull();
  });
});

describe("what's new", () => {
  it.each([
    ['2026-10-03', '2026-10-03', 'Today'],
    ['2026-10-03', '2026-12-16', '3 Oct'],
    ['2026-09-19', '2026-09-20', '19 Sep'],
    ['', '2026-09-20', ''],
  ])('a release of %s read on %s says %j', (date, today, text) => expect(releaseTimeText(date, today)).toBe(text));
});
