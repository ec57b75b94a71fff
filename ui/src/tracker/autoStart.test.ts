import { describe, expect, it } from 'vitest';
import type { AppRule } from '../data/records';
import { autoStartTransitions, decideAutoStart, INITIAL_AUTO_START, mergeAutoStartRules, ruleMatches, type AutoStartState } from './autoStart';

const rule = (p: Partial<AppRule> = {}): AppRule => ({ id: 'r1', user_id: 'u', app_name: 'probe', exe_path: '/usr/bin/probe', trigger_enabled: true, created_at: '', updated_at: '', project_id: 'p1', ...p });
const fg = { app_name: 'probe', exe_path: '/usr/bin/probe' };

function run(state: AutoStartState, times: number[], snapshot: typeof fg | null = fg, rules = [rule()]) {
  let s = state;
  let last = null as ReturnType<typeof decideAutoStart>['decision'] | null;
  for (const t of times) {
    const r = decideAutoStart(s, { nowMs: t, rules, snapshot, isTracking: false, surfaceActive: true });
    s = r.state;
    last = r.decision;
  }
  return { s, last: last! };
}

describe('auto-start timing', () => {
  it.each([
    [[0, 5_000, 29_000], 'waiting'],
    [[0, 5_000, 30_000], 'fire'],
    [[0, 95_000, 120_000], 'waiting'],
  ])('polls at %o → %s', (times, kind) => expect(run(INITIAL_AUTO_START, times).last.kind).toBe(kind));

  it('after a manual stop of an auto-started entry: no start for 30 minutes, and none until the foreground matched no rule', () => {
    let { s } = run(INITIAL_AUTO_START, [0, 30_000]);
    s = autoStartTransitions.latch(s, 'r1');
    s = autoStartTransitions.manualStop(s, 60_000);
    expect(run(s, [65_000, 200_000]).last).toEqual({ kind: 'idle', reason: 'latched' });
    const released = run(s, [65_000], { app_name: 'editor', exe_path: '/usr/bin/editor' }).s;
    expect(run(released, [70_000, 1_000_000, 1_830_000]).last).toEqual({ kind: 'idle', reason: 'cooldown' });
    expect(run(released, [1_860_001, 1_865_000, 1_891_000]).last.kind).toBe('fire');
  });

  it('says why it waits', () => {
    const d = (p: object) => decideAutoStart(INITIAL_AUTO_START, { nowMs: 0, rules: [rule()], snapshot: fg, isTracking: false, surfaceActive: true, ...p }).decision;
    expect(d({ isTracking: true })).toEqual({ kind: 'idle', reason: 'tracking' });
    expect(d({ snapshot: null })).toEqual({ kind: 'idle', reason: 'no-foreground' });
    expect(d({ rules: [rule({ trigger_enabled: false })] })).toEqual({ kind: 'idle', reason: 'no-match' });
  });

  it('a changed rule loses its cooldown', () => {
    let s = mergeAutoStartRules(INITIAL_AUTO_START, [rule()]);
    s = { ...s, cooldowns: { r1: 99 } };
    expect(mergeAutoStartRules(s, [rule({ project_id: 'p2' })]).cooldowns).toEqual({});
    expect(mergeAutoStartRules(s, [rule()]).cooldowns).toEqual({ r1: 99 });
  });

  it.each([
    [{ app_name: 'probe' }, true],
    [{ app_name: 'other', exe_path: '/usr/bin/probe' }, true],
    [{ app_name: 'vantory', exe_path: '/opt/vantory' }, false],
    [{ app_name: '', exe_path: '' }, false],
  ])('rule matches %o: %s', (snap, out) => expect(ruleMatches(rule({ exe_path: undefined }), snap) || ruleMatches(rule(), snap)).toBe(out));
});
