import { describe, expect, test, vi } from 'vitest';
import { parseTimeText, printMinutes } from './clock';
import { quietHourChoices } from './quietHours';
import { normaliseMoney, parseRate, currencyChoices, roundingShown } from './money';
import { stepDown, stepUp } from './stepper';
import { footerCaption, resolveSettingsTab, tabForKey } from './tabs';
import { clampBreakInterval, clampCheckinInterval, clampIdleThreshold, idleReturnColumns, settingsFromProfile, togglesFromProfile, unloadedToggles } from './toggles';
import {
  applyWorkWindow,
  DEFAULT_SCHEDULE,
  derivedGoals,
  dragEnd,
  dragStart,
  keyStep,
  moveWindow,
  nearerHandle,
  pointerMinutes,
  spanHours,
  toggleDay,
  workDaysText,
  workWindowMinutes,
  type WorkSchedule,
} from './workWindow';
import { accountName, checkWorkspaceName, readCachedWorkspace, renameErrorText, roleLabel, timeZoneLabel } from './account';
import { flipDevFlag, nextTap, TAP_GAP_MS } from './devTap';
import { shortcutCaps, DEFAULT_CAPS } from './shortcutCaps';
import { offeredApps, programNameOf, ruleMark, ruleNameKey, shownPath, type RuleMark } from './autopilot';
import { SettleQueue } from './settle';

describe('tab resolution', () => {
  test.each([
    ['', 'general', null],
    ['Feedback', 'help', 'feedback'],
    ['tracking/idle', 'tracking', 'idle'],
    ['tracking#apps', 'tracking', 'apps'],
    ['TRACKING', 'tracking', null],
    ['theme', 'appearance', null],
    ['candle', 'widget', null],
    ['moments', 'widget', 'moments'],
    ['currency', 'workspace', 'billing'],
    ['about', 'help', 'updates'],
    ['privacy', 'tracking', 'apps'],
    ['nonsense', 'general', null],
    ['nonsense/idle', 'general', null],
  ])('%j → %s %s', (text, tab, section) => {
    expect(resolveSettingsTab(text)).toEqual({ tab, section });
  });
  test('the tab list wraps and jumps', () => {
    expect(tabForKey('general', 'ArrowUp')).toBe('help');
    expect(tabForKey('help', 'ArrowDown')).toBe('general');
    expect(tabForKey('tracking', 'ArrowRight')).toBe('notifications');
    expect(tabForKey('widget', 'Home')).toBe('general');
    expect(tabForKey('widget', 'End')).toBe('help');
    expect(tabForKey('widget', 'a')).toBeNull();
  });
  test('footer captions', () => {
    expect(footerCaption('tracking')).toBe('Changes save as you make them.');
    expect(footerCaption('help')).toBe('Feedback goes to the board with your version attached.');
  });
});

describe('stepper', () => {
  test.each([
    // value, step, min, max, down, up
    [120, 30, 30, 3600, 90, 150],
    [125, 30, 30, 3600, 120, 150],
    [30, 30, 30, 3600, 30, 60],
    [3600, 30, 30, 3600, 3570, 3600],
    [3590, 30, 30, 3600, 3570, 3600],
    [7, 5, 5, 240, 5, 10],
    [240, 5, 5, 240, 235, 240],
  ])('%i by %i in %i..%i: down %i, up %i', (value, step, min, max, down, up) => {
    expect(stepDown(value, step, min)).toBe(down);
    expect(stepUp(value, step, max)).toBe(up);
  });
});

describe('time of day', () => {
  test.each([
    ['09:30', 570],
    [' 9:30 ', 570],
    ['9:30 pm', 1290],
    ['12:15 AM', 15],
    ['12:00 PM', 720],
    ['11:59PM', 1439],
    ['25:00', 1440],
    ['24:00', 1440],
    ['9.30', -1],
    ['930', -1],
    ['soon', -1],
  ])('%j parses to %i', (text, minutes) => {
    expect(parseTimeText(text, -1)).toBe(minutes);
  });
  test.each([
    [570, '24h', '09:30'],
    [570, '12h', '9:30 AM'],
    [0, '12h', '12:00 AM'],
    [720, '12h', '12:00 PM'],
    [1290, '12h', '9:30 PM'],
    [1440, '24h', '00:00'],
    [-5, '24h', '00:00'],
    [1500, '24h', '00:00'],
  ])('%i prints %s as %s', (m, format, text) => {
    expect(printMinutes(m, format)).toBe(text);
  });
});

const week = (patch: Partial<WorkSchedule>): WorkSchedule => ({ ...structuredClone(DEFAULT_SCHEDULE), ...patch });
const off = { enabled: false, start: null, end: null };

describe('work window', () => {
  test.each([
    ['the first enabled day', week({}), { start: 540, end: 1020 }],
    ['a Saturday with times when no enabled day has them', week({ monday: { enabled: true, start: null, end: null }, tuesday: off, wednesday: off, thursday: off, friday: off, saturday: { enabled: false, start: '10:00', end: '14:00' } }), { start: 600, end: 840 }],
    ['an end before the start', week({ monday: { enabled: true, start: '09:00', end: '08:00' } }), { start: 540, end: 600 }],
    ['no day with times', week({ monday: off, tuesday: off, wednesday: off, thursday: off, friday: off }), { start: 540, end: 1020 }],
    ['unreadable times', week({ monday: { enabled: true, start: 'x', end: 'y' } }), { start: 540, end: 1020 }],
  ])('%s', (_, schedule, win) => {
    expect(workWindowMinutes(schedule)).toEqual(win);
  });
  test.each([
    [{ start: 540, end: 1020 }, 8],
    [{ start: 540, end: 600 }, 1],
    [{ start: 540, end: 990 }, 7.5],
    [{ start: 540, end: 555 }, 0.5],
    [{ start: 0, end: 1440 }, 24],
  ])('span of %j is %f h', (w, h) => expect(spanHours(w)).toBe(h));

  test('drags hold their bounds and snap to half hours', () => {
    const w = { start: 540, end: 1020 };
    expect(dragEnd(w, 1439)).toEqual({ start: 540, end: 1410 });
    expect(dragEnd(w, 560)).toEqual({ start: 540, end: 600 });
    expect(dragEnd(w, 1085)).toEqual({ start: 540, end: 1080 });
    expect(dragStart(w, 1000)).toEqual({ start: 960, end: 1020 });
    expect(dragStart(w, -20)).toEqual({ start: 0, end: 1020 });
    expect(moveWindow(w, 540 + 600, 0)).toEqual({ start: 930, end: 1410 });
    expect(moveWindow(w, 100, 200)).toEqual({ start: 0, end: 480 });
    expect(keyStep(w, 'end', 'ArrowRight')).toEqual({ start: 540, end: 1050 });
    expect(keyStep(w, 'start', 'ArrowDown')).toEqual({ start: 510, end: 1020 });
    expect(keyStep(w, 'start', 'Enter')).toBeNull();
    expect(nearerHandle(w, 780)).toBe('start');
    expect(nearerHandle(w, 781)).toBe('end');
    expect(pointerMinutes(150, 100, 200)).toBe(360);
    expect(pointerMinutes(400, 100, 200)).toBe(1440);
  });

  test('a new window reaches enabled days only; a day switched on takes the reference window', () => {
    const s = applyWorkWindow(week({ saturday: { enabled: false, start: '10:00', end: '12:00' } }), { start: 540, end: 1080 });
    expect(s.friday).toEqual({ enabled: true, start: '09:00', end: '18:00' });
    expect(s.saturday).toEqual({ enabled: false, start: '10:00', end: '12:00' });
    expect(toggleDay(DEFAULT_SCHEDULE, 'sunday').sunday).toEqual({ enabled: true, start: '09:00', end: '17:00' });
    expect(toggleDay(DEFAULT_SCHEDULE, 'monday').monday).toEqual({ enabled: false, start: '09:00', end: '17:00' });
  });
});

describe('goals', () => {
  test.each([
    [8, 5, 40, 160],
    [8, 6, 48, 192],
    [7.5, 1, 8, 32],
    [9, 6, 54, 216],
    [8.5, 5, 43, 172],
    [8, 0, 0, 0],
  ])('%f h × %i days → %i a week, %i a month', (daily, days, weekly, monthly) => {
    expect(derivedGoals(daily, days)).toEqual({ weekly, monthly });
  });
  test('the work days sentence', () => {
    expect(workDaysText(5, 8, 160)).toBe('5 days a week, 40h in all, 160h a month.');
    expect(workDaysText(1, 7.5, 32)).toBe('1 day a week, 7.5h in all, 32h a month.');
  });
});

describe('quiet hours', () => {
  test('96 quarter hours in the user format', () => {
    const list = quietHourChoices('22:00', '12h');
    expect(list).toHaveLength(96);
    expect(list[0]).toEqual({ value: '00:00', label: '12:00 AM' });
    expect(list[95]).toEqual({ value: '23:45', label: '11:45 PM' });
  });
  test.each([
    ['22:10', '24h', { value: '22:10', label: '22:10' }],
    ['22:10', '12h', { value: '22:10', label: '10:10 PM' }],
    ['late', '24h', { value: 'late', label: '00:00' }],
  ])('an odd stored %j comes first', (stored, format, first) => {
    const list = quietHourChoices(stored, format);
    expect(list).toHaveLength(97);
    expect(list[0]).toEqual(first);
  });
});

describe('money', () => {
  test.each([
    ['1.234,50', '1234.50', 1234.5],
    ['1,234.50', '1234.50', 1234.5],
    ['12,5', '12.5', 12.5],
    ['12,50', '12.50', 12.5],
    ['1,234', '1234', 1234],
    ['1 234', '1234', 1234],
    ['12.345', '12.345', null],
    ['100000', '100000', 100000],
    ['100000.01', '100000.01', null],
    ['', '', 0],
    ['85.', '85.', 85],
    ['abc', 'abc', null],
  ])('%j → %j → %j', (text, normal, value) => {
    expect(normaliseMoney(text)).toBe(normal);
    expect(parseRate(text)).toBe(value);
  });
  test('currencies and rounding', () => {
    expect(currencyChoices('chf')).toEqual({ value: 'CHF', list: expect.not.arrayContaining(['chf']) });
    expect(currencyChoices('chf').list[0]).toBe('USD');
    expect(currencyChoices('HUF').list[0]).toBe('HUF');
    expect(currencyChoices('').value).toBe('USD');
    expect(roundingShown('up-15')).toBe('up-15');
    expect(roundingShown('up-30')).toBe('none');
  });
});

describe('profile snapshot', () => {
  test.each([
    [{ first_day_of_week: 'sunday' }, 'Sun'],
    [{ first_day_of_week: 'Monday' }, 'Mon'],
    [{ first_day_of_week: null }, 'Mon'],
  ])('%j shows %s', (p, fdw) => expect(settingsFromProfile(p).firstDayOfWeek).toBe(fdw));
  test('switches: stored 0/1, defaults, and billing idle time before a load', () => {
    expect(togglesFromProfile({}).billIdleTime).toBe(true);
    expect(unloadedToggles().billIdleTime).toBe(false);
    expect(togglesFromProfile({ blur_window_titles: 1, show_in_menu_bar: 0 })).toMatchObject({ blurWindowTitles: true, showInMenuBar: false });
  });
  test.each([
    [{ prompt_discard_idle: 1, auto_pause_on_idle: 1 }, 'ask'],
    [{ prompt_discard_idle: 0, auto_pause_on_idle: 1 }, 'off'],
    [{}, 'keep'],
  ])('idle return from %j is %s', (p, mode) => expect(settingsFromProfile(p).idleReturnMode).toBe(mode));
  test('idle return columns', () => {
    expect(idleReturnColumns('keep')).toEqual({ prompt_discard_idle: false, auto_pause_on_idle: false });
    expect(idleReturnColumns('ask')).toEqual({ prompt_discard_idle: true, auto_pause_on_idle: false });
    expect(idleReturnColumns('off')).toEqual({ prompt_discard_idle: false, auto_pause_on_idle: true });
  });
  test.each([
    [clampIdleThreshold, 0, 120],
    [clampIdleThreshold, 10, 30],
    [clampIdleThreshold, 4000, 3600],
    [clampIdleThreshold, Number.NaN, 120],
    [clampBreakInterval, 0, 50],
    [clampBreakInterval, 2, 5],
    [clampBreakInterval, 500, 500],
    [clampCheckinInterval, 0, 15],
    [clampCheckinInterval, 1, 5],
    [clampCheckinInterval, 999, 240],
  ])('%o(%f) = %f', (fn, v, out) => expect(fn(v)).toBe(out));
  test('a schedule stored as text is read', () => {
    const s = settingsFromProfile({ work_schedule: JSON.stringify({ ...DEFAULT_SCHEDULE, saturday: { enabled: true, start: '10:00', end: '12:00' } }) });
    expect(s.workSchedule.saturday).toEqual({ enabled: true, start: '10:00', end: '12:00' });
  });
});

describe('account and workspace', () => {
  test.each([
    [{ display_name: ' Ada ' }, null, 'Ada'],
    [{ display_name: 'Local User', email: 'dana@example.com' }, null, 'dana'],
    [{ display_name: 'vantory user' }, 'sam@x.io', 'sam'],
    [{}, null, 'Vantory User'],
  ])('name of %j', (p, session, name) => expect(accountName(p, session)).toBe(name));
  test('roles, names, cache', () => {
    expect(roleLabel('admin')).toBe('Admin');
    expect(roleLabel('billing')).toBe('Member');
    expect(checkWorkspaceName('  ')).toEqual({ ok: false, message: 'Give your workspace a name.' });
    expect(checkWorkspaceName('x'.repeat(61))).toEqual({ ok: false, message: 'Keep it to 60 characters.' });
    expect(checkWorkspaceName(' Studio ')).toEqual({ ok: true, name: 'Studio' });
    expect(renameErrorText('Only an OWNER or ADMIN may')).toBe('Only an owner or admin can rename it.');
    expect(renameErrorText('boom')).toBe('The name could not be saved. Try again.');
    const store = new Map([['vantory-workspace:a', JSON.stringify({ orgId: 'o', name: 'N', role: 'x' })], ['vantory-workspace:b', '{"name":1}']]);
    const storage = { getItem: (k: string) => store.get(k) ?? null };
    expect(readCachedWorkspace(storage, 'a')).toEqual({ orgId: 'o', name: 'N', role: 'member' });
    expect(readCachedWorkspace(storage, 'b')).toBeNull();
    expect(readCachedWorkspace(storage, null)).toBeNull();
    expect(timeZoneLabel('America/New_York')).toBe('America / New York');
    expect(timeZoneLabel(undefined)).toBe('Local time');
  });
});

describe('version taps', () => {
  const run = (times: number[]) => {
    let s = { count: 0, last: 0 };
    let flips = 0;
    for (const t of times) {
      const r = nextTap(s, t);
      s = r.state;
      if (r.flip) flips++;
    }
    return flips;
  };
  test.each([
    ['five quick clicks', [1000, 1200, 1400, 1600, 1800], 1],
    ['four quick and a fifth after 2 s', [1000, 1200, 1400, 1600, 3600], 0],
    ['a gap of exactly the limit restarts the count', [1000, 1000 + TAP_GAP_MS, 1100 + TAP_GAP_MS, 1200 + TAP_GAP_MS, 1300 + TAP_GAP_MS], 0],
    ['ten quick clicks', [1, 2, 3, 4, 5, 6, 7, 8, 9, 10], 2],
  ])('%s', (_, times, flips) => expect(run(times)).toBe(flips));
  test('the flag flips both ways', () => {
    const m = new Map<string, string>();
    const storage = { getItem: (k: string) => m.get(k) ?? null, setItem: (k: string, v: string) => void m.set(k, v), removeItem: (k: string) => void m.delete(k) };
    expect(flipDevFlag(storage)).toBe('Dev tools on. Reopen the dashboard.');
    expect(m.get('candle:devTools')).toBe('1');
    expect(flipDevFlag(storage)).toBe('Dev tools hidden. Reopen the dashboard.');
    expect(m.has('candle:devTools')).toBe(false);
  });
});

describe('shortcut caps and program names', () => {
  test.each([
    [null, DEFAULT_CAPS],
    ['Ctrl+Alt+Shift+L starts or stops tracking from anywhere.', ['Ctrl', 'Alt', 'Shift', 'L']],
    ['⌃⌥L starts or stops tracking from anywhere.', ['⌃', '⌥', 'L']],
    ['L starts or stops tracking from anywhere.', DEFAULT_CAPS],
    ['Ctrl+L does something else.', DEFAULT_CAPS],
  ])('%j', (hint, caps) => expect(shortcutCaps(hint)).toEqual(caps));
  test.each([
    ['/usr/lib/firefox/firefox', 'firefox', 'firefox › firefox'],
    ['C:\\Tools\\\\Thing.EXE', 'Thing', 'Tools › Thing.EXE'],
    ['/Applications/Notes.app', 'Notes', 'Applications › Notes.app'],
  ])('%j', (path, name, shown) => {
    expect(programNameOf(path)).toBe(name);
    expect(shownPath(path)).toBe(shown);
  });
  test('rule keys match by case and ending', () => expect(ruleNameKey(' Code.EXE ')).toBe(ruleNameKey('code')));
  test("today's first five named apps are offered, never the probe's unnamed window", () => {
    const names = ['Code', 'Unknown', 'Firefox', 'unknown.exe', 'Slack', 'Figma', 'Notion', 'Blender'];
    expect(offeredApps(names.map((name) => ({ name }))).map((a) => a.name)).toEqual(['Code', 'Firefox', 'Slack', 'Figma', 'Notion']);
    expect(offeredApps([{ name: ' UNKNOWN ' }])).toEqual([]);
  });
  const today = [
    { id: 'slack', iconKey: null },
    { id: 'focus-writer', iconKey: 'k-focus' },
    { id: 'blender', iconKey: undefined },
  ];
  test.each<[string, RuleMark, string]>([
    ['Code.exe', { kind: 'icon', iconKey: null }, 'a known application without an icon of today'],
    ['Slack', { kind: 'icon', iconKey: null }, 'a known application, today without an icon key'],
    [' focus writer ', { kind: 'icon', iconKey: 'k-focus' }, "today's icon, matched by application id"],
    ['blender', { kind: 'tile', text: 'bl' }, 'used today without an icon: a tile'],
    ['  Ωmega tool', { kind: 'tile', text: 'Ωm' }, 'the first two characters of the trimmed name'],
    ['   ', { kind: 'tile', text: '?' }, 'no name'],
  ])('the rule %j is marked %j (%s)', (name, mark) => expect(ruleMark(name, today)).toEqual(mark));
});

describe('settling writes', () => {
  test('five quick steps write once, with the last value; flush sends what is pending', () => {
    vi.useFakeTimers();
    try {
      const q = new SettleQueue();
      const writes: number[] = [];
      for (const v of [150, 180, 210, 240, 270]) {
        q.schedule('idle-threshold', () => writes.push(v));
        vi.advanceTimersByTime(200);
      }
      expect(writes).toEqual([]);
      vi.advanceTimersByTime(450);
      expect(writes).toEqual([270]);
      q.schedule('break-interval', () => writes.push(55));
      vi.advanceTimersByTime(100);
      q.flush();
      expect(writes).toEqual([270, 55]);
      vi.advanceTimersByTime(1000);
      expect(writes).toEqual([270, 55]);
    } finally {
      vi.useRealTimers();
    }
  });
});
