import { describe, expect, it } from 'vitest';
import type { AppRule } from '../../kit/data/records';
import { autoStartLine, autoStartTransitions, isIgnoredForeground, normalizeRulePath, stepAutostart, INITIAL_AUTO_START, mergeAutoStartRules, ruleMatches, type AutoStartState } from './autoStart';

const rule = (p: Partial<AppRule> = {}): AppRule => ({ id: 'r1', user_id: 'u', app_name: 'probe', exe_path: '/usr/bin/probe', trigger_enabled: true, created_at: '', updated_at: '', project_id: 'p1', ...p });
const fg = { app_name: 'probe', exe_path: '/usr/bin/probe' };

function run(state: AutoStartState, times: number[], snapshot: typeof fg | null = fg, rules = [rule()]) {
  let s = state;
  let last = null as ReturnType<typeof stepAutostart>['decision'] | null;
  for (const t of times) {
    const r = stepAutostart(s, { nowMs: t, rules, snapshot, isTracking: false, surfaceActive: true });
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
    const d = (p: object) => stepAutostart(INITIAL_AUTO_START, { nowMs: 0, rules: [rule()], snapshot: fg, isTracking: false, surfaceActive: true, ...p }).decision;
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

describe('stepAutostart: matching, the ignore list and the latch', () => {
  const win = (p: Partial<AppRule>) => rule({ app_name: 'Code', exe_path: 'C:\\Program Files\\Microsoft VS Code\\Code.exe', ...p });
  it.each<[string, Partial<AppRule>, { app_name?: string; exe_path?: string | null }, boolean]>([
    ['the same file with the long-path prefix, in upper case', {}, { app_name: 'x', exe_path: '\\\\?\\C:\\PROGRAM FILES\\MICROSOFT VS CODE\\CODE.EXE' }, true],
    ['quoted, with a trailing backslash', { exe_path: '"C:\\Tools\\probe\\"' }, { app_name: 'x', exe_path: 'c:/tools/probe' }, true],
    ['a long-path UNC share', { exe_path: '\\\\server\\share\\tool.exe' }, { app_name: 'x', exe_path: '\\\\?\\UNC\\server\\share\\tool.exe' }, true],
    ['a device prefix', { exe_path: 'C:\\a\\tool.exe' }, { app_name: 'x', exe_path: '\\\\.\\C:\\a\\tool.exe' }, true],
    ['inside a macOS bundle', { exe_path: '/Applications/Figma.app' }, { app_name: 'x', exe_path: '/Applications/Figma.app/Contents/MacOS/Helper' }, true],
    ['the same base name elsewhere', { exe_path: '/usr/bin/code' }, { app_name: 'x', exe_path: '/snap/bin/code' }, true],
    ['by app name, any case', { exe_path: undefined }, { app_name: 'CODE.exe', exe_path: null }, true],
    ['the rule name against the window base name', { exe_path: undefined, app_name: 'firefox' }, { app_name: 'Firefox Web Browser', exe_path: '/usr/lib/firefox/firefox' }, true],
    ['a trigger that is off', { trigger_enabled: false }, { app_name: 'Code', exe_path: 'C:\\Program Files\\Microsoft VS Code\\Code.exe' }, false],
    ['another program', {}, { app_name: 'Slack', exe_path: 'C:\\Slack\\slack.exe' }, false],
  ])('%s', (_, r, fg, out) => expect(ruleMatches(win(r), fg)).toBe(out));

  it.each([
    ['/usr/bin/xscreensaver', ''], ['/usr/bin/light-locker', ''], ['/usr/bin/gnome-screensaver', ''], ['/usr/bin/i3lock', ''],
    ['/usr/bin/xsecurelock', ''], ['/usr/local/bin/slock', ''], ['/usr/sbin/lightdm', ''], ['C:\\Windows\\System32\\LogonUI.exe', ''],
    ['C:\\Windows\\System32\\consent.exe', ''], ['', 'ScreenSaverEngine'], ['', 'loginwindow'], ['', 'Window Server'], ['/opt/Vantory/vantory', 'x'],
  ])('%s %s is ignored', (exe_path, app_name) => expect(isIgnoredForeground({ app_name, exe_path })).toBe(true));

  it('keeps Firefox and Code', () => {
    expect(isIgnoredForeground({ app_name: 'firefox', exe_path: '/usr/lib/firefox/firefox' })).toBe(false);
    expect(normalizeRulePath('  "C:\\Program Files\\App\\"  ')).toBe('c:/program files/app');
  });

  const locker = { app_name: 'xscreensaver', exe_path: '/usr/bin/xscreensaver' };
  const editor = { app_name: 'editor', exe_path: '/usr/bin/editor' };
  const step = (s: AutoStartState, nowMs: number, snapshot: typeof fg | null, rules = [rule(), rule({ id: 'r2', app_name: 'editor', exe_path: '/usr/bin/editor' })]) =>
    stepAutostart(s, { nowMs, rules, snapshot, isTracking: false, surfaceActive: true });

  it('a screen locker in front neither fires nor releases the latch, and clears the candidate', () => {
    const latched = autoStartTransitions.manualStop(INITIAL_AUTO_START, 0);
    const r = step(latched, 5_000, locker);
    expect(r.decision).toEqual({ kind: 'idle', reason: 'no-foreground' });
    expect(r.state.latch).toBe('*');
    const waiting = step(INITIAL_AUTO_START, 0, fg).state;
    expect(step(waiting, 5_000, locker).state.candidate).toBeNull();
  });

  it('a one-rule latch is released by another rule in front, which may then fire', () => {
    const s = autoStartTransitions.latch(INITIAL_AUTO_START, 'r1');
    expect(step(s, 0, fg).decision).toEqual({ kind: 'idle', reason: 'latched' });
    const r = step(s, 0, editor);
    expect(r.state.latch).toBeNull();
    expect(r.decision).toEqual({ kind: 'waiting', ruleId: 'r2', remainingMs: 30_000 });
  });

  it.each([
    ['a clock that went back drops the candidate', [0, 20_000, 10_000, 35_000], 'waiting'],
    ['a 2-minute poll gap restarts the dwell', [0, 5_000, 125_000, 150_000], 'waiting'],
    ['30 s in front fires', [0, 5_000, 10_000, 30_000], 'fire'],
  ])('%s', (_, times, kind) => {
    let s = INITIAL_AUTO_START;
    let last = null as ReturnType<typeof stepAutostart>['decision'] | null;
    for (const t of times) ({ state: s, decision: last } = step(s, t, fg));
    expect(last!.kind).toBe(kind);
  });

  it('drops cooldowns that ran out or whose rule is gone; a suspend stop forgets the auto-started rule', () => {
    const s = { ...INITIAL_AUTO_START, cooldowns: { r1: 50_000, r2: 10_000, gone: 99_000_000 } };
    expect(step(s, 20_000, null).state.cooldowns).toEqual({ r1: 50_000 });
    const started = autoStartTransitions.latch(INITIAL_AUTO_START, 'r1');
    expect(autoStartTransitions.suspendStop(started)).toMatchObject({ latch: '*', candidate: null, autoStartedRuleId: null });
    expect(autoStartTransitions.manualStop(autoStartTransitions.suspendStop(started), 0).cooldowns).toEqual({});
  });

  it('a new rule loses a cooldown kept under its id', () => {
    const s = { ...INITIAL_AUTO_START, cooldowns: { r9: 99 }, latch: 'r9' };
    expect(mergeAutoStartRules(s, [rule({ id: 'r9' })])).toMatchObject({ cooldowns: {}, latch: null });
  });
});

describe('autoStartLine', () => {
  it.each([
    ['Atlas', 'Started on Atlas.'],
    ['Client website redesign', 'Started on Client website….'],
    ['Northwind Traders Portal', 'Started on Northwind Trade….'],
    [null, 'Started on this project.'],
    ['   ', 'Started on this project.'],
  ])('%j', (name, line) => expect(autoStartLine(name)).toBe(line));
});
