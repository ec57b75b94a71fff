import { describe, expect, it } from 'vitest';
import type { AppProjectAffinity } from '../../kit/data/records';
import { FakeClock, settle } from '../../testing/fakeClock';
import type { OutgoingMessage, WidgetHandlers } from '../../kit/notices/widgetMessages';
import { createAppSuggestions, type SuggestContext } from './appSuggestions';
import { suggestPrefsFor } from './suggestPrefs';
import { createAffinityCache, decideSuggestion, stepStreak, suggestAppName, type DecideInput } from './suggestRules';

const H = 3_600;
const affinity = (rows: [string | null, number][], current: number): AppProjectAffinity => ({
  appSecondsByProject: rows.map(([projectId, seconds]) => ({ projectId, seconds })),
  currentProjectSeconds: current,
  lookbackDays: 60,
});
// VS Code: 10 h in all, 8 h on B, 1 h on A; A has 40 h of history.
const CODE = affinity([['B', 8 * H], ['A', 1 * H], [null, 1 * H]], 40 * H);

function memoryStore() {
  const m = new Map<string, string>();
  return { getItem: (k: string) => m.get(k) ?? null, setItem: (k: string, v: string) => void m.set(k, v), m };
}

describe('the app name a suggestion speaks of', () => {
  it.each([
    ['code.exe', 'Visual Studio Code'],
    ['CODE.EXE', 'Visual Studio Code'],
    ['code', 'Visual Studio Code'],
    ['firefox-esr', 'Firefox'],
    ['my_tool--pro.exe', 'My Tool Pro'],
    ['  figma  ', 'Figma'],
    ['', null],
    ['Unknown', null],
    ['vantory', null],
    ['LockApp', null],
    ['Window Server', null],
  ])('%j → %j', (raw, name) => expect(suggestAppName(raw)).toBe(name));
});

describe('the dwell streak', () => {
  const s = (app: string | null, nowMs: number, status = 'active', projectKey: string | null = 'A') => ({ app, projectKey, status, nowMs });
  const walk = (samples: ReturnType<typeof s>[]) => samples.reduce(stepStreak, null)?.dwellMs ?? null;
  it.each([
    ['15 s samples in one app for three minutes', Array.from({ length: 13 }, (_, i) => s('Code', i * 15_000)), 180_000],
    ['two apps alternating every 10 s', Array.from({ length: 20 }, (_, i) => s(i % 2 ? 'Slack' : 'Code', i * 10_000)), 0],
    ['a 2-minute gap restarts the dwell', [s('Code', 0), s('Code', 15_000), s('Code', 135_000), s('Code', 150_000)], 15_000],
    ['idle samples add nothing', [s('Code', 0), s('Code', 15_000, 'idle'), s('Code', 30_000)], 15_000],
    ['away clears the streak', [s('Code', 0), s('Code', 15_000), s('Code', 30_000, 'away')], null],
    ['another project key starts anew', [s('Code', 0), s('Code', 15_000), s('Code', 30_000, 'active', 'B')], 0],
    ['no app clears the streak', [s('Code', 0), s(null, 15_000)], null],
  ])('%s', (_, samples, dwell) => expect(walk(samples)).toBe(dwell));
});

describe('the decision', () => {
  const base: DecideInput = {
    app: 'Visual Studio Code', affinity: CODE, muted: false, inCooldown: false, runningProjectId: 'A', activeProjectId: 'A',
    isActiveProject: (id) => id !== 'X', isSnoozed: () => false, leftAtMs: () => null, nowMs: 10_000_000,
  };
  it.each<[string, Partial<DecideInput>, string]>([
    ['10 h of VS Code, 8 h on B, 2.5 % of A: suggest B', {}, 'B'],
    ['ignored app', { app: 'vantory' }, 'ignored-app'],
    ['muted', { muted: true }, 'muted-app'],
    ['cooldown', { inCooldown: true }, 'cooldown'],
    ['under two hours of the app', { affinity: affinity([['B', 7_199]], 40 * H) }, 'insufficient-history'],
    ['negative seconds do not count', { affinity: affinity([['B', 7_000], ['A', -5_000]], 40 * H) }, 'insufficient-history'],
    ['the leader below 70 %', { affinity: affinity([['B', 6 * H], ['A', 1 * H], [null, 3 * H]], 40 * H) }, 'no-dominant-project'],
    ['the leader has no project', { affinity: affinity([[null, 9 * H], ['B', 1 * H]], 40 * H) }, 'no-dominant-project'],
    ['ties go to the first', { affinity: affinity([['A', 5 * H], ['B', 5 * H]], 40 * H) }, 'no-dominant-project'],
    ['already on the project', { runningProjectId: 'B', activeProjectId: 'B' }, 'already-on-project'],
    ['the leader is archived', { affinity: affinity([['X', 9 * H], ['A', 0]], 40 * H) }, 'project-inactive'],
    ['snoozed', { isSnoozed: (id) => id === 'B' }, 'snoozed'],
    ['left B 29 minutes ago', { leftAtMs: (id) => (id === 'B' ? 10_000_000 - 29 * 60_000 : null) }, 'recently-left'],
    ['left B 31 minutes ago', { leftAtMs: (id) => (id === 'B' ? 10_000_000 - 31 * 60_000 : null) }, 'B'],
    ['the current project is new', { affinity: affinity([['B', 8 * H], ['A', 1_000]], 7_199) }, 'current-project-new'],
    ['VS Code 5 h on A (≥ 10 %)', { affinity: affinity([['B', 40 * H], ['A', 5 * H]], 40 * H) }, 'app-in-current-workflow'],
  ])('%s', (_, patch, want) => {
    const d = decideSuggestion({ ...base, ...patch });
    expect(d.suggest ? d.projectId : d.reason).toBe(want);
  });
});

describe('the affinity cache', () => {
  it('keeps ten minutes and fifty entries, dropping the oldest inserted', () => {
    let now = 0;
    const cache = createAffinityCache(() => now);
    for (let i = 0; i < 51; i++) cache.put(`app${i}`, 'A', CODE);
    expect(cache.size()).toBe(50);
    expect(cache.get('app0', 'A')).toBeNull();
    expect(cache.get('app1', 'A')).toBe(CODE);
    now = 600_000;
    expect(cache.get('app1', 'A')).toBeNull();
  });
});

describe('the stored answers', () => {
  it('mutes the last 100 apps, drops expired snoozes, keeps nothing without a user', () => {
    const store = memoryStore();
    const prefs = suggestPrefsFor('u1', store);
    for (let i = 0; i < 101; i++) prefs.mute(`app${i}`);
    expect(prefs.isMuted('app0')).toBe(false);
    expect(prefs.isMuted('app100')).toBe(true);
    prefs.snooze('Code', 'B', 0);
    expect(prefs.isSnoozed('Code', 'B', 28_800_000 - 1)).toBe(true);
    expect(prefs.isSnoozed('Code', 'C', 1)).toBe(false);
    expect(prefs.isSnoozed('Code', 'B', 28_800_000)).toBe(false);
    prefs.noteShown(42);
    expect(suggestPrefsFor('u1', store).lastShownAt()).toBe(42);
    expect(suggestPrefsFor('u2', store).lastShownAt()).toBeNull();
    expect([...store.m.keys()].every((k) => k.startsWith('vantory:app-suggest:u1:'))).toBe(true);
    const none = suggestPrefsFor(null, store);
    none.mute('Slack');
    expect(none.isMuted('Slack')).toBe(false);
    expect(store.m.size).toBe(3);
  });
});

describe('the engine on the fake clock', () => {
  function setup(over: Partial<SuggestContext> = {}, delivered = true) {
    const clock = new FakeClock();
    const store = memoryStore();
    const sent: { message: OutgoingMessage; handlers: WidgetHandlers }[] = [];
    const withdrawn: string[] = [];
    const switched: string[] = [];
    const ctx: SuggestContext = {
      enabled: true, tracking: true, userId: 'u1', activeProjectId: 'A', runningEntryId: 'e1', runningProjectId: 'A', status: 'active', quiet: false,
      projects: [{ id: 'A', name: 'Alpha', status: 'active' }, { id: 'B', name: 'A rather long project name', status: 'active' }], mutationInFlight: false, ...over,
    };
    let fetches = 0;
    const engine = createAppSuggestions({
      clock, context: () => ctx, prefs: () => suggestPrefsFor(ctx.userId, store),
      foreground: async () => ({ app_name: 'code.exe' }),
      affinity: async () => {
        fetches++;
        return CODE;
      },
      send: async (message, handlers) => {
        sent.push({ message, handlers });
        return { delivered, ack: null, id: `m${sent.length}` };
      },
      withdraw: (id) => void withdrawn.push(id),
      switchTo: async (id) => void switched.push(id),
    });
    const timer = clock.setInterval(() => void engine.tick(), 5_000);
    return { clock, ctx, sent, withdrawn, switched, engine, store, fetches: () => fetches, stop: () => clock.clearInterval(timer) };
  }

  it('asks after three minutes in VS Code, with its short form and the project cut to 16', async () => {
    const t = setup();
    await t.clock.advance(175_000);
    expect(t.sent).toHaveLength(0);
    await t.clock.advance(15_000);
    await settle();
    expect(t.sent).toHaveLength(1);
    expect(t.sent[0].message).toMatchObject({
      priority: 'app-suggest', moment: 'app-suggest', ttlMs: 45_000, text: 'VS Code usually means A rather long p…. Switch?',
      actions: [{ id: 'suggest-switch', label: 'Switch', tone: 'primary' }, { id: 'suggest-not-now', label: 'Not now' }, { id: 'suggest-mute', label: 'Mute' }],
    });
    // A shown suggestion keeps the candle quiet for 30 minutes.
    t.sent[0].handlers.onExpire?.();
    await t.clock.advance(29 * 60_000);
    expect(t.sent).toHaveLength(1);
    expect(t.fetches()).toBe(1);
  });

  it('"Not now" keeps the app and project quiet for 8 h; Switch makes the project active', async () => {
    const t = setup();
    await t.clock.advance(195_000);
    t.sent[0].handlers.onAction?.('suggest-not-now');
    await t.clock.advance(7.9 * 3_600_000);
    expect(t.sent).toHaveLength(1);
    await t.clock.advance(0.2 * 3_600_000);
    expect(t.sent).toHaveLength(2);
    t.sent[1].handlers.onAction?.('suggest-switch');
    await settle();
    expect(t.switched).toEqual(['B']);
  });

  it('a suggestion not delivered is forgotten and asked again at the next sample', async () => {
    const t = setup({}, false);
    await t.clock.advance(210_000);
    expect(t.sent.length).toBeGreaterThanOrEqual(2);
  });

  it('withdraws a pending suggestion when tracking stops or the project changes; nothing while quiet or switched off', async () => {
    const t = setup();
    await t.clock.advance(195_000);
    expect(t.sent).toHaveLength(1);
    t.ctx.activeProjectId = 'C';
    await t.clock.advance(5_000);
    expect(t.withdrawn).toEqual(['m1']);

    const q = setup({ quiet: true });
    await q.clock.advance(600_000);
    expect(q.sent).toHaveLength(0);
    const off = setup({ enabled: false });
    await off.clock.advance(600_000);
    expect(off.sent).toHaveLength(0);
  });

  it('Mute silences the app for good and drops its cached affinities', async () => {
    const t = setup();
    await t.clock.advance(195_000);
    t.sent[0].handlers.onAction?.('suggest-mute');
    expect(t.engine.peek().cached).toBe(0);
    await t.clock.advance(10 * 3_600_000);
    expect(t.sent).toHaveLength(1);
    expect(JSON.parse(t.store.m.get('vantory:app-suggest:u1:muted')!)).toEqual(['Visual Studio Code']);
  });
});
